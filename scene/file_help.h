// The help panel over files opened by name: every way to move the camera of the moment and
// the keys of the files, in the language of the settings.
#pragma once

class BitmapFont;

// Draws the darkened panel and its lines, in text mode (between the font's beginText and
// endText).
void drawFileHelp(BitmapFont& font, bool flying);
