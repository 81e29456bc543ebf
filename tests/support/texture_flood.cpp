/*
 * Builds .3ds models and PNG pictures that are small as files but heavy to load as textures, and
 * can write a set of them to a folder. The model bytes are put together in memory from material
 * blocks and one small square mesh, and the pictures are encoded by libpng into a vector.
 * writeBenchFiles joins both parts: the texture names stored in its models are the names under
 * which it saves the pictures, so the two must be changed together.
 */
#include "tests/support/texture_flood.h"

#include <png.h>

#include <cstdio>

namespace textureflood {

namespace {

// libpng hands back the vector given to png_set_write_fn as its io pointer. Each call appends, so
// the vector ends up holding the whole file in order.
void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is buffered here, but a function is still passed: given null, libpng falls back to its
// own flush, which treats the io pointer as a FILE*.
void noFlush(png_structp) {}

// Two triangles sharing the diagonal from corner 0 to corner 2, both put in the one group of the
// given material.
tds::Mesh texturedSquare(const std::string& material) {
    tds::Mesh mesh;
    mesh.name = "square";
    mesh.points = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    mesh.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh.faces = {{0, 1, 2}, {0, 2, 3}};
    mesh.groups = {{material, {0, 1}}};
    return mesh;
}

}  // namespace

tds::Bytes manyMaterialsNaming(const std::string& picture, int materials, int percent,
                               bool sameColour) {
    std::vector<tds::Bytes> blocks;
    for (int i = 0; i < materials; ++i) {
        tds::Material material;
        material.name = "m" + std::to_string(i);
        material.textureFile = picture;
        if (!sameColour) {
            // The index is split over two channels, low byte in red and high byte in green, so the
            // first 65536 materials differ: material 300 gets r 44 and g 1.
            material.r = uint8_t(i);
            material.g = uint8_t(i >> 8);
        }
        tds::Bytes amount = tds::chunk(tds::INT_PERCENTAGE, tds::u16(uint16_t(percent)));
        blocks.push_back(tds::materialBlock(material, {}, amount));
    }
    return tds::modelFileOfBlocks(blocks, {texturedSquare("m" + std::to_string(materials - 1))});
}

// Written row by row rather than through picture_writer's png(), which takes a whole image:
// the 8192 x 8192 picture would hold a quarter of a gigabyte of pixels.
std::vector<uint8_t> flatPng(int side) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToVector, noFlush);
    png_set_IHDR(png, info, uint32_t(side), uint32_t(side), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // One row serves for the whole picture, three bytes a pixel: 24576 bytes for a side of 8192.
    std::vector<uint8_t> row(size_t(side) * 3, 0);
    for (size_t x = 0; x < row.size(); x += 3) row[x] = 0xC0, row[x + 1] = 0x60, row[x + 2] = 0x20;
    for (int y = 0; y < side; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool writeBenchFiles(const std::string& folder) {
    std::vector<tds::Bytes> bigMaterials;
    for (const char* name : {"big1.png", "big2.png"}) {
        tds::Material material;
        material.name = name;
        material.textureFile = name;
        bigMaterials.push_back(tds::materialBlock(material));
    }
    std::vector<uint8_t> big = flatPng(8192);
    // The chain stops at the first write that fails, so later files are then not written. The big
    // picture is encoded once and saved under two names.
    return tds::writeFile(folder + "/flat.png", flatPng(2048)) &&
           tds::writeFile(folder + "/many.3ds", manyMaterialsNaming("flat.png", 800, 50)) &&
           tds::writeFile(folder + "/many-colours.3ds",
                          manyMaterialsNaming("flat.png", 800, 50, false)) &&
           tds::writeFile(folder + "/big1.png", big) && tds::writeFile(folder + "/big2.png", big) &&
           tds::writeFile(folder + "/two.3ds",
                          tds::modelFileOfBlocks(bigMaterials, {texturedSquare("big1.png")}));
}

}  // namespace textureflood
