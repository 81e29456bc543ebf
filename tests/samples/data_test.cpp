// The data folder the generator writes, read back the way the viewer reads it: the importer
// for the models, the BMP reader and the JPEG loader for the textures and the glyph sheet.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "import3ds/importer.h"
#include "model/images.h"
#include "platform/dib.h"
#include "platform/scripted/scripted.h"
#include "samples/font_sheet.h"
#include "samples/generate.h"
#include "samples/models.h"
#include "samples/textures.h"

namespace {

// Folders made by the test, removed when the process ends.
struct TempFolders {
    // Paths are added only after the folder exists, so the destructor removes nothing the test did
    // not make.
    std::vector<std::string> made;
    ~TempFolders() {
        for (const std::string& folder : made) {
            std::error_code ignored;
            // The overload with an error code reports a failed removal without throwing, which a
            // destructor must not do.
            std::filesystem::remove_all(folder, ignored);
        }
    }
};
TempFolders tempFolders;

std::string makeTempFolder() {
    // mkdtemp replaces the six X characters in place with a unique suffix, so the string passed in
    // becomes the path that is recorded and returned.
    std::string pattern = (std::filesystem::temp_directory_path() / "vertiko-samples-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) return "";
    tempFolders.made.push_back(pattern);
    return pattern;
}

// One generated folder per test process.
const std::string& generatedRoot() {
    // Filled on the first call and kept, so the costly generation is shared by the tests. If the
    // folder was made but writing into it failed, the path stays set: the failure is recorded once
    // and later tests read whatever is there. If no folder could be made, the next call tries
    // again.
    static std::string root;
    if (root.empty()) {
        root = makeTempFolder();
        std::string error;
        if (root.empty() || !samples::writeDataFolder(root, SAMPLES_FONT_REGULAR, SAMPLES_FONT_BOLD, error))
            ADD_FAILURE() << "generation failed: " << error;
    }
    return root;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers check
// the size or emptiness themselves.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0;
}

// A model read by the viewer's importer; the arrays are released with the holder.
struct Imported {
    ModelData data;
    explicit Imported(const std::string& file) {
        ModelImporter importer;
        importer.import(data, (generatedRoot() + "/data/model/" + file).c_str());
    }
    ~Imported() { releaseModelData(data); }
};

std::string lower(std::string s) {
    // The cast is needed because tolower is undefined for negative values, which a plain char
    // above 127 can be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string extension(const std::string& name) {
    // Searches from the front, so "a.b.c" gives "b.c"; a name without a dot gives an empty string.
    size_t dot = name.find('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

bool isEightThree(const std::string& name) {
    size_t dot = name.find('.');
    // The first dot must follow one to eight characters and leave exactly three. For "STONE.BMP"
    // the dot is at 5 and 9 - 5 - 1 is 3. A second dot is refused by the loop below, since only
    // letters, digits and underscores pass there.
    if (dot == std::string::npos || dot == 0 || dot > 8 || name.size() - dot - 1 != 3) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (i != dot && !std::isalnum(static_cast<unsigned char>(name[i])) && name[i] != '_') return false;
    return true;
}

// Adds the signed volumes of the tetrahedra between the origin and each face, as triple products
// divided by six at the end. The face (1,0,0), (0,1,0), (0,0,1) has the product 1 and so adds 1/6.
// For a closed object the origin's place does not matter, and reversing the winding reverses the
// sign.
double objectVolume(const MeshObject& o) {
    double sum = 0;
    for (int f = 0; f < o.numFaces; ++f) {
        const Vec3& a = o.verts[o.faces[f].vertexIndex[0]];
        const Vec3& b = o.verts[o.faces[f].vertexIndex[1]];
        const Vec3& c = o.verts[o.faces[f].vertexIndex[2]];
        sum += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
               double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
               double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
    }
    return sum / 6;
}

// The counts are lower bounds, so a model may gain detail without a change here; falling below
// them fails the import test.
struct ModelExpectation {
    const char* file;
    int minObjects;
    int minFaces;
};

const ModelExpectation models[] = {
    {"venus_hi.3ds", 5, 300000}, {"miestnost.3ds", 6, 1000}, {"dog.3ds", 3, 5000},
    {"f14.3ds", 3, 5000},        {"newf18.3ds", 3, 5000},    {"satdish.3ds", 4, 5000},
    {"teapot.3ds", 4, 10000},    {"couch.3ds", 2, 5000},     {"chair.3ds", 2, 1000},
    {"korvane.3ds", 6, 5000},
};

}  // namespace

TEST(DemoData, EveryModelImportsWithoutBoxesAndWithSoundArrays) {
    ASSERT_FALSE(generatedRoot().empty());
    for (const ModelExpectation& m : models) {
        SCOPED_TRACE(m.file);
        // Comes before the import, so that a box found afterwards is put down to this model and
        // not to the one before it.
        scripted::reset();
        Imported model(m.file);
        EXPECT_TRUE(scripted::boxes().empty());
        EXPECT_GE(model.data.objectCount, m.minObjects);
        int faces = 0;
        for (const MeshObject& o : model.data.objects) {
            SCOPED_TRACE(o.name);
            faces += o.numFaces;
            // An assertion rather than an expectation: an object without faces ends the test at
            // once, as do the range checks on the material number, which must hold before it is
            // used as an index.
            ASSERT_GT(o.numFaces, 0);
            ASSERT_GE(o.materialId, 0);
            ASSERT_LT(o.materialId, model.data.materialCount);
            const MaterialInfo& material = model.data.materials[size_t(o.materialId)];
            EXPECT_EQ(o.hasTexture, material.textureFile[0] != 0);
            // Texture coordinates come one per vertex or not at all; a partly filled array would
            // fail here.
            EXPECT_EQ(o.numTexVerts, o.hasTexture ? o.numVerts : 0);
            for (int f = 0; f < o.numFaces; ++f)
                for (int k = 0; k < 3; ++k) ASSERT_LT(o.faces[f].vertexIndex[k], o.numVerts);
            // Every vertex is used by a face that is not degenerate: no normal is NaN.
            for (int v = 0; v < o.numVerts; ++v)
                ASSERT_TRUE(std::isfinite(o.normals[v].x) && std::isfinite(o.normals[v].y) &&
                            std::isfinite(o.normals[v].z))
                    << "vertex " << v;
        }
        EXPECT_GE(faces, m.minFaces);
    }
}

namespace {

// True when every edge, taken by its two end positions (to 0.1 mm), is shared by exactly two
// faces.
bool isClosed(const MeshObject& o) {
    // Edges are matched by position instead of vertex number, because a seam may hold several
    // vertices at one place, for example with different texture coordinates. Rounding after the
    // factor 1e4 lets tiny differences fall together: 0.12341 and 0.12343 both become 1234.
    typedef std::tuple<long, long, long> Key;
    std::map<std::pair<Key, Key>, int> edges;
    for (int f = 0; f < o.numFaces; ++f)
        for (int k = 0; k < 3; ++k) {
            const Vec3& a = o.verts[o.faces[f].vertexIndex[k]];
            // The remainder closes the triangle: corner 2 is joined to corner 0.
            const Vec3& b = o.verts[o.faces[f].vertexIndex[(k + 1) % 3]];
            Key ka{std::lround(a.x * 1e4), std::lround(a.y * 1e4), std::lround(a.z * 1e4)};
            Key kb{std::lround(b.x * 1e4), std::lround(b.y * 1e4), std::lround(b.z * 1e4)};
            // The smaller end goes first, so an edge walked from A to B by one face and from B to
            // A by its neighbour is counted under one key.
            ++edges[ka < kb ? std::make_pair(ka, kb) : std::make_pair(kb, ka)];
        }
    // A count of one is the rim of a hole, and three or more means that surfaces meet along the
    // edge; neither has a clear inside.
    for (const auto& e : edges)
        if (e.second != 2) return false;
    return true;
}

}  // namespace

// Closed objects enclose a positive volume only when their faces run counter-clockwise seen
// from outside; a whole model does so too, except the room, which is seen from inside.
TEST(DemoData, ObjectsFaceOutwardAndTheRoomInward) {
    int closedObjects = 0;
    for (const ModelExpectation& m : models) {
        SCOPED_TRACE(m.file);
        Imported model(m.file);
        double total = 0;
        for (const MeshObject& o : model.data.objects) {
            double volume = objectVolume(o);
            // Open objects count towards the model's total too, though only closed ones have their
            // own sign checked.
            total += volume;
            if (!isClosed(o)) continue;
            ++closedObjects;
            EXPECT_GT(volume, 0) << o.name;
        }
        // Faces turned towards the viewer inside the room run the other way round, which makes the
        // sum negative.
        if (std::string(m.file) == "miestnost.3ds")
            EXPECT_LT(total, 0);
        else
            EXPECT_GT(total, 0);
    }
    EXPECT_GE(closedObjects, 20);  // the check above must not run on nothing
}

TEST(DemoData, TexturesAreNamedInEightThreeFormAndLieInTheDataFolder) {
    // Both sets gather over all models, so the checks after the loop speak of the whole collection
    // and not of each model.
    std::set<std::string> named, extensions;
    bool colourOnly = false, upperCase = false;
    for (const ModelExpectation& m : models) {
        Imported model(m.file);
        for (const MaterialInfo& material : model.data.materials) {
            std::string file = material.textureFile;
            // An empty name marks a material with colour only; it has no file to look for, but at
            // least one such material must turn up.
            if (file.empty()) {
                colourOnly = true;
                continue;
            }
            SCOPED_TRACE(file);
            EXPECT_TRUE(isEightThree(file));
            EXPECT_TRUE(exists(generatedRoot() + "/data/" + file));
            extensions.insert(lower(extension(file)));
            // Set once an extension differs from its lower-case form, so the data is known to hold
            // a name that tests the handling of case.
            upperCase = upperCase || extension(file) != lower(extension(file));
            named.insert(file);
        }
    }
    EXPECT_TRUE(colourOnly);
    EXPECT_TRUE(upperCase);
    EXPECT_EQ(extensions, (std::set<std::string>{"bmp", "jpg"}));
    std::set<std::string> written;
    for (const samples::TextureFile& t : samples::textureFiles()) written.insert(t.name);
    // Equality works both ways: a texture that is written but used by no model fails, and so does
    // one that a model names but the generator does not list.
    EXPECT_EQ(named, written);
}

TEST(DemoData, ShowcaseHasBmpAndJpegTexturesAndPlainColours) {
    Imported model("korvane.3ds");
    std::set<std::string> kinds;
    for (const MeshObject& o : model.data.objects) {
        const MaterialInfo& material = model.data.materials[size_t(o.materialId)];
        // Walks the objects rather than the material list, so a material that no object uses does
        // not count as shown.
        kinds.insert(o.hasTexture ? lower(extension(material.textureFile)) : "colour");
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"bmp", "jpg", "colour"}));
}

TEST(DemoData, TextureFilesOfEachKindDecode) {
    std::map<samples::ImageKind, int> seen;
    for (const samples::TextureFile& t : samples::textureFiles()) {
        SCOPED_TRACE(t.name);
        std::string path = generatedRoot() + "/data/" + t.name;
        std::string bytes = readAll(path);
        // A BMP file has 54 bytes of headers before any palette or pixels, so this also makes the
        // read at offset 28 below valid.
        ASSERT_GT(bytes.size(), 54u);
        ++seen[t.kind];
        if (t.kind == samples::ImageKind::Jpeg) {
            JpegImage* image = loadJpegImage(path.c_str());
            ASSERT_NE(image, nullptr);
            // Rows are packed with no padding, three bytes to a pixel.
            EXPECT_EQ(image->rowSpan, 3 * image->width);
            EXPECT_GT(image->height, 0);
            std::free(image->pixels);
            std::free(image);
            continue;
        }
        // Offset 28 of a BMP file holds the low byte of its bits per pixel: 24 for true colour, 8
        // for a palette.
        EXPECT_EQ(bytes[28], t.kind == samples::ImageKind::Bmp24 ? 24 : 8);
        RgbImage* image = loadBmpImage(path.c_str());
        ASSERT_NE(image, nullptr);
        EXPECT_GT(image->width, 0);
        // A palette picture uses more than one colour.
        std::set<unsigned> colours;
        // Each pixel's three bytes are packed into one number, so the set counts distinct colours.
        // A reader that lost the palette and gave one flat colour would leave a single entry.
        for (int i = 0; i < image->width * image->height; ++i)
            colours.insert(unsigned(image->pixels[i * 3]) << 16 | unsigned(image->pixels[i * 3 + 1]) << 8 |
                           image->pixels[i * 3 + 2]);
        EXPECT_GT(colours.size(), 1u);
        std::free(image->pixels);
        std::free(image);
    }
    // The map gains an entry only when a kind is met, so three entries show that both BMP forms
    // and JPEG were really decoded.
    EXPECT_EQ(seen.size(), 3u);
}

namespace {

struct Cell {
    int lit = 0;
    // The start values are out of reach on purpose: the first lit pixel replaces all four. A blank
    // cell keeps maxX at -1 and minX at 1 << 30.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;  // y counted from the cell's top
};

// The pixels of one glyph cell brighter than a faint grey, as the viewer sees the sheet.
Cell readCell(const RgbImage& sheet, int glyph) {
    // The sheet is a grid of 16 by 16 cells, numbered from the top left along each row. Glyph 161
    // lies in column 1 of row 10.
    int cell = sheet.width / 16, column = glyph % 16, row = glyph / 16;
    Cell c;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
            // In a sheet 256 pixels high with cells of 16, the top line of a cell in row 10 is
            // image row 255 - 160 = 95.
            int imageRow = sheet.height - 1 - (row * cell + y);  // rows stored bottom first
            // One colour byte is enough to judge a pixel, as the glyphs are read as shades of
            // grey.
            unsigned char v = sheet.pixels[(size_t(imageRow) * sheet.width + column * cell + x) * 3];
            if (v < 40) continue;
            ++c.lit;
            c.minX = std::min(c.minX, x);
            c.maxX = std::max(c.maxX, x);
            c.minY = std::min(c.minY, y);
            c.maxY = std::max(c.maxY, y);
        }
    return c;
}

}  // namespace

