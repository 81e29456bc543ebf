// The ten demo models, each built from our own geometry: Z up, the front toward -Y (where the
// viewer's start camera stands after its turn of the model), about 2 to 4 units tall.
#pragma once

#include <string>
#include <vector>

#include "samples/geometry.h"

namespace samples {

ModelSpec venusModel();
ModelSpec roomModel();
ModelSpec dogModel();
ModelSpec swingWingJetModel();
ModelSpec twinTailJetModel();
ModelSpec satelliteDishModel();
ModelSpec teapotModel();
ModelSpec couchModel();
ModelSpec chairModel();
ModelSpec showcaseModel();

struct ModelFile {
    std::string name;  // file name under data/model/
    ModelSpec (*build)();
};

// The models under their fixed file names, in the viewer's slot order 0 to 9.
const std::vector<ModelFile>& modelFiles();

// Shared by several models.
tds::Material material(const std::string& name, uint8_t r, uint8_t g, uint8_t b,
                       const std::string& textureFile = "");
void addPiece(ModelSpec& model, const std::string& name, const std::string& material, Part part);
// The chair's pieces (seat top at height 0, centred on the origin), for the chair model and
// the room; materials "Wood" and "Cushion".
std::vector<Piece> chairPieces(const std::string& prefix);
// Every piece of the model moved by the matrix and offset.
void transformModel(ModelSpec& model, const Mat3& m, V3 offset);
// Every piece of `pieces` moved by the matrix and offset, appended to model.
void placePieces(ModelSpec& model, std::vector<Piece> pieces, const Mat3& m, V3 offset);

}  // namespace samples
