/*
 * Builds a glTF model in memory, one object at a time. An object's faces are reduced to the
 * vertices they use, which go into one shared buffer, and become a mesh with a primitive for each
 * material batch, hung under root node 0. Until the end a primitive carries the file's material
 * number; finish() replaces it with the index of a glTF material, written on first use together
 * with its texture and picture. So all objects must be added before finish(), and finish() must
 * run once only.
 */
#include "export/gltf_document.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/array_drawing.h"
#include "platform/cp1250.h"

namespace {

const double pi = 3.14159265358979323846;

// A NaN fails the first comparison and gives 0, so a damaged material value still ends up within 0
// to 1.
double clampUnit(double value) { return value > 0 ? (value < 1 ? value : 1) : 0; }

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Tells whether the map differs from scale 1, offset 0 and no rotation. For those values
// textureTransformOf gives offset (0, 0) and scale (1, 1), which changes nothing and need not be
// written.
bool hasTiling(const MapTiling& map) {
    return map.uScale != 1 || map.vScale != 1 || map.uOffset != 0 || map.vOffset != 0 ||
           map.rotation != 0;
}

// Compares the vertex numbers, not the positions: three different vertices at one place still
// pass, and faceNormal then finds no area.
bool threeDifferentCorners(const Face& face) {
    const int32_t* c = face.vertexIndex;
    return c[0] != c[1] && c[1] != c[2] && c[0] != c[2];
}

// The unit normal of the face's plane, or none (false) when it has no area.
bool faceNormal(const MeshObject& object, const Face& face, Vec3& normal) {
    const Vec3 &a = object.verts[face.vertexIndex[0]], &b = object.verts[face.vertexIndex[1]],
               &c = object.verts[face.vertexIndex[2]];
    double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // The negated test catches a NaN length as well as zero. normal is left untouched on failure,
    // and unitNormal relies on that to keep its default.
    if (!(length > 0) || !std::isfinite(length)) return false;
    // The cross product follows the corner order: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and
    // swapping two corners turns it round.
    normal = Vec3{float(nx / length), float(ny / length), float(nz / length)};
    return true;
}

// The vertex's normal as a unit vector: the viewer's own where it has a length, else that of
// the face it is met in first (a corner of a face without area: any direction draws the same).
Vec3 unitNormal(const MeshObject& object, int32_t vertex, const Face& face) {
    const Vec3& n = object.normals[vertex];
    double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
    // The limit separates a usable normal from a zero or nearly zero one without asking for a
    // length of exactly 1. NaN fails the comparison, and an infinite length is refused by
    // isfinite.
    if (length > 0.5 && std::isfinite(length))
        return Vec3{float(n.x / length), float(n.y / length), float(n.z / length)};
    Vec3 fromFace{0, 0, 1};
    faceNormal(object, face, fromFace);
    return fromFace;
}

// The stored coordinate in glTF's convention, v counted from the top; 0 where it is not
// finite. A textured face of an object without coordinates shows the texel at the current
// coordinate in the viewer: here the one at the origin, (0, 0) as stored.
Vec2 gltfTexCoord(const MeshObject& object, int32_t vertex) {
    // This is (0, 0) as stored, after the same turn of v as below: 1 - 0 = 1.
    if (!object.texVerts || vertex >= object.numTexVerts) return Vec2{0, 1};
    Vec2 t = object.texVerts[vertex];
    float u = std::isfinite(t.u) ? t.u : 0, v = std::isfinite(t.v) ? t.v : 0;
    // A stored v of 0.25, counted from the bottom, becomes 0.75 from the top. textureTransformOf
    // builds its offset on this flip, so the two must change together.
    return Vec2{u, 1 - v};
}

void growBox(std::vector<double>& min, std::vector<double>& max, const float* values) {
    for (size_t i = 0; i < min.size(); ++i) {
        min[i] = std::min(min[i], double(values[i]));
        max[i] = std::max(max[i], double(values[i]));
    }
}

tinygltf::Value numbers(std::initializer_list<double> values) {
    tinygltf::Value::Array array;
    for (double value : values) array.push_back(tinygltf::Value(value));
    return tinygltf::Value(array);
}

// glTF wants each extension a file uses listed once. It is listed as used, not as required, so a
// reader that does not know it may still load the file.
void useExtension(tinygltf::Model& model, const std::string& name) {
    if (std::find(model.extensionsUsed.begin(), model.extensionsUsed.end(), name) ==
        model.extensionsUsed.end())
        model.extensionsUsed.push_back(name);
}

const char* const specularExtension = "KHR_materials_specular";
const char* const transformExtension = "KHR_texture_transform";

}  // namespace