TEST(DemoData, FontSheetHoldsTwoGlyphSetsWithinTheAdvance) {
    RgbImage* sheet = loadBmpImage((generatedRoot() + "/data/font.bmp").c_str());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->width, sheet->height);
    EXPECT_GE(sheet->width, 256);
    // A power of two has a single bit set, so 256 & 255 is 0 while 300 & 299 is not.
    EXPECT_EQ(sheet->width & (sheet->width - 1), 0);
    // The advance is eleven sixteenths of a cell: 11 pixels for a cell of 16, 22 for one of 32.
    int cell = sheet->width / 16, advance = cell * 11 / 16;
    int litPerSet[2] = {0, 0};
    for (int set = 0; set < 2; ++set)
        for (int k = 0; k < 128; ++k) {
            SCOPED_TRACE("set " + std::to_string(set) + " glyph " + std::to_string(k));
            Cell c = readCell(*sheet, set * 128 + k);
            bool printable = k >= 1 && k <= 94;  // codes 33 to 126; glyph 0 is the space
            if (!printable) {
                // The space and the codes from 127 up must stay wholly blank, or stray marks would
                // be printed.
                EXPECT_EQ(c.lit, 0);
                continue;
            }
            EXPECT_GT(c.lit, 0);
            // Ink at or beyond the advance would run into the next character of a printed line.
            EXPECT_LT(c.maxX, advance);
            litPerSet[set] += c.lit;
        }
    // The second set must have more than a tenth more lit pixels: with 10000 in the first, over
    // 11000.
    EXPECT_GT(litPerSet[1], litPerSet[0] * 11 / 10);  // the lower half is the bold face
    // Upright, baseline low in the cell: '.' sits in the bottom half, the apostrophe in the
    // top half, and 'g' reaches below the bottom of 'a'.
    Cell period = readCell(*sheet, '.' - 32), apostrophe = readCell(*sheet, '\'' - 32);
    Cell a = readCell(*sheet, 'a' - 32), g = readCell(*sheet, 'g' - 32);
    EXPECT_GT(period.minY, cell / 2);
    EXPECT_LT(apostrophe.maxY, cell / 2);
    // The margin scales with the sheet: two pixels for a cell of 16.
    EXPECT_GT(g.maxY, a.maxY + cell / 8);
    EXPECT_EQ(samples::glyphBox(sheet->width).advance, advance);
    std::free(sheet->pixels);
    std::free(sheet);
}

TEST(DemoData, GenerationIsDeterministic) {
    // Writes into a second folder, so the files behind generatedRoot() stay as they were for
    // comparison.
    std::string again = makeTempFolder();
    std::string error;
    ASSERT_TRUE(samples::writeDataFolder(again, SAMPLES_FONT_REGULAR, SAMPLES_FONT_BOLD, error)) << error;
    std::vector<std::string> files = {"data/font.bmp"};
    // The names come from the generator's own lists, so a texture or model added there is compared
    // without a change here.
    for (const samples::TextureFile& t : samples::textureFiles()) files.push_back("data/" + t.name);
    for (const samples::ModelFile& m : samples::modelFiles()) files.push_back("data/model/" + m.name);
    for (const std::string& f : files) {
        std::string first = readAll(generatedRoot() + "/" + f);
        // Two missing files would both read as empty and compare equal, so emptiness is ruled out
        // first.
        EXPECT_FALSE(first.empty()) << f;
        // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not its binary
        // contents.
        EXPECT_TRUE(first == readAll(again + "/" + f)) << f << " differs between two runs";
    }
}
