// How files opened by name are drawn: each face in the material of its face-material group,
// with the material's colours, shininess, texture (its alpha cutting the surface), tiling and
// transparency, each face lit on both sides. Faces in no group, and every face of a model
// without materials, are light grey.
#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

#include "import3ds/model_data.h"
#include "model/array_drawing.h"

// The texture a material draws with: 0 for none; alpha when its picture has an alpha channel.
struct MaterialTexture {
    GLuint name = 0;
    bool alpha = false;
};

// The faces of one object that one material draws, in face order, and for an opaque material
// the corners of those that cover pixels when filled (three to a face, into the object's
// arrays), made with the plan.
struct FaceBatch {
    int32_t object = 0;
    int32_t material = -1;  // -1: the light grey of faces without a material
    std::vector<int32_t> faces;
    std::vector<GLuint> corners;
};

// Which batches drawFaceBatches draws: every one, or only those of opaque materials (the
// transparent ones then go through a DepthOrder).
enum class BatchKinds { All, Opaque };

// The colour of faces without a material.
const uint8_t noMaterialGrey = 192;

// The batches of every object, those of opaque materials first and those of transparent ones
// after them, each group in object order. A face named by several groups takes the last;
// face numbers past the object's face list are ignored. Faces whose three corners name one vertex
// draw nothing and are left out.
std::vector<FaceBatch> planFaceBatches(const ModelData& modelData);

// What drawFaceBatches makes of each face: a filled triangle, or its closed outline.
enum class FaceShape { Filled, Outlined };
// Where filled faces are sent from: corner by corner, or from the objects' arrays where that
// gives the same picture (faster for one picture; a display list is quicker compiled call by
// call).
enum class CornerSource { Calls, Arrays };

// Draws the batches, then puts back the GL state the rest of the frame expects (colour
// material on, no blending, depth writes, no alpha test, one-sided lighting, an identity
// texture matrix, no specular reflection). Without batches it makes no GL call. Filled faces
// that name a vertex at two corners cover no pixel and are not sent. Corners sent from the
// arrays go in the given pieces (which may run on from an earlier call), or in pieces of
// their own.
void drawFaceBatches(const ModelData& modelData, const std::vector<FaceBatch>& batches,
                     const std::vector<MaterialTexture>& textures, FaceShape shape,
                     CornerSource source = CornerSource::Calls, CornerPieces* pieces = nullptr,
                     BatchKinds kinds = BatchKinds::All);

// Whether the batch's material is transparent.
bool isTransparentBatch(const ModelData& modelData, const FaceBatch& batch);

// The faces of the transparent batches drawn filled, far to near for the current modelview,
// after the opaque faces: blended over what lies behind them in the order they cover each
// other. The order is sorted again only when the modelview differs from the last one's.
class DepthOrder {
public:
    // Draws them (nothing, and no GL call, without transparent batches) and puts back the GL
    // state as drawFaceBatches does. The model and batches must stay those of the first call.
    void draw(const ModelData& modelData, const std::vector<FaceBatch>& batches,
              const std::vector<MaterialTexture>& textures);
    // How often the faces were sorted (for tests and measurements).
    int sorts = 0;

private:
    struct Entry {
        int32_t batch;
        int32_t face;
        int32_t planned;  // its place in the plan, and of its centre
        float depth;
    };
    bool planned = false;
    std::vector<Entry> entries;
    // The centre of each planned face, in the object's coordinates.
    std::vector<Vec3> centres;
    GLfloat sortedFor[16] = {};
    void plan(const ModelData& modelData, const std::vector<FaceBatch>& batches);
    void sort(const GLfloat modelview[16]);
};

// What loading the textures of one model has done, for its tests and benchmarks.
struct TextureWork {
    size_t picturesDecoded = 0;
    size_t texturesMade = 0;
    uint64_t mostBytesHeld = 0;  // the most the work held at once, counted as the budget counts
};

// For files opened by name: each material's texture found near the model file and told by
// its content. A texture that is missing or cannot be read leaves the material untextured and
// writes one line on standard error, once for each stored name.
// Each file is read and decoded once, however many materials name it; materials of the same
// map amount and colour share one texture. The work of one model holds at most pictureBytes at
// any time: the texture copies the GL keeps, and the decoded picture, its mixed copy and the
// mipmap builder's copies while a texture is made. A picture whose header claims more than is
// left is refused before it is decoded; textures past the budget are left out (with their
// line), so that a file naming huge pictures thousands of times cannot take all memory or time.
const uint64_t pictureBytesPerModel = 512ull << 20;
std::vector<MaterialTexture> loadNearModelTextures(const std::string& modelPath,
                                                   const ModelData& modelData,
                                                   uint64_t pictureBytes = pictureBytesPerModel,
                                                   TextureWork* work = nullptr);
