/*
 * Keeps one shared record of the current frame's deadline and of the piece size learnt so far.
 * startBudgetedFrame stamps the clock, drawingGoesOn checks it between pieces, and pieceTook
 * adjusts the size that budgetedPieceTriangles hands out next. The record has no lock.
 */
#include "model/drawing_budget.h"

#include <algorithm>

#include "platform/win32.h"

namespace {

// The fewest triangles a piece holds, however long each takes.
const GLsizei fewestTriangles = 128;

struct Budget {
    bool active = false;
    bool cut = false;
    bool answerDue = false;
    double seconds = 0;
    InputWaiting inputWaiting = nullptr;
    LARGE_INTEGER start{};
    // The piece size learnt in earlier frames (0: the plain size).
    GLsizei pieceTriangles = 0;
};

Budget& budget() {
    static Budget instance;
    return instance;
}

double secondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER frequency, now;
    // Without a usable counter the elapsed time reads as 0, so a budget of zero or more never runs
    // out.
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) return 0;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

void startBudgetedFrame(double seconds, bool answerDue, InputWaiting inputWaiting) {
    Budget& b = budget();
    b.active = true;
    b.cut = false;
    b.answerDue = answerDue;
    b.seconds = seconds;
    b.inputWaiting = inputWaiting;
    QueryPerformanceCounter(&b.start);
}

void endBudgetedFrame() {
    budget().active = false;
    budget().cut = false;
}

bool drawingGoesOn() {
    Budget& b = budget();
    if (!b.active) return true;
    if (b.cut) return false;
    if (secondsSince(b.start) <= b.seconds) return true;
    // With no input found, cut stays false and the next piece asks again; a null inputWaiting
    // counts as none.
    b.cut = b.answerDue || (b.inputWaiting && b.inputWaiting());
    return !b.cut;
}

bool inBudgetedFrame() { return budget().active; }

double secondsIntoFrame() { return budget().active ? secondsSince(budget().start) : 0; }

double frameBudgetSeconds() { return budget().seconds; }

GLsizei budgetedPieceTriangles(GLsizei plain) {
    const Budget& b = budget();
    if (!b.active || b.pieceTriangles <= 0) return plain;
    return std::min(plain, b.pieceTriangles);
}

// Halved while a piece takes more than an eighth of the budget, doubled back while one takes
// less than a thirty-second.
void pieceTook(GLsizei triangles, double seconds) {
    Budget& b = budget();
    if (!b.active || b.seconds <= 0) return;
    // With a budget of 0.04 s the aim is 0.005 s: 1000 triangles taking 0.006 s give 500 next.
    const double aim = b.seconds / 8;
    if (seconds > aim)
        b.pieceTriangles = std::max(fewestTriangles, triangles / 2);
    else if (seconds < aim / 4 && b.pieceTriangles > 0)
        b.pieceTriangles = triangles * 2;
}

// Only the flag is put aside: the frame's clock runs on, and restoring the old value lets these
// nest.
UnbudgetedDrawing::UnbudgetedDrawing() : wasActive(budget().active) { budget().active = false; }

UnbudgetedDrawing::~UnbudgetedDrawing() { budget().active = wasActive; }
