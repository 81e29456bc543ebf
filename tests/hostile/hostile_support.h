// Shared by the hostile-input tests: files built to break a reader, and a model loaded from
// such a file in a fresh folder, with a headless GL context, and drawn both ways.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/scripted/scripted.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tds_writer.h"

namespace hostile {

// depth chunks of the id, each the only content of the one around it, the innermost holding
// the payload. Written from the outside in, so a deep chain costs its size and no more.
tds::Bytes nested(uint16_t id, int depth, const tds::Bytes& payload);

// PRIMARY { EDITOR_DATA { MESH_VERSION 3, parts... } }.
tds::Bytes editorFile(const std::vector<tds::Bytes>& parts);

// A NAMED_OBJECT whose TRIANGLE_MESH holds the given chunks.
tds::Bytes object(const std::string& name, const std::vector<tds::Bytes>& meshChunks);

// A MATERIAL_BLOCK with a name and, when not empty, a texture map file name.
tds::Bytes material(const std::string& name, const std::string& textureFile = "");

// The bytes that a model's arrays and records take (verts, normals, texVerts, faces, and one
// record per object and material), as the importer counts them against its limit.
uint64_t arrayBytes(const ModelData& model);

struct Caption {
    std::string caption;
    std::string text;
    bool operator==(const Caption& other) const {
        return caption == other.caption && text == other.text;
    }
};
inline std::ostream& operator<<(std::ostream& os, const Caption& box) {
    return os << "[" << box.caption << "] " << box.text;
}
std::vector<Caption> captionsOf(const std::vector<scripted::Box>& boxes);

// A working folder holding data/model.3ds (and any other files), a GL context, and the model
// built from the file, drawn solid and as wire frame once.
class LoadedModel {
public:
    explicit LoadedModel(const tds::Bytes& file,
                         const std::vector<std::pair<std::string, tds::Bytes>>& otherFiles = {});
    ~LoadedModel();
    LoadedModel(const LoadedModel&) = delete;
    LoadedModel& operator=(const LoadedModel&) = delete;

    const ModelData& data() const { return model->modelData; }
    const Model& drawable() const { return *model; }
    std::vector<Caption> boxes;

private:
    TempFolder folder;
    scripted::GlContext context{32, 32};
    std::unique_ptr<Model> model;
};

// Prints the boxes shown so far to standard error when the process ends, so that a death test
// can match the box that came before an exit.
void reportBoxesAtExit();

}  // namespace hostile
