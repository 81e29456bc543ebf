// A window's frame drawn within a time budget: the pieces of its drawing ask between them
// whether to go on, and once the frame has run past its budget while the window has input to
// answer, the rest of the frame's drawing is left out, so that the frame shows what it has and
// the input is answered at the next one. Outside a budgeted frame (the demo, pictures) every
// piece is drawn. One frame at a time, on the thread that draws.
#pragma once

#include <GL/gl.h>

// Whether the window has input waiting (asked only once the budget has run out).
using InputWaiting = bool (*)();

// From now on the drawing belongs to a frame that may take `seconds` before it looks for
// input; answerDue: the frame's own input already asks for an answer (a key or button down).
void startBudgetedFrame(double seconds, bool answerDue, InputWaiting inputWaiting);
// The frame's drawing is over: every piece is drawn again.
void endBudgetedFrame();

// Between two pieces: false once the budgeted frame has run out of time with input to answer,
// and from then on until its end.
bool drawingGoesOn();
// Whether a budgeted frame is being drawn, and the seconds since it started.
bool inBudgetedFrame();
double secondsIntoFrame();
double frameBudgetSeconds();

// The pieces of a budgeted frame: at most `plain` triangles, fewer where the pieces took long,
// so that each takes about an eighth of the budget. pieceTook says how long one of that many
// triangles took to draw.
GLsizei budgetedPieceTriangles(GLsizei plain);
void pieceTook(GLsizei triangles, double seconds);

// Every piece is drawn while one of these lives, in a budgeted frame too: a display list being
// compiled must hold the whole drawing.
class UnbudgetedDrawing {
public:
    UnbudgetedDrawing();
    ~UnbudgetedDrawing();
    UnbudgetedDrawing(const UnbudgetedDrawing&) = delete;
    UnbudgetedDrawing& operator=(const UnbudgetedDrawing&) = delete;

private:
    bool wasActive;
};

// How many faces drawn one by one go between two questions to drawingGoesOn.
const int facesBetweenQuestions = 4096;
