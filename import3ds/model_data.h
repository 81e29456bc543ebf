// The plain records an imported model lives in. Default state is all zero; Vec3, Vec2 and Face
// are trivial, so that the reader fills their large arrays without clearing them first:
// value-initialise them (Vec3{}) for zero.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct Vec3 {
    float x, y, z;
};

struct Vec2 {
    float u, v;
};

// One triangle: corner indices into the object's verts, normals and texVerts.
struct Face {
    int32_t vertexIndex[3];
};

// The tiling of a texture map: texture coordinates are scaled, turned by rotation degrees
// about the origin, then moved by the offsets.
struct MapTiling {
    float uScale = 1, vScale = 1;
    float uOffset = 0, vOffset = 0;
    float rotation = 0;
};

struct MaterialInfo {
    char name[255] = {};
    char textureFile[255] = {};
    uint8_t color[3] = {0, 0, 0};
    // What files opened by name draw besides (the demo draws by the three fields above).
    // Amounts are fractions from 0 to 1.
    bool hasAmbient = false;
    uint8_t ambient[3] = {0, 0, 0};
    uint8_t specular[3] = {0, 0, 0};
    float shininess = 0;
    float shininessStrength = 0;
    float transparency = 0;
    bool twoSided = false;
    // The texture map's share of the diffuse colour: 1 shows the picture alone.
    float mapAmount = 1;
    MapTiling map;
};

// One face-material group of an object: the material it names (its position in the list, or
// -1 when no material read before it has that name) and the numbers of its faces as stored.
struct FaceGroup {
    int32_t materialId = -1;
    std::vector<uint16_t> faces;
};

// One named object of the file. The arrays are owned by the model object that holds the
// ModelData, which releases them exactly once (see Model's destructor).
struct MeshObject {
    int32_t numVerts = 0;
    // Of numVerts, the copies that normals by smoothing groups appended to the stored vertices.
    int32_t copiedVerts = 0;
    int32_t numFaces = 0;
    int32_t numTexVerts = 0;
    int32_t materialId = 0;
    bool hasTexture = false;
    char name[255] = {};
    Vec3* verts = nullptr;
    Vec3* normals = nullptr;
    Vec2* texVerts = nullptr;
    Face* faces = nullptr;
    // Every face-material group in file order; materialId and hasTexture above stay as the
    // demo has them.
    std::vector<FaceGroup> materialGroups;
    // The face list's smoothing groups, one 32-bit mask per face, when the reader was asked for
    // them and the file holds a well-formed chunk of them; empty otherwise.
    std::vector<uint32_t> smoothingGroups;
    // Whether the mesh stores its local axes (a modeller writes them for every object; a file
    // converted from another format often has none).
    bool hasLocalAxes = false;
};

struct ModelData {
    int32_t objectCount = 0;
    int32_t materialCount = 0;
    std::vector<MaterialInfo> materials;
    std::vector<MeshObject> objects;
};

// The header of one chunk while it is being read, with the bytes of it consumed so far: counted
// in 64 bits, since a chunk that runs past its length (into its parent's bytes or past them)
// may consume more than a 32-bit length can say.
struct Chunk {
    uint16_t id = 0;
    uint32_t length = 0;
    uint64_t bytesRead = 0;
};

// Releases the four arrays of the object and leaves them null; its counts stay as they are.
void releaseObjectArrays(MeshObject& object);
// Releases the four arrays of every object of the model and leaves them null. The lists and
// counts stay as they are.
void releaseModelData(ModelData& model);

// A name as a record stores it (a material's or its texture file's): the field's bytes up to
// its first NUL, or all of them when it has none.
inline std::string storedName(const char (&field)[255]) { return std::string(field, strnlen(field, sizeof field)); }
