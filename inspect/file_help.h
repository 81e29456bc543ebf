// The help panel over files opened by name: every way to move the camera of the moment and
// the keys of the files, in the language of the settings.
#pragma once

class BitmapFont;

// Draws the darkened panel and its lines, in text mode (between the font's beginText and
// endText).
void drawFileHelp(BitmapFont& font, bool flying);

// Darkens the rows of a panel of overlay text (rows of 16 units from firstRow on, with a row's
// margin above and below) between the x coordinates left and right of the 800 x 600 text space.
void darkenPanelRows(int left, int right, int firstRow, int rows);
