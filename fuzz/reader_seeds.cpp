/*
 * Builds two lists of named byte strings in memory. A bitmap seed starts as a small layout with
 * computed pixels, has single header fields changed, and is then turned into bytes by the fixture
 * builder, so every change must come before the bmpSeed call. Model seeds are the importer's own
 * list followed by meshes that are inconsistent on purpose.
 */
#include "fuzz/reader_seeds.h"

#include "tests/model/bmp_builder.h"

using namespace tds;

namespace {

bmpfixture::BmpFile picture(uint16_t bitCount, int32_t width, int32_t height) {
    bmpfixture::BmpFile layout;
    layout.width = width;
    layout.height = height;
    layout.bitCount = bitCount;
    // The layout keeps the sign, which marks top-down rows; only the pixel count drops it, so 5 by
    // -3 gives 15 pixels.
    int32_t rows = height < 0 ? -height : height;
    size_t pixels = size_t(width) * size_t(rows);
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t v = uint8_t(i * 37 + 11);
        // The remainder keeps an index inside the full colour table: the second pixel has v = 48,
        // which at 4 bits becomes 0.
        layout.values.push_back(bitCount <= 8 ? v % (1u << bitCount) : v * 0x010203u);
        layout.colors.push_back(bmpfixture::Rgb{v, uint8_t(v + 80), uint8_t(v + 160)});
    }
    if (bitCount <= 8) {
        for (int i = 0; i < (1 << bitCount); ++i)
            layout.palette.push_back(bmpfixture::Rgb{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
    }
    return layout;
}

FuzzSeed bmpSeed(const std::string& name, const bmpfixture::BmpFile& layout) {
    return FuzzSeed{name + ".bmp", bmpfixture::build(layout)};
}

Mesh square(const std::string& name, const std::string& material, bool uvs) {
    Mesh mesh;
    mesh.name = name;
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    if (uvs) mesh.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh.faces = {{0, 1, 2}, {0, 2, 3}};
    if (!material.empty()) mesh.groups = {{material, {0, 1}}};
    return mesh;
}

// An object whose faces name vertices it lacks, and one that names a missing material.
Bytes guardsModel() {
    Material textured{"Tex", 255, 255, 255, "T.BMP"};
    Material plain{"Plain", 30, 60, 90, ""};
    Mesh outOfRange = square("Far", "Plain", false);
    // The square has points 0 to 3, so 9 and 65535, the largest 16-bit index, both lie past them.
    // This third face belongs to no material group.
    outOfRange.faces.push_back({0, 9, 65535});
    Mesh noUvs = square("NoUvs", "Tex", false);
    Mesh unknown = square("Unknown", "Tex", true);
    // Face 0 is now in two groups. Read in this order, the missing name sets the importer's
    // materialId to -1 after Tex was found.
    unknown.groups.push_back({"Nowhere", {0}});
    return modelFile({textured, plain}, {outOfRange, noUvs, unknown, square("Bare", "", true)});
}

// Faces without any vertex list.
Bytes facesOnlyModel() {
    Bytes mesh = chunk(TRIANGLE_MESH, {faceList({{0, 1, 2}, {2, 1, 0}})});
    // The version's 4-byte body fits the field readEditorData fills first, so the object after it
    // is read as an ordinary sub-chunk.
    return chunk(PRIMARY, {chunk(EDITOR_DATA, {chunk(MESH_VERSION, u32(3)),
                                               chunk(NAMED_OBJECT, {cstr("Faces"), mesh})})});
}

}  // namespace

std::vector<FuzzSeed> bmpSeeds() {
    std::vector<FuzzSeed> seeds;
    for (uint16_t bits : {1, 4, 8, 16, 24, 32}) {
        std::string depth = std::to_string(bits);
        seeds.push_back(bmpSeed("info-" + depth, picture(bits, 3, 2)));
        // At 24 bits a row of five pixels takes 15 bytes and is padded to 16.
        seeds.push_back(bmpSeed("topdown-" + depth, picture(bits, 5, -3)));
        bmpfixture::BmpFile core = picture(bits, 3, 2);
        core.headerSize = 12;
        seeds.push_back(bmpSeed("core-" + depth, core));
        bmpfixture::BmpFile bare = picture(bits, 2, 2);
        bare.fileHeader = false;
        seeds.push_back(bmpSeed("bare-" + depth, bare));
    }
    for (uint16_t bits : {16, 32}) {
        bmpfixture::BmpFile fields = picture(bits, 3, 2);
        fields.compression = 3;
        fields.masks[0] = bits == 16 ? 0xF800 : 0x00FF0000;
        fields.masks[1] = bits == 16 ? 0x07E0 : 0x0000FF00;
        fields.masks[2] = bits == 16 ? 0x001F : 0x000000FF;
        seeds.push_back(bmpSeed("bitfields-" + std::to_string(bits), fields));
    }
    bmpfixture::BmpFile shortTable = picture(8, 4, 4);
    // Three entries remain while pixels still index up to 255; the very first one is 11, already
    // past the table.
    shortTable.palette.resize(3);
    shortTable.colorsUsed = 3;
    seeds.push_back(bmpSeed("short-table", shortTable));
    bmpfixture::BmpFile v5 = picture(24, 2, 2);
    v5.headerSize = 124;
    seeds.push_back(bmpSeed("header-124", v5));
    bmpfixture::BmpFile rle = picture(8, 2, 2);
    rle.compression = 1;
    seeds.push_back(bmpSeed("rle8", rle));
    return seeds;
}

std::vector<FuzzSeed> modelSeeds() {
    std::vector<FuzzSeed> seeds = import3dsSeeds();
    seeds.push_back({"guards.3ds", guardsModel()});
    seeds.push_back({"faces-only.3ds", facesOnlyModel()});
    return seeds;
}
