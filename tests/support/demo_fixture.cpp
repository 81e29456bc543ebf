/*
 * Builds the data folder a whole-program test runs on. DemoFolder makes a temporary folder, has
 * writeDataFolder fill it with the glyph sheet and the models, then makes it the working
 * directory, and its destructor undoes this. Colours travel as packed 0xRRGGBB values from
 * glyphColour and modelColour and are split into channels only when a pixel or material is filled.
 * Both are pure functions of an index, so a test can work out the colour to expect without reading
 * the files.
 */
#include "tests/support/demo_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "tests/support/tds_writer.h"
#include "tests/support/temp_folder.h"

namespace demo {

const char* const modelFiles[modelCount] = {
    "venus_hi.3ds", "miestnost.3ds", "dog.3ds",   "f14.3ds",   "newf18.3ds",
    "satdish.3ds",  "teapot.3ds",    "couch.3ds", "chair.3ds", "korvane.3ds",
};

namespace {

const int sheetSize = 256;
const int cellSize = 16;
const int gridCells = 8;
const float halfSide = 4.0f;

uint8_t red(unsigned rgb) { return uint8_t(rgb >> 16); }
uint8_t green(unsigned rgb) { return uint8_t(rgb >> 8); }
uint8_t blue(unsigned rgb) { return uint8_t(rgb); }

void fillCell(imagefile::Picture& sheet, int glyph, unsigned rgb) {
    // Glyph 65 is column 1, row 4, so its cell starts at (16, 64).
    int left = (glyph % 16) * cellSize;
    int top = (glyph / 16) * cellSize;
    for (int y = top; y < top + cellSize; ++y)
        for (int x = left; x < left + cellSize; ++x)
            sheet.set(x, y, red(rgb), green(rgb), blue(rgb));
}

// Points of the square, row by row. The viewer shows file coordinates (x, y, z) at world
// (x, z, -y), so the square lies in the file's plane y = 0 and faces -y there.
tds::Mesh squareMesh() {
    tds::Mesh mesh;
    mesh.name = "square";
    const int side = gridCells + 1;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            // Eight cells need nine points per side: column 0 gives -4, column 3 gives -1 and
            // column 8 gives 4.
            float x = -halfSide + 2 * halfSide * column / gridCells;
            float z = -halfSide + 2 * halfSide * row / gridCells;
            mesh.points.push_back({x, 0.0f, z});
        }
    }
    tds::MaterialGroup group;
    group.material = "paint";
    for (int row = 0; row < gridCells; ++row) {
        for (int column = 0; column < gridCells; ++column) {
            // Corners of one cell, with a and b on this row and d and c on the next. Row 1, column
            // 2 gives a = 11, b = 12, c = 21, d = 20.
            uint16_t a = uint16_t(row * side + column);
            uint16_t b = uint16_t(a + 1);
            uint16_t c = uint16_t(a + side + 1);
            uint16_t d = uint16_t(a + side);
            // Counter-clockwise seen from the camera, so the normals face it.
            group.faces.push_back(uint16_t(mesh.faces.size()));
            mesh.faces.push_back({a, b, c});
            // The size before the push is the index the next face will get, so the group entry has
            // to be added first.
            group.faces.push_back(uint16_t(mesh.faces.size()));
            mesh.faces.push_back({a, c, d});
        }
    }
    mesh.groups.push_back(group);
    return mesh;
}

bool writeModel(const std::string& path, int index) {
    tds::Material paint;
    paint.name = "paint";
    unsigned rgb = modelColour(index);
    paint.r = red(rgb);
    paint.g = green(rgb);
    paint.b = blue(rgb);
    return tds::writeFile(path, tds::modelFile({paint}, {squareMesh()}));
}

}  // namespace

unsigned glyphColour(int glyph) {
    // Column sets red and row sets green, so no two glyphs share a colour. Glyph 65 gives 24, 72,
    // 200, or 0x1848C8. The constant blue keeps every cell distinct from black.
    unsigned r = unsigned(glyph % 16) * 16 + 8;
    unsigned g = unsigned(glyph / 16) * 16 + 8;
    return r << 16 | g << 8 | 200;
}

imagefile::Picture glyphSheet(bool blackSpaces) {
    imagefile::Picture sheet;
    sheet.width = sheetSize;
    sheet.height = sheetSize;
    sheet.rgb.assign(size_t(sheetSize) * sheetSize * 3, 0);
    for (int glyph = 0; glyph < 256; ++glyph) {
        bool space = glyph % 128 == 0;
        fillCell(sheet, glyph, blackSpaces && space ? 0 : glyphColour(glyph));
    }
    return sheet;
}

unsigned modelColour(int index) {
    // For indices 0 to 9 red climbs from 40 to 175 and green falls from 170 to 80. From index 18
    // on, green would wrap below zero and spill into the other channels.
    unsigned r = 40 + 15 * unsigned(index);
    unsigned g = 170 - 10 * unsigned(index);
    unsigned b = 60 + 40 * unsigned(index % 3);
    return r << 16 | g << 8 | b;
}

bool writeDataFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder + "/data/model", error);
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    if (error) return false;
    if (!imagefile::writeBytes(folder + "/data/font.bmp", imagefile::bmp24(glyphSheet(true))))
        return false;
    for (int i = 0; i < modelCount; ++i)
        if (!writeModel(folder + "/data/model/" + modelFiles[i], i)) return false;
    return true;
}

bool writeModelNamingTexture(const std::string& folder, int index, const std::string& textureFile) {
    tds::Material material;
    material.name = "skin";
    material.textureFile = textureFile;
    tds::Mesh mesh;
    mesh.name = "square";
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.uvs = {{0, 0}, {1, 0}, {0, 1}};
    mesh.faces = {{0, 1, 2}};
    mesh.groups = {{"skin", {0}}};
    return tds::writeFile(folder + "/data/model/" + modelFiles[index],
                          tds::modelFile({material}, {mesh}));
}

std::string makeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vertiko-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!mkdtemp(name.data())) return std::string();
    return name.data();
}

// Each early return leaves ready false, which ok() reports. The old working directory is recorded
// first, for the destructor to restore.
DemoFolder::DemoFolder() {
    std::error_code error;
    previous = std::filesystem::current_path(error).string();
    root = makeTemporaryFolder();
    if (root.empty()) return;
    removeFolderAtExit(root);
    if (!writeDataFolder(root)) return;
    std::filesystem::current_path(root, error);
    ready = !error;
}

// Also cleans up after a setup that stopped halfway. The working directory is restored before the
// removal, so the process isn't left inside a deleted folder.
DemoFolder::~DemoFolder() {
    std::error_code error;
    if (!previous.empty()) std::filesystem::current_path(previous, error);
    if (root.empty()) return;
    std::filesystem::remove_all(root, error);
    forgetFolderAtExit(root);
}

bool DemoFolder::write(const std::string& relativePath, const std::string& bytes) const {
    // Copies by length, so zero bytes inside the string are kept.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    return imagefile::writeBytes(root + "/" + relativePath, data);
}

// False also when there was no such file.
bool DemoFolder::remove(const std::string& relativePath) const {
    std::error_code error;
    return std::filesystem::remove(root + "/" + relativePath, error);
}

}  // namespace demo
