// A small writer of .3ds files, for test fixtures and the demo data generator. Chunks are built
// as byte strings: chunk(id, {part, part, ...}) gives the 6-byte header with the right length
// followed by the parts.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "import3ds/chunk_ids.h"

namespace tds {

using Bytes = std::vector<uint8_t>;

// The chunk identifiers, as the reader names them (tds::FACE_LIST).
using namespace chunk_id;

// Little-endian fields.
Bytes u8(uint8_t v);
Bytes u16(uint16_t v);
Bytes u32(uint32_t v);
Bytes f32(float v);
// The characters followed by one zero byte.
Bytes cstr(const std::string& s);
Bytes raw(const std::string& s);
Bytes join(std::initializer_list<Bytes> parts);
void append(Bytes& to, const Bytes& more);

// A chunk whose length field counts the header and the parts.
Bytes chunk(uint16_t id, std::initializer_list<Bytes> parts);
Bytes chunk(uint16_t id, const Bytes& body);
// A chunk with an explicit length field, whatever the body holds (for hostile fixtures).
Bytes chunkWithLength(uint16_t id, uint32_t length, const Bytes& body);

typedef std::array<float, 3> Point;
typedef std::array<float, 2> UV;
typedef std::array<uint16_t, 3> Triangle;

Bytes vertexList(const std::vector<Point>& points);
Bytes texCoordList(const std::vector<UV>& uvs);
// A face list (flags 0) whose body ends with the given sub-chunks (face materials, smoothing).
Bytes faceList(const std::vector<Triangle>& faces, std::initializer_list<Bytes> subChunks = {});
Bytes faceList(const std::vector<Triangle>& faces, const std::vector<Bytes>& subChunks);
Bytes faceMaterial(const std::string& material, const std::vector<uint16_t>& faceNumbers);
Bytes diffuse24(uint8_t r, uint8_t g, uint8_t b);
Bytes textureMap(const std::string& fileName);
// The map's amount (100 %) and file name, then moreChunks.
Bytes textureMap(const std::string& fileName, const Bytes& moreChunks);
// A chunk holding one percentage: a 16-bit integer of per cent, or a float fraction.
Bytes intPercentChunk(uint16_t id, uint16_t percent);
Bytes floatPercentChunk(uint16_t id, float fraction);
// A colour chunk (ambient, specular) holding one 24-bit colour.
Bytes color24Chunk(uint16_t id, uint8_t r, uint8_t g, uint8_t b);

// Whole-model description, for generated models.
struct Material {
    std::string name;
    uint8_t r = 200, g = 200, b = 200;
    std::string textureFile;  // empty: colour only
};
struct MaterialGroup {
    std::string material;
    std::vector<uint16_t> faces;
};
struct Mesh {
    std::string name;
    std::vector<Point> points;
    std::vector<UV> uvs;  // empty: no texture coordinates
    std::vector<Triangle> faces;
    std::vector<MaterialGroup> groups;
};

// The two triangles of one cell of a grid of points laid out row by row, `side` points a row:
// the cell's lower left corner is point (row, column). Both faces join the group.
void addGridCell(Mesh& mesh, MaterialGroup& group, int row, int column, int side);

Bytes materialBlock(const Material& material);
// The same block with further chunks: properties in the block, mapProperties in its texture
// map after the file name.
Bytes materialBlock(const Material& material, const Bytes& properties, const Bytes& mapProperties);
Bytes namedObject(const Mesh& mesh);
// PRIMARY { FILE_VERSION 3, EDITOR_DATA { MESH_VERSION 3, materials, objects } }.
Bytes modelFile(const std::vector<Material>& materials, const std::vector<Mesh>& meshes);

// The same file from material blocks already built.
Bytes modelFileOfBlocks(const std::vector<Bytes>& materialBlocks, const std::vector<Mesh>& meshes);

bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace tds
