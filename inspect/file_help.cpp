/*
 * Prints the key help from fixed tables of English and Slovak lines over a darkened rectangle,
 * which other text panels can draw for themselves too. The table of camera keys depends on whether
 * the camera flies; the table of file keys follows in both cases. A single row number runs through
 * headings and tables, so each part starts where the one before it ended. The rectangle must be
 * drawn first, with a height computed from the same tables.
 */
#include "inspect/file_help.h"

#include <GL/gl.h>

#include <iterator>

#include "state/globals.h"
#include "view/bitmap_font.h"

namespace {

// One line of help in both languages; the choice between them is made when it is printed, so a
// change of language shows at the next drawing.
struct Line {
    const char* english;
    const char* slovak;
};

// The panel's height and the loop that prints both take the length from the array, so a line can
// be added here without changing a count.
const Line orbitLines[] = {
    {"Left drag - turn around the model", "Lave tlacidlo a tahanie - otacanie okolo modelu"},
    {"Middle drag, Shift+left drag - move the view",
     "Stredne tlacidlo, Shift+lave - posun pohladu"},
    {"Wheel, right drag - zoom (toward the cursor)",
     "Koliesko, prave tlacidlo - priblizenie (ku kurzoru)"},
    {"Middle click - turn about the point clicked", "Klik strednym - otacanie okolo bodu"},
    {"Arrows - turn, Page Up/Down - zoom, Shift - slower",
     "Sipky - otacanie, Page Up/Down - priblizenie, Shift - pomalsie"},
    {"Keypad 1, 3, 7 (or F5, F6, F7) - front, right, top",
     "Num 1, 3, 7 (alebo F5, F6, F7) - spredu, sprava, zhora"},
    {"  with Ctrl - back, left, bottom", "  s Ctrl - zozadu, zlava, zdola"},
    {"Keypad 5 (or F8) - perspective or orthographic",
     "Num 5 (alebo F8) - perspektiva alebo kolmy priemet"},
    {"Keypad 0, R - start view, Home - the whole model",
     "Num 0, R - zaciatocny pohlad, Home - cely model"},
    {"F - fly camera", "F - letiaca kamera"},
};

const Line flyLines[] = {
    {"Up, Down arrow, left, right button - fly forward, back",
     "Sipka hore, dole, lave, prave tlacidlo - let vpred, vzad"},
    {"Mouse, Left, Right arrow - turn", "Mys, sipka vlavo, vpravo - otacanie"},
    {"Page Up, Page Down - tilt, Shift - slower", "Page Up, Page Down - naklon, Shift - pomalsie"},
    {"R - start view", "R - zaciatocny pohlad"},
    {"F - orbit camera", "F - otacajuca kamera"},
};

// In the Ctrl+L pair each text names the other language, the one the key changes to.
const Line fileLines[] = {
    {"1,2,3...,0 - show file 1 to 10", "1,2,3...,0 - zobrazi subor 1 az 10"},
    {"Space, Backspace - next, previous file", "Medzernik, Backspace - dalsi, predosly subor"},
    {"U - up axis Z or Y", "U - os nahor Z alebo Y"},
    {"P - on/off wire frame", "P - zapne/vypne zaobrazovanie ciar"},
    {"E - on/off edges over the faces", "E - zapne/vypne hrany na plochach"},
    {"L - on/off lighting", "L - zapne/vypne svetlo"},
    {"I - facts of the model", "I - udaje o modeli"},
    {"N - frame rate in the corner", "N - snimky za sekundu v rohu"},
    {"H - this help on/off", "H - zapne/vypne tuto pomoc"},
    {"Ctrl+L - Slovensky", "Ctrl+L - English"},
    {"F1 - full screen or window", "F1 - cela obrazovka alebo okno"},
    {"F12 - save the picture on the screen", "F12 - ulozi obraz z obrazovky"},
    {"Esc - quit", "Esc - koniec"},
};

const int firstRow = 2;
const int textColumn = 5;
const int rowHeight = 16;
const GLfloat headingColour[] = {0.9f, 0.9f, 1.0f};
const GLfloat white[] = {1, 1, 1};


// The array is taken by reference so that its length is deduced. Returns the first row after the
// table: the 10 orbit lines printed from row 4 return 14, where the next heading goes.
template <size_t n>
int printLines(BitmapFont& font, int row, const Line (&lines)[n]) {
    for (const Line& line : lines)
        font.print(textColumn, row++, Settings.english ? line.english : line.slovak, 1);
    return row;
}

}  // namespace

// Works only with blending already enabled, since just the blend function is set here. The current
// matrix is replaced by the identity, so the corners are plain text space coordinates, and
// whatever was in that matrix is lost.
void darkenPanelRows(int left, int right, int firstRow, int rows) {
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Black at alpha 0.6 leaves 40 percent of the picture beneath: a channel of 200 becomes 80.
    glColor4f(0, 0, 0, 0.6f);
    glLoadIdentity();
    // Y grows upward from the bottom of the 600 units. For firstRow 2 and 26 rows, top is 584 and
    // bottom 136, which is 28 rows of 16: the text and both margins.
    int top = 600 - rowHeight * (firstRow - 1), bottom = 600 - rowHeight * (firstRow + rows + 1);
    glBegin(GL_QUADS);
    glVertex2i(left, bottom);
    glVertex2i(right, bottom);
    glVertex2i(right, top);
    glVertex2i(left, top);
    glEnd();
    glColor4f(1, 1, 1, 1);
    // Set to fixed values, not to those found on entry. With this function a black source leaves
    // the picture under it unchanged.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_TEXTURE_2D);
}

void drawFileHelp(BitmapFont& font, bool flying) {
    size_t cameraRows = flying ? std::size(flyLines) : std::size(orbitLines);
    // Two headings, the camera's table, one more heading and the file table: 2 + 10 + 1 + 13 = 26
    // in orbit, 21 in flight. It must match the rows printed below, or the backing is too short or
    // too long.
    int rows = int(2 + cameraRows + 1 + std::size(fileLines));
    darkenPanelRows(40, 790, firstRow, rows);
    int row = firstRow;
    // Has to follow darkenPanelRows, which leaves white as the current colour.
    glColor3fv(headingColour);
    font.print(textColumn - 2, row++, "Program: Vertiko", 0);
    glColor3fv(white);
    const char* camera = flying ? (Settings.english ? "Fly camera:" : "Letiaca kamera:")
                                : (Settings.english ? "Orbit camera:" : "Otacajuca kamera:");
    font.print(textColumn - 2, row++, camera, 0);
    row = flying ? printLines(font, row, flyLines) : printLines(font, row, orbitLines);
    const char* files = Settings.english ? "Files and drawing:" : "Subory a kreslenie:";
    font.print(textColumn - 2, row++, files, 0);
    printLines(font, row, fileLines);
}