// Undoes the sRGB curve, because glTF's colour factors are linear while the file's bytes are taken
// as sRGB. 0 stays 0, 255 becomes 1, and 128 becomes about 0.216, not 0.5.
double linearFromSrgb(uint8_t value) {
    double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double roughnessOf(float shininess, float strength) {
    // Shininess 0 to 1 is spread over 0 to 128, the range OpenGL allows for its specular exponent.
    double exponent = 128.0 * clampUnit(shininess);
    // A specular exponent n matches a microfacet width of sqrt(2 / (n + 2)), and glTF's roughness
    // is the square root of that width, hence the fourth root. Shininess 0 gives 1, and shininess
    // 1 gives (2 / 130)^0.25, about 0.35.
    double fromExponent = std::pow(2.0 / (exponent + 2.0), 0.25);
    // A weak highlight is drawn towards fully rough: with shininess 1 and strength 0.5 the result
    // is about 0.68, and with strength 0 it is 1.
    return 1.0 - clampUnit(strength) * (1.0 - fromExponent);
}

TextureTransform textureTransformOf(const MapTiling& map) {
    double angle = double(map.rotation) * pi / 180.0;
    double s = std::sin(angle), c = std::cos(angle);
    TextureTransform transform;
    // The sine and cosine terms cancel what the flipped v adds once it is scaled and turned. With
    // no rotation, vScale 2 and vOffset 0 the offset is 1 - 0 - 2 = -1: a stored v of 0.25 is
    // written as 0.75, and 2 * 0.75 - 1 = 0.5, which is the flip of the wanted 2 * 0.25.
    transform.offset[0] = map.uOffset - s * map.vScale;
    transform.offset[1] = 1.0 - map.vOffset - c * map.vScale;
    transform.rotation = angle;
    transform.scale[0] = map.uScale;
    transform.scale[1] = map.vScale;
    return transform;
}

GltfDocument::GltfDocument(const std::string& rootName, bool turnToYUp,
                           const std::vector<MaterialInfo>& materials,
                           const EmbeddedTextures& textures)
    : materials(materials), textures(textures) {
    model.asset.version = "2.0";
    model.asset.generator = "vertiko";
    // The single buffer that every view points into as number 0.
    model.buffers.emplace_back();
    tinygltf::Node root;
    root.name = rootName;
    // A quaternion in the order x, y, z, w: a quarter turn about X that takes +Z to +Y. The turn
    // sits on the root node alone, so the vertices are written as they are stored.
    if (turnToYUp) root.rotation = {-std::sqrt(0.5), 0, 0, std::sqrt(0.5)};
    model.nodes.push_back(root);
    tinygltf::Scene scene;
    scene.nodes.push_back(0);
    model.scenes.push_back(scene);
    model.defaultScene = 0;
}

int GltfDocument::addView(const void* data, size_t bytes, int target) {
    std::vector<unsigned char>& out = buffer();
    // Pads with zeros to a multiple of 4, as floats and 32-bit indices must start on their own
    // alignment: a buffer of 6 bytes grows to 8 before the next view. The resize may move the
    // buffer, so data must not point into it.
    out.resize((out.size() + 3) / 4 * 4, 0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = out.size();
    view.byteLength = bytes;
    view.target = target;
    const unsigned char* from = static_cast<const unsigned char*>(data);
    out.insert(out.end(), from, from + bytes);
    model.bufferViews.push_back(view);
    return int(model.bufferViews.size()) - 1;
}

// Each accessor has a view to itself and starts at its first byte, so no byte offset is set.
int GltfDocument::addAccessor(int view, int componentType, size_t count, int type,
                              std::vector<double> min, std::vector<double> max) {
    tinygltf::Accessor accessor;
    accessor.bufferView = view;
    accessor.componentType = componentType;
    accessor.count = count;
    accessor.type = type;
    accessor.minValues = std::move(min);
    accessor.maxValues = std::move(max);
    model.accessors.push_back(accessor);
    return int(model.accessors.size()) - 1;
}

// 16-bit indices where every vertex has one below 65535 (which marks a restart).
int GltfDocument::addIndices(const std::vector<uint32_t>& indices, uint32_t vertexCount) {
    // Needs at least one index, since the result of min_element is read at once; cornersOf keeps
    // no empty list. The bounds are those of this list, not of all the object's vertices.
    uint32_t lowest = *std::min_element(indices.begin(), indices.end());
    uint32_t highest = *std::max_element(indices.begin(), indices.end());
    int view;
    int type;
    if (vertexCount <= 65535) {
        // Narrowing loses nothing: each index is below vertexCount, so the highest possible is
        // 65534.
        std::vector<uint16_t> narrow(indices.begin(), indices.end());
        view = addView(narrow.data(), narrow.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    } else {
        view = addView(indices.data(), indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    }
    return addAccessor(view, type, indices.size(), TINYGLTF_TYPE_SCALAR, {double(lowest)},
                       {double(highest)});
}

// False for -1, for numbers beyond the list and for materials whose picture index is negative.
// Coordinates and textures are both decided by this test, so a primitive has its coordinates
// whenever its material gets a texture.
bool GltfDocument::textured(int32_t material) const {
    return material >= 0 && size_t(material) < textures.imageOf.size() &&
           textures.imageOf[size_t(material)] >= 0;
}

// The corners an object's faces name, each vertex once in the order first met, with the
// triangles of each batch as indices into them.
struct ObjectCorners {
    // positions and normals always have the same length, one entry for each vertex kept.
    std::vector<Vec3> positions, normals;
    // Empty when no batch of the object is textured, otherwise as long as positions.
    std::vector<Vec2> texCoords;
    std::vector<std::vector<uint32_t>> triangles;  // one list for each batch kept
    std::vector<int32_t> materials;                // the file's material of each list
};

namespace {

bool hasFiniteCorners(const MeshObject& object, const Face& face) {
    return isFinite(object.verts[face.vertexIndex[0]]) &&
           isFinite(object.verts[face.vertexIndex[1]]) && isFinite(object.verts[face.vertexIndex[2]]);
}

// The accessor's bounds, `components` floats to an element.
void boundsOf(const float* values, size_t count, size_t components, std::vector<double>& low,
              std::vector<double>& high) {
    low.assign(components, std::numeric_limits<double>::infinity());
    high.assign(components, -std::numeric_limits<double>::infinity());
    for (size_t i = 0; i < count; ++i) growBox(low, high, values + i * components);
}

}  // namespace

// All batches of an object share one set of vertices, so a vertex on the border of two materials
// is written once. Vertices that no kept face names are not written. Faces (7, 3, 9) and (9, 3, 4)
// keep vertices 7, 3, 9, 4 as 0 to 3 and give the indices 0, 1, 2 and 2, 1, 3.
ObjectCorners GltfDocument::cornersOf(const MeshObject& object,
                                      const std::vector<FaceBatch>& batches) {
    ObjectCorners corners;
    bool withTexCoords = false;
    // Settled over all batches before the first vertex is kept: if any batch is textured, every
    // vertex gets coordinates, which keeps the arrays in step.
    for (const FaceBatch& batch : batches) withTexCoords = withTexCoords || textured(batch.material);
    std::vector<int32_t> newIndex(size_t(std::max(object.numVerts, 0)), -1);
    for (const FaceBatch& batch : batches) {
        std::vector<uint32_t> indices;
        for (int32_t f : batch.faces) {
            const Face& face = object.faces[f];
            // The range test has to come before hasFiniteCorners, which reads the vertices by
            // these numbers. Faces dropped here are not counted; only those with coordinates that
            // are not finite are reported.
            if (!faceInRange(object, face) || !threeDifferentCorners(face)) continue;
            if (!hasFiniteCorners(object, face)) {
                ++leftOutFaces;
                continue;
            }
            for (int32_t vertex : face.vertexIndex) {
                // A reference into the map from the object's vertex to its new number, -1 until
                // first met, so that the assignment below is seen by later faces.
                int32_t& index = newIndex[size_t(vertex)];
                if (index < 0) {
                    index = int32_t(corners.positions.size());
                    corners.positions.push_back(object.verts[vertex]);
                    corners.normals.push_back(unitNormal(object, vertex, face));
                    if (withTexCoords) corners.texCoords.push_back(gltfTexCoord(object, vertex));
                }
                indices.push_back(uint32_t(index));
            }
        }
        // A batch that lost all its faces gets no list, which keeps triangles and materials in
        // step and spares addIndices an empty one.
        if (indices.empty()) continue;
        corners.triangles.push_back(std::move(indices));
        corners.materials.push_back(batch.material);
    }
    return corners;
}

// Reads count elements as one unbroken run of floats, starting from the first member of the first
// element. Vec2 and Vec3 must therefore hold just their two or three floats, without padding.
int GltfDocument::addFloats(const float* values, size_t count, int type) {
    size_t components = size_t(tinygltf::GetNumComponentsInType(uint32_t(type)));
    std::vector<double> low, high;
    boundsOf(values, count, components, low, high);
    int view = addView(values, count * components * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
    return addAccessor(view, TINYGLTF_COMPONENT_TYPE_FLOAT, count, type, low, high);
}

void GltfDocument::addObject(const MeshObject& object, const std::vector<FaceBatch>& batches) {
    if (!object.faces || !object.verts || !object.normals) return;
    ObjectCorners corners = cornersOf(object, batches);
    const size_t vertices = corners.positions.size();
    // An object with nothing to draw leaves no mesh and no node. The test also guards the reads of
    // element 0 below.
    if (vertices == 0) return;
    int position = addFloats(&corners.positions[0].x, vertices, TINYGLTF_TYPE_VEC3);
    int normal = addFloats(&corners.normals[0].x, vertices, TINYGLTF_TYPE_VEC3);
    int texCoord = corners.texCoords.empty()
                       ? -1
                       : addFloats(&corners.texCoords[0].u, vertices, TINYGLTF_TYPE_VEC2);
    tinygltf::Mesh mesh;
    for (size_t p = 0; p < corners.triangles.size(); ++p) {
        tinygltf::Primitive primitive;
        primitive.attributes["POSITION"] = position;
        primitive.attributes["NORMAL"] = normal;
        // The coordinates may exist only for another batch's sake; a primitive without a texture
        // does not name them.
        if (texCoord >= 0 && textured(corners.materials[p]))
            primitive.attributes["TEXCOORD_0"] = texCoord;
        primitive.indices = addIndices(corners.triangles[p], uint32_t(vertices));
        // The file's material number for now; finish() gives the written material's.
        primitive.material = corners.materials[p];
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        mesh.primitives.push_back(primitive);
    }
    // strnlen stops at the end of the array, so a name that fills it without a closing zero is not
    // read past its end.
    mesh.name = platform::utf8FromCp1250(std::string(object.name, strnlen(object.name, sizeof object.name)));
    tinygltf::Node node;
    node.name = mesh.name;
    node.mesh = int(model.meshes.size());
    model.meshes.push_back(std::move(mesh));
    model.nodes.push_back(node);
    // Node 0 is the root made by the constructor. Being its child gives the object the root's
    // turn.
    model.nodes[0].children.push_back(int(model.nodes.size()) - 1);
}

int GltfDocument::textureFor(int image, std::vector<int>& textureOfImage,
                             const ImagePlacement& placement) {
    // A picture shared by several materials is placed once, and they all get the same texture.
    if (textureOfImage[size_t(image)] >= 0) return textureOfImage[size_t(image)];
    // One sampler serves all textures. Its wrap modes keep their default, repeat, so coordinates
    // outside 0 to 1 tile the picture.
    if (model.samplers.empty()) {
        tinygltf::Sampler sampler;
        sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
        sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
        model.samplers.push_back(sampler);
    }
    const EmbeddedImage& embedded = textures.images[size_t(image)];
    tinygltf::Image gltfImage;
    if (placement.inBuffer) {
        // Target 0 stands for none: these bytes are a picture, not vertices or indices.
        gltfImage.bufferView = addView(embedded.bytes.data(), embedded.bytes.size(), 0);
        gltfImage.mimeType = embedded.mimeType;
    } else {
        gltfImage.uri = placement.uris[size_t(image)];
    }
    model.images.push_back(gltfImage);
    // Records the index into textures.images, not the one in model.images. The .gltf output writes
    // its picture files from this list.
    placedImages.push_back(image);
    tinygltf::Texture texture;
    texture.source = int(model.images.size()) - 1;
    texture.sampler = 0;
    model.textures.push_back(texture);
    textureOfImage[size_t(image)] = int(model.textures.size()) - 1;
    return textureOfImage[size_t(image)];
}

// The written material of the file's material number (-1, or a number without a material:
// the light grey), written when first used.
int GltfDocument::materialFor(int32_t number, std::vector<int>& written,
                              std::vector<int>& textureOfImage, const ImagePlacement& placement) {
    const bool known = number >= 0 && size_t(number) < materials.size();
    // Every number without a material shares the one slot after the last, so the grey material is
    // written at most once.
    const size_t slot = known ? size_t(number) : materials.size();
    if (written[slot] >= 0) return written[slot];
    tinygltf::Material out;
    tinygltf::PbrMetallicRoughness& pbr = out.pbrMetallicRoughness;
    pbr.metallicFactor = 0;
    double specularFactor = 0;
    std::vector<double> specularColor = {1, 1, 1};
    if (!known) {
        out.name = "no material";
        double grey = linearFromSrgb(noMaterialGrey);
        pbr.baseColorFactor = {grey, grey, grey, 1};
        pbr.roughnessFactor = 1;
    } else {
        const MaterialInfo& info = materials[slot];
        out.name = platform::utf8FromCp1250(storedName(info.name));
        const double alpha = 1.0 - clampUnit(info.transparency);
        const bool withTexture = textured(number);
        // glTF multiplies the texture by this factor, so white leaves the picture's colours as
        // they are while alpha still carries the material's transparency.
        if (withTexture)
            pbr.baseColorFactor = {1, 1, 1, alpha};
        else
            pbr.baseColorFactor = {linearFromSrgb(info.color[0]), linearFromSrgb(info.color[1]),
                                   linearFromSrgb(info.color[2]), alpha};
        pbr.roughnessFactor = roughnessOf(info.shininess, info.shininessStrength);
        specularFactor = clampUnit(info.shininessStrength);
        specularColor = {linearFromSrgb(info.specular[0]), linearFromSrgb(info.specular[1]),
                         linearFromSrgb(info.specular[2])};
        out.doubleSided = info.twoSided;
        const bool cutOut = withTexture && textures.alphaOf[slot];
        // Transparency goes before a cut-out, as glTF allows one alpha mode. A transparency of 0.6
        // gives alpha 0.4 and BLEND; the cutoff below has an effect only with MASK.
        if (alpha < 1) out.alphaMode = "BLEND";
        else if (cutOut) out.alphaMode = "MASK";
        out.alphaCutoff = 0.5;
        if (withTexture) {
            pbr.baseColorTexture.index =
                textureFor(textures.imageOf[slot], textureOfImage, placement);
            if (hasTiling(info.map)) {
                TextureTransform t = textureTransformOf(info.map);
                tinygltf::Value::Object transform;
                transform["offset"] = numbers({t.offset[0], t.offset[1]});
                transform["rotation"] = tinygltf::Value(t.rotation);
                transform["scale"] = numbers({t.scale[0], t.scale[1]});
                pbr.baseColorTexture.extensions[transformExtension] = tinygltf::Value(transform);
                useExtension(model, transformExtension);
            }
        }
    }
    // Factor 1 and white are the extension's own defaults, so writing them would change nothing.
    // The grey material has factor 0 and therefore always carries the extension.
    if (specularFactor != 1 || specularColor != std::vector<double>{1, 1, 1}) {
        tinygltf::Value::Object specular;
        specular["specularFactor"] = tinygltf::Value(specularFactor);
        specular["specularColorFactor"] =
            numbers({specularColor[0], specularColor[1], specularColor[2]});
        out.extensions[specularExtension] = tinygltf::Value(specular);
        useExtension(model, specularExtension);
    }
    model.materials.push_back(out);
    written[slot] = int(model.materials.size()) - 1;
    return written[slot];
}

void GltfDocument::finish(const ImagePlacement& placement) {
    // One slot more than there are materials, for the numbers without one.
    std::vector<int> written(materials.size() + 1, -1);
    std::vector<int> textureOfImage(textures.images.size(), -1);
    // Materials are written in the order the primitives first use them, and a material no
    // primitive uses is left out along with its picture. The number read from the primitive is the
    // file's and the one stored back is glTF's, so a second run would take the one for the other.
    for (tinygltf::Mesh& mesh : model.meshes)
        for (tinygltf::Primitive& primitive : mesh.primitives)
            primitive.material =
                materialFor(primitive.material, written, textureOfImage, placement);
    // glTF allows no buffer of no bytes: a file without faces to write has none.
    if (buffer().empty()) model.buffers.clear();
}
