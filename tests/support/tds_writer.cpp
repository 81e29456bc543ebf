/*
 * Builds .3ds models from the inside out: field helpers give little-endian bytes, chunk() puts a
 * header before them, and the list, material and object builders nest such chunks up to a whole
 * file. A chunk's length covers everything inside it, so its contents must be complete before it
 * is wrapped. All pieces are plain byte strings, which lets a caller slip ready-made chunks in at
 * several levels.
 */
#include "tests/support/tds_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tds {

Bytes u8(uint8_t v) { return Bytes{v}; }

Bytes u16(uint16_t v) { return Bytes{uint8_t(v), uint8_t(v >> 8)}; }

Bytes u32(uint32_t v) {
    return Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

Bytes f32(float v) {
    uint32_t bits;
    // Copying the bytes keeps the float's bit pattern, where a cast would convert its value: 1.0f
    // is stored as 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    return u32(bits);
}

Bytes cstr(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

Bytes raw(const std::string& s) { return Bytes(s.begin(), s.end()); }

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) append(all, p);
    return all;
}

Bytes chunkWithLength(uint16_t id, uint32_t length, const Bytes& body) {
    Bytes c = u16(id);
    append(c, u32(length));
    append(c, body);
    return c;
}

Bytes chunk(uint16_t id, const Bytes& body) {
    // The 6 is the header itself, a 2-byte id and a 4-byte length. A body of u16(100) gives a
    // length of 8.
    return chunkWithLength(id, uint32_t(body.size() + 6), body);
}

Bytes chunk(uint16_t id, std::initializer_list<Bytes> parts) { return chunk(id, join(parts)); }

namespace {

// A list's count as the file stores it: a fixture of more entries than 16 bits count is a
// mistake in the test, which would otherwise claim fewer entries than it writes.
Bytes count16(size_t entries, const char* list) {
    if (entries > 0xFFFF) {
        std::fprintf(stderr, "tds writer: %zu entries do not fit the count of a %s\n", entries, list);
        std::abort();
    }
    return u16(uint16_t(entries));
}

}  // namespace

// The 16-bit count is followed by three floats a point, so four points make a body of 2 + 48 bytes
// and a chunk of 56.
Bytes vertexList(const std::vector<Point>& points) {
    Bytes body = count16(points.size(), "vertex list");
    for (const Point& p : points)
        for (float c : p) append(body, f32(c));
    return chunk(VERTEX_LIST, body);
}

Bytes texCoordList(const std::vector<UV>& uvs) {
    Bytes body = count16(uvs.size(), "texture coordinate list");
    for (const UV& uv : uvs) {
        append(body, f32(uv[0]));
        append(body, f32(uv[1]));
    }
    return chunk(TEXCOORD_LIST, body);
}

// A face takes eight bytes, three point indices and a flags word. The sub-chunks follow the last
// face inside the same body, so the list's length includes them: two faces alone give 24 bytes
// with the header.
Bytes faceList(const std::vector<Triangle>& faces, const std::vector<Bytes>& subChunks) {
    Bytes body = count16(faces.size(), "face list");
    for (const Triangle& t : faces) {
        for (uint16_t i : t) append(body, u16(i));
        append(body, u16(0));
    }
    for (const Bytes& s : subChunks) append(body, s);
    return chunk(FACE_LIST, body);
}

Bytes faceList(const std::vector<Triangle>& faces, std::initializer_list<Bytes> subChunks) {
    // Making a vector explicitly selects the other overload; passing the list on as it is would
    // call this one again.
    return faceList(faces, std::vector<Bytes>(subChunks));
}

// The name's zero byte marks where the count begins. The numbers are positions in the face list
// that this chunk is placed in.
Bytes faceMaterial(const std::string& material, const std::vector<uint16_t>& faceNumbers) {
    Bytes body = cstr(material);
    append(body, count16(faceNumbers.size(), "face material group"));
    for (uint16_t f : faceNumbers) append(body, u16(f));
    return chunk(FACE_MATERIAL, body);
}

Bytes diffuse24(uint8_t r, uint8_t g, uint8_t b) {
    return chunk(DIFFUSE_COLOR, {chunk(COLOR_24, {u8(r), u8(g), u8(b)})});
}

