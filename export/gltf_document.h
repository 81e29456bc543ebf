// A converted model as a glTF 2.0 document in memory: one root node, one node and mesh per
// object, one primitive per material, the materials in the metallic-roughness model, every
// array in one buffer.
#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <string>
#include <vector>

#include "export/gltf_textures.h"
#include "import3ds/model_data.h"
#include "model/material_drawing.h"

// Where the document's pictures go: into the buffer (a binary file), or beside the document,
// each at the URI given for its image.
struct ImagePlacement {
    bool inBuffer = true;
    std::vector<std::string> uris;  // one per image of the textures, when not in the buffer
};

struct ObjectCorners;

class GltfDocument {
public:
    // rootName is UTF-8. turnToYUp: the root node turns the file's Z up to glTF's Y up. The materials and textures
    // are those of the whole file; textures.images must outlive the document's finish().
    GltfDocument(const std::string& rootName, bool turnToYUp,
                 const std::vector<MaterialInfo>& materials, const EmbeddedTextures& textures);

    // The object's node and mesh, each batch (of this object, planned by planFaceBatches) one
    // primitive. Faces whose corners are not three vertices of the list, or whose corners are
    // not three different vertices, are not written; nor are faces with a corner whose
    // coordinates are not finite, counted in leftOutFaces. An object without faces to write
    // adds nothing.
    void addObject(const MeshObject& object, const std::vector<FaceBatch>& batches);

    // Writes the materials the primitives use (faces in no material get the viewer's light
    // grey) with their textures and images, placed as said. A document without any bytes
    // to hold keeps no buffer.
    void finish(const ImagePlacement& placement);

    tinygltf::Model model;
    int64_t leftOutFaces = 0;
    // The images of the textures that finish() placed, in the order of the model's images.
    std::vector<int> placedImages;

private:
    const std::vector<MaterialInfo>& materials;
    const EmbeddedTextures& textures;

    std::vector<unsigned char>& buffer() { return model.buffers[0].data; }
    int addView(const void* data, size_t bytes, int target);
    int addAccessor(int view, int componentType, size_t count, int type,
                    std::vector<double> min, std::vector<double> max);
    int addIndices(const std::vector<uint32_t>& indices, uint32_t vertexCount);
    // An accessor of count elements of the type (VEC2, VEC3) of floats, with its bounds.
    int addFloats(const float* values, size_t count, int type);
    ObjectCorners cornersOf(const MeshObject& object, const std::vector<FaceBatch>& batches);
    bool textured(int32_t material) const;
    int materialFor(int32_t material, std::vector<int>& written, std::vector<int>& textureOfImage,
                    const ImagePlacement& placement);
    int textureFor(int image, std::vector<int>& textureOfImage, const ImagePlacement& placement);
};

// The glTF factor of an sRGB byte: the sRGB transfer function undone.
double linearFromSrgb(uint8_t value);

// The roughness of a material of this shininess and shininess strength (fractions of 1).
double roughnessOf(float shininess, float strength);

// The KHR_texture_transform of the viewer's tiling, for texture coordinates whose v is flipped
// (glTF's origin at the top left): offset, rotation (radians) and scale. Renderers read the
// extension as (u, v) -> offset + turn(scale * (u, v)), the turn by r taking (u, v) to
// (cos r u + sin r v, -sin r u + cos r v): counter-clockwise as seen with v pointing down.
struct TextureTransform {
    double offset[2];
    double rotation;
    double scale[2];
};
TextureTransform textureTransformOf(const MapTiling& tiling);
