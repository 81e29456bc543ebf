/*
 * Assembles whole .3ds files as byte strings, nesting chunks from the inside out. A well-formed
 * model comes first and a cut copy is taken from it; the other seeds each bend one part of the
 * layout, so that the importer takes its less usual branches. A group's material name must equal
 * that of a material written earlier in the file, or the importer gives the object id -1.
 */
#include "fuzz/import3ds_seeds.h"

using namespace tds;

namespace {

Mesh quad(const std::string& name, bool textured) {
    Mesh mesh;
    mesh.name = name;
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    if (textured) mesh.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh.faces = {{0, 1, 2}, {0, 2, 3}};
    mesh.groups = {{textured ? "Brick" : "Paint", {0, 1}}};
    return mesh;
}

// The first editor chunk is a material longer than 4 bytes, so readEditorData passes its header on
// instead of reading a version.
Bytes withoutMeshVersion() {
    Bytes editor = materialBlock(Material{"Paint", 10, 20, 30, ""});
    append(editor, namedObject(quad("Plain", false)));
    return chunk(PRIMARY, {chunk(EDITOR_DATA, editor)});
}

Bytes floatColours() {
    // Only the first colour counts: 0.1, 0.5 and 1 become 26, 128 and 255.
    Bytes material = chunk(MATERIAL_BLOCK,
                           {chunk(MATERIAL_NAME, cstr("Glass")),
                            chunk(DIFFUSE_COLOR, {chunk(COLOR_FLOAT, {f32(0.1f), f32(0.5f), f32(1)}),
                                                  chunk(LIN_COLOR_FLOAT, {f32(0), f32(0), f32(0)})}),
                            chunk(BUMP_MAP, {chunk(MAP_FILENAME, cstr("BUMP.BMP"))})});
    return chunk(PRIMARY, {chunk(FILE_VERSION, u32(4)),
                           chunk(EDITOR_DATA, {chunk(MESH_VERSION, u32(3)), material})});
}

// Each named object enters the model before its kind is known, so both end up there without
// vertices or faces.
Bytes lightsAndKeyframes() {
    Bytes light = chunk(NAMED_OBJECT, {cstr("Lamp"), chunk(LIGHT, {f32(1), f32(2), f32(3)})});
    Bytes camera = chunk(NAMED_OBJECT, {cstr("Eye"), chunk(CAMERA, Bytes(32, 0))});
    Bytes editor = join({chunk(MESH_VERSION, u32(3)), light, camera});
    return chunk(PRIMARY, {chunk(EDITOR_DATA, editor), chunk(KEYFRAMER, Bytes(40, 7))});
}

Bytes hostileLengths() {
    // Length 8 covers just the header and the count, yet the reader still takes the 8-byte record.
    Bytes faces = chunkWithLength(FACE_LIST, 8, join({u16(1), u16(0), u16(1), u16(2), u16(0)}));
    // 65535 vertices are announced and none follow, so all read as zero.
    Bytes mesh = chunk(TRIANGLE_MESH, {chunkWithLength(VERTEX_LIST, 8, u16(65535)), faces,
                                       chunkWithLength(0x1234, 0, Bytes())});
    return chunk(PRIMARY, {chunk(EDITOR_DATA, {chunk(NAMED_OBJECT, {cstr("Odd"), mesh})})});
}

}  // namespace

std::vector<FuzzSeed> import3dsSeeds() {
    Material brick{"Brick", 180, 60, 40, "BRICK.JPG"};
    Material paint{"Paint", 200, 200, 200, ""};
    Bytes model = modelFile({brick, paint}, {quad("Wall", true), quad("Floor", false)});
    // The outer lengths still state the full size, so reading ends at the end of the file.
    Bytes truncated(model.begin(), model.begin() + model.size() * 2 / 3);
    return {
        {"model.3ds", model},
        {"truncated.3ds", truncated},
        {"no-mesh-version.3ds", withoutMeshVersion()},
        {"float-colours.3ds", floatColours()},
        {"lights-keyframes.3ds", lightsAndKeyframes()},
        {"hostile-lengths.3ds", hostileLengths()},
    };
}
