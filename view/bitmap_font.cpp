/*
 * Draws overlay text by calling one precompiled display list per character. The constructors load
 * the sheet's texture first and compile the lists only when that succeeded, so listBase stays 0
 * otherwise. Text is framed by beginText, which binds the texture and sets the projection, and
 * endText, with print calls in between. Each list draws its glyph and then shifts the modelview
 * matrix, which is how a string advances along its line.
 */
#include "view/bitmap_font.h"

#include <cstring>

#include "model/textures.h"

namespace {

const int glyphCount = 256;
const int glyphsPerSet = 128;
const int firstCode = 32;        // the character shown by glyph 0 of a set
const float cellSize = 0.0625f;  // one of 16 cells, in texture coordinates
const int glyphSize = 16;        // text-space units
const int advance = 11;          // pen movement per glyph; neighbouring cells overlap
const int topRowBase = 584;      // bottom of the glyphs of row 0

void compileGlyph(GLuint list, int glyph) {
    float x0 = (glyph % 16) * cellSize;
    float x1 = x0 + cellSize;
    // Row 0 lies at the top of the sheet, where the texture coordinate is 1. Glyph 33 is column 1
    // of row 2, so x runs from 0.0625 to 0.125 and y from 0.8125 to 0.875.
    float top = 1 - (glyph / 16) * cellSize;
    float bottom = top - cellSize;
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(x0, bottom);
    glVertex2i(0, 0);
    glTexCoord2f(x1, bottom);
    glVertex2i(glyphSize, 0);
    glTexCoord2f(x1, top);
    glVertex2i(glyphSize, glyphSize);
    glTexCoord2f(x0, top);
    glVertex2i(0, glyphSize);
    glEnd();
    glTranslatef(advance, 0, 0);
    glEndList();
}

}  // namespace

BitmapFont::BitmapFont(const char* path, int& errorFlag) {
    bool loaded = createFontTexture(path, &texture);
    errorFlag = loaded ? 0 : 1;
    if (!loaded) return;
    // One contiguous block, so that adding a glyph number to listBase names its list.
    listBase = glGenLists(glyphCount);
    for (int glyph = 0; glyph < glyphCount; ++glyph) compileGlyph(listBase + glyph, glyph);
}

BitmapFont::BitmapFont(const RgbImage& sheet, int& errorFlag) {
    bool loaded = createFontTextureFromImage(sheet, &texture);
    errorFlag = loaded ? 0 : 1;
    if (!loaded) return;
    listBase = glGenLists(glyphCount);
    for (int glyph = 0; glyph < glyphCount; ++glyph) compileGlyph(listBase + glyph, glyph);
}

BitmapFont::~BitmapFont() {
    if (listBase) glDeleteLists(listBase, glyphCount);
    if (texture) glDeleteTextures(1, &texture);
}

void BitmapFont::beginText() {
    // A black texel adds nothing and keeps the background whole, so the cells' black parts do not
    // show.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 800, 0, 600, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    // Saved because print overwrites the modelview matrix.
    glPushMatrix();
}

void BitmapFont::endText() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

void BitmapFont::print(int column, int row, const char* text, int glyphSet) {
    glLoadIdentity();
    // Row 0 spans y 584 to 600, the top of the text space; column 2 of row 1 starts at (22, 568).
    glTranslatef(GLfloat(advance * column), GLfloat(topRowBase - glyphSize * row), 0);
    // Sets above 1 count as 1, as there are just two halves. The letter A, code 65, picks glyph 33
    // in set 0 and glyph 161 in set 1.
    int set = glyphSet > 1 ? 1 : glyphSet;
    // Unsigned arithmetic: the base may lie below list 32; each byte adds its code back.
    glListBase(listBase - firstCode + glyphsPerSet * set);
    glCallLists(GLsizei(std::strlen(text)), GL_BYTE, text);
}
