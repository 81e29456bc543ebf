/*
 * Builds the chunk trees that the hostile tests feed to the importer, and runs such bytes through
 * a whole model: written to disk, loaded, drawn solid and as wire frame, its message boxes copied
 * out. The builders return plain bytes, so their results nest in one another. The scripted
 * backend's box list is shared state, cleared when a load starts, so the boxes of one load have to
 * be copied before the next.
 */
#include "tests/hostile/hostile_support.h"

#include <cstdio>
#include <cstdlib>

#include "state/globals.h"

using namespace tds;

namespace hostile {

Bytes nested(uint16_t id, int depth, const Bytes& payload) {
    Bytes out;
    out.reserve(size_t(depth) * 6 + payload.size());
    for (int level = 0; level < depth; ++level) {
        append(out, u16(id));
        // Outer lengths include the headers inside them: depth 3 around 10 bytes gives 28, 22 and
        // 16.
        append(out, u32(uint32_t(size_t(depth - level) * 6 + payload.size())));
    }
    append(out, payload);
    return out;
}

Bytes editorFile(const std::vector<Bytes>& parts) {
    Bytes editor = chunk(MESH_VERSION, u32(3));
    for (const Bytes& part : parts) append(editor, part);
    return chunk(PRIMARY, {chunk(EDITOR_DATA, editor)});
}

Bytes object(const std::string& name, const std::vector<Bytes>& meshChunks) {
    Bytes mesh;
    for (const Bytes& part : meshChunks) append(mesh, part);
    return chunk(NAMED_OBJECT, {cstr(name), chunk(TRIANGLE_MESH, mesh)});
}

Bytes material(const std::string& name, const std::string& textureFile) {
    Bytes body = chunk(MATERIAL_NAME, cstr(name));
    if (!textureFile.empty()) append(body, textureMap(textureFile));
    return chunk(MATERIAL_BLOCK, body);
}

uint64_t arrayBytes(const ModelData& model) {
    uint64_t bytes = uint64_t(model.materials.size()) * sizeof(MaterialInfo);
    for (const MeshObject& o : model.objects) {
        // Vec3 counts twice per vertex: once for the position, once for the normal.
        bytes += sizeof(MeshObject) + uint64_t(o.numVerts) * sizeof(Vec3) * 2 +
                 uint64_t(o.numTexVerts) * sizeof(Vec2) + uint64_t(o.numFaces) * sizeof(Face);
    }
    return bytes;
}

std::vector<Caption> captionsOf(const std::vector<scripted::Box>& boxes) {
    std::vector<Caption> out;
    for (const scripted::Box& box : boxes) out.push_back({box.caption, box.text});
    return out;
}

LoadedModel::LoadedModel(const Bytes& file,
                         const std::vector<std::pair<std::string, Bytes>>& otherFiles) {
    // Cleared before the load, so that boxes left by an earlier one are not taken for its own.
    scripted::reset();
    sceneError = 0;
    folder.write("data/model.3ds", file);
    for (const auto& other : otherFiles) folder.write(other.first, other.second);
    model.reset(new Model("data/model.3ds"));
    model->drawSolid();
    model->drawWireframe();
    glFinish();
    boxes = captionsOf(scripted::boxes());
}

// The model goes while the GL context it drew with still exists.
LoadedModel::~LoadedModel() { model.reset(); }

namespace {

void printBoxes() {
    for (const scripted::Box& box : scripted::boxes())
        std::fprintf(stderr, "box [%s] %s\n", box.caption.c_str(), box.text.c_str());
}

}  // namespace

void reportBoxesAtExit() { std::atexit(printBoxes); }

}  // namespace hostile
