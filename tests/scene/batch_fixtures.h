// Fixtures of the tests of many pictures at once: a model that fills the picture's centre,
// and PNG files read back.
#pragma once

#include <png.h>

#include <string>
#include <vector>

#include "tests/support/tds_writer.h"

// A square facing the start camera, 4 x 4 cells, orange (0xB4, 0x64, 0x14).
inline tds::Bytes orangeSquare() {
    tds::Mesh mesh;
    mesh.name = "square";
    const int cells = 4, side = cells + 1;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            mesh.points.push_back({float(column), 0.0f, float(row)});
    tds::MaterialGroup group{"paint", {}};
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column)
            tds::addGridCell(mesh, group, row, column, side);
    mesh.groups.push_back(group);
    tds::Material paint;
    paint.name = "paint";
    paint.r = 0xB4;
    paint.g = 0x64;
    paint.b = 0x14;
    return tds::modelFile({paint}, {mesh});
}

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // top row first
    unsigned at(int x, int y) const {
        const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
    }
};

inline Png readPng(const std::string& path) {
    Png png;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return png;
    image.format = PNG_FORMAT_RGB;
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) return Png();
    png.width = int(image.width);
    png.height = int(image.height);
    return png;
}

// The lit orange square: red well above blue.
inline bool isOrange(unsigned pixel) {
    int red = int(pixel >> 16), blue = int(pixel & 0xff);
    return red > 0x80 && red > blue * 3;
}
