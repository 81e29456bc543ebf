// The identifiers of the .3ds chunks: those the reader acts on, and those the test and seed
// writers also put in files. A chunk is a 16-bit identifier, a 32-bit length that counts its
// 6-byte header, and a body, all little-endian.
#pragma once

#include <cstdint>

namespace chunk_id {

enum : uint16_t {
    // The whole file, and the version of the program that wrote it.
    PRIMARY = 0x4D4D,
    FILE_VERSION = 0x0002,
    // The editor's data: the mesh version, the materials and the named objects.
    EDITOR_DATA = 0x3D3D,
    MESH_VERSION = 0x3D3E,
    // A named object (its name, then what it is) and the parts of a triangle mesh.
    NAMED_OBJECT = 0x4000,
    TRIANGLE_MESH = 0x4100,
    VERTEX_LIST = 0x4110,
    FACE_LIST = 0x4120,
    // Inside a face list, after its records: a material's faces, and one mask per face.
    FACE_MATERIAL = 0x4130,
    SMOOTH_GROUP = 0x4150,
    TEXCOORD_LIST = 0x4140,
    LOCAL_AXES = 0x4160,
    LIGHT = 0x4600,
    CAMERA = 0x4700,
    // A material and its properties.
    MATERIAL_BLOCK = 0xAFFF,
    MATERIAL_NAME = 0xA000,
    AMBIENT_COLOR = 0xA010,
    DIFFUSE_COLOR = 0xA020,
    SPECULAR_COLOR = 0xA030,
    SHININESS = 0xA040,
    SHININESS_STRENGTH = 0xA041,
    TRANSPARENCY = 0xA050,
    TWO_SIDED = 0xA081,
    // The maps of a material, a map's picture file and its tiling.
    TEXTURE_MAP = 0xA200,
    OPACITY_MAP = 0xA210,
    BUMP_MAP = 0xA230,
    MAP_FILENAME = 0xA300,
    MAP_U_SCALE = 0xA354,
    MAP_V_SCALE = 0xA356,
    MAP_U_OFFSET = 0xA358,
    MAP_V_OFFSET = 0xA35A,
    MAP_ROTATION = 0xA35C,
    // The values inside a colour or an amount: three floats or three bytes (plain and
    // gamma-corrected), a 16-bit integer of per cent or a float fraction.
    COLOR_FLOAT = 0x0010,
    COLOR_24 = 0x0011,
    LIN_COLOR_24 = 0x0012,
    LIN_COLOR_FLOAT = 0x0013,
    INT_PERCENTAGE = 0x0030,
    FLOAT_PERCENTAGE = 0x0031,
    // The animation, which the reader skips.
    KEYFRAMER = 0xB000,
};

}  // namespace chunk_id