Bytes textureMap(const std::string& fileName) {
    return chunk(TEXTURE_MAP, {chunk(0x0030, u16(100)), chunk(MAP_FILENAME, cstr(fileName))});
}

Bytes materialBlock(const Material& m) { return materialBlock(m, {}, {}); }

Bytes materialBlock(const Material& m, const Bytes& properties, const Bytes& mapProperties) {
    Bytes body = chunk(MATERIAL_NAME, cstr(m.name));
    append(body, diffuse24(m.r, m.g, m.b));
    // Without a texture file there is no map chunk, and mapProperties is then dropped with it.
    if (!m.textureFile.empty()) append(body, textureMap(m.textureFile, mapProperties));
    append(body, properties);
    return chunk(MATERIAL_BLOCK, body);
}

Bytes textureMap(const std::string& fileName, const Bytes& moreChunks) {
    // moreChunks is appended as it stands, so it must consist of whole chunks; an empty string
    // adds nothing.
    return chunk(TEXTURE_MAP, {chunk(INT_PERCENTAGE, u16(100)), chunk(MAP_FILENAME, cstr(fileName)), moreChunks});
}

Bytes intPercentChunk(uint16_t id, uint16_t percent) {
    return chunk(id, {chunk(INT_PERCENTAGE, u16(percent))});
}

Bytes floatPercentChunk(uint16_t id, float fraction) {
    return chunk(id, {chunk(FLOAT_PERCENTAGE, f32(fraction))});
}

Bytes color24Chunk(uint16_t id, uint8_t r, uint8_t g, uint8_t b) {
    return chunk(id, {chunk(COLOR_24, {u8(r), u8(g), u8(b)})});
}

// Corners a, b, c, d go round the cell from the lower left. With three points a row, cell (0, 1)
// has a = 1, b = 2, c = 5, d = 4 and gives the faces 1 2 5 and 1 5 4, both turning the same way.
// The last column of points starts no cell, so column must stay below side - 1.
void addGridCell(Mesh& mesh, MaterialGroup& group, int row, int column, int side) {
    uint16_t a = uint16_t(row * side + column), b = uint16_t(a + 1);
    uint16_t c = uint16_t(a + side + 1), d = uint16_t(a + side);
    // The number is taken before the face is added, when the size of the list equals the index the
    // face will get.
    group.faces.push_back(uint16_t(mesh.faces.size()));
    mesh.faces.push_back({a, b, c});
    group.faces.push_back(uint16_t(mesh.faces.size()));
    mesh.faces.push_back({a, c, d});
}

// The material groups are built first because they go inside the face list. Their face numbers
// must therefore refer to mesh.faces.
Bytes namedObject(const Mesh& mesh) {
    std::vector<Bytes> groups;
    for (const MaterialGroup& g : mesh.groups) groups.push_back(faceMaterial(g.material, g.faces));
    Bytes meshBody = vertexList(mesh.points);
    if (!mesh.uvs.empty()) append(meshBody, texCoordList(mesh.uvs));
    append(meshBody, faceList(mesh.faces, groups));
    return chunk(NAMED_OBJECT, {cstr(mesh.name), chunk(TRIANGLE_MESH, meshBody)});
}

Bytes modelFile(const std::vector<Material>& materials, const std::vector<Mesh>& meshes) {
    Bytes editor = chunk(MESH_VERSION, u32(3));
    for (const Material& m : materials) append(editor, materialBlock(m));
    for (const Mesh& mesh : meshes) append(editor, namedObject(mesh));
    return chunk(PRIMARY, {chunk(FILE_VERSION, u32(3)), chunk(EDITOR_DATA, editor)});
}

// Blocks go in unchanged, which allows materials with the extra properties that modelFile has no
// way to pass.
Bytes modelFileOfBlocks(const std::vector<Bytes>& materialBlocks, const std::vector<Mesh>& meshes) {
    Bytes editor = chunk(MESH_VERSION, u32(3));
    for (const Bytes& block : materialBlocks) append(editor, block);
    for (const Mesh& mesh : meshes) append(editor, namedObject(mesh));
    return chunk(PRIMARY, {chunk(FILE_VERSION, u32(3)), chunk(EDITOR_DATA, editor)});
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    bool ok = written == bytes.size();
    // Closing comes first in the test so that a short write still releases the file; a failed
    // close also gives false.
    return std::fclose(f) == 0 && ok;
}

}  // namespace tds
