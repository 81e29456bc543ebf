// A small data/ folder for whole-program tests: a glyph sheet whose cells name their glyphs by
// colour, and the ten model files the viewer loads, each a flat square of its own colour.
#pragma once

#include <string>

#include "tests/support/image_writer.h"

namespace demo {

const int modelCount = 10;

// The model file names under data/model/, by model index.
extern const char* const modelFiles[modelCount];

// 256 x 256 sheet of 16 x 16 cells, glyph g = 16 * row (from the top) + column. Every cell is
// one flat colour, glyphColour(g); with blackSpaces the two space cells (0 and 128) are black.
imagefile::Picture glyphSheet(bool blackSpaces);
unsigned glyphColour(int glyph);  // 0xRRGGBB

// Each model is one square from (-4, -4) to (4, 4) in the plane that the viewer's -90 degree
// turn about X brings face-on to the start camera, a grid of 8 x 8 cells so that the lighting
// varies across it, in one diffuse colour of its own (every channel at most 190).
unsigned modelColour(int index);  // 0xRRGGBB

// Writes folder/data/font.bmp (the sheet with black spaces) and the ten models into
// folder/data/model/. False when a file cannot be written.
bool writeDataFolder(const std::string& folder);

// Replaces model `index` under folder/data/model/ by one triangle whose material names
// textureFile. False when the file cannot be written.
bool writeModelNamingTexture(const std::string& folder, int index, const std::string& textureFile);

// A new empty folder under the system's temporary folder; empty when none could be made.
std::string makeTemporaryFolder();

// A temporary working folder holding the data/ of writeDataFolder: the working directory while
// the object lives, removed with everything in it afterwards.
class DemoFolder {
public:
    DemoFolder();
    ~DemoFolder();
    DemoFolder(const DemoFolder&) = delete;
    DemoFolder& operator=(const DemoFolder&) = delete;

    bool ok() const { return ready; }
    const std::string& path() const { return root; }
    // Writes (or replaces) a file under the folder; false when it cannot be written.
    bool write(const std::string& relativePath, const std::string& bytes) const;
    bool remove(const std::string& relativePath) const;

private:
    std::string previous;
    std::string root;
    bool ready = false;
};

}  // namespace demo
