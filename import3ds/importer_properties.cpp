// The parts of the reader that files opened by name use besides: the face numbers of each
// face-material group, and the material properties beyond the diffuse colour and texture file.
// Each handler reads inside its own chunk only and consumes exactly what a skip would, so the
// byte accounting of every level stays as it is.
#include <cstring>

#include "import3ds/importer.h"

namespace {

enum : uint16_t {
    AMBIENT_COLOR = 0xA010,
    SPECULAR_COLOR = 0xA030,
    SHININESS = 0xA040,
    SHININESS_STRENGTH = 0xA041,
    TRANSPARENCY = 0xA050,
    TWO_SIDED = 0xA081,
    FACE_LIST = 0x4120,
    TRIANGLE_MESH = 0x4100,
    MAP_U_SCALE = 0xA354,
    MAP_V_SCALE = 0xA356,
    MAP_U_OFFSET = 0xA358,
    MAP_V_OFFSET = 0xA35A,
    MAP_ROTATION = 0xA35C,
    INT_PERCENTAGE = 0x0030,
    FLOAT_PERCENTAGE = 0x0031,
    COLOR_FLOAT = 0x0010,
    COLOR_24 = 0x0011,
    LIN_COLOR_24 = 0x0012,
    LIN_COLOR_FLOAT = 0x0013,
};

// A property body larger than this is not one a property takes: it is skipped.
const uint32_t propertyAreaSize = 64;

uint16_t u16At(const unsigned char* b) { return uint16_t(b[0] | (b[1] << 8)); }
uint32_t u32At(const unsigned char* b) {
    return uint32_t(u16At(b)) | (uint32_t(u16At(b + 2)) << 16);
}
float floatAt(const unsigned char* b) {
    uint32_t bits = u32At(b);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// A finite value, or fallback.
float finiteOr(float value, float fallback) { return value - value == 0 ? value : fallback; }

float clampedFraction(float value) {
    if (!(value > 0)) return 0;  // also NaN
    return value > 1 ? 1 : value;
}

uint8_t colorByte(float value) { return uint8_t(clampedFraction(value) * 255.0f + 0.5f); }

// The first sub-chunk held in body (bytes of it): its id, and its own body and size within.
struct SubChunk {
    uint16_t id = 0;
    const unsigned char* body = nullptr;
    uint32_t size = 0;
};

bool firstSubChunk(const unsigned char* body, uint32_t size, SubChunk& sub) {
    if (size < 6) return false;
    uint32_t length = u32At(body + 2);
    if (length < 6 || length > size) return false;
    sub.id = u16At(body);
    sub.body = body + 6;
    sub.size = length - 6;
    return true;
}

// A colour chunk's first colour: three bytes or three floats.
bool colorOf(const unsigned char* body, uint32_t size, uint8_t (&rgb)[3]) {
    SubChunk sub;
    if (!firstSubChunk(body, size, sub)) return false;
    if ((sub.id == COLOR_FLOAT || sub.id == LIN_COLOR_FLOAT) && sub.size >= 12) {
        for (int i = 0; i < 3; ++i) rgb[i] = colorByte(floatAt(sub.body + 4 * i));
        return true;
    }
    if ((sub.id == COLOR_24 || sub.id == LIN_COLOR_24) && sub.size >= 3) {
        std::memcpy(rgb, sub.body, 3);
        return true;
    }
    return false;
}

// An amount chunk's first percentage: a 16-bit integer of per cent, or a float fraction.
bool amountOf(const unsigned char* body, uint32_t size, float& amount) {
    SubChunk sub;
    if (!firstSubChunk(body, size, sub)) return false;
    if (sub.id == INT_PERCENTAGE && sub.size >= 2) {
        amount = clampedFraction(float(int16_t(u16At(sub.body))) / 100.0f);
        return true;
    }
    if (sub.id == FLOAT_PERCENTAGE && sub.size >= 4) {
        amount = clampedFraction(floatAt(sub.body));
        return true;
    }
    return false;
}

// The map's own amount is a percentage chunk directly inside the map.
bool mapAmountOf(uint16_t id, const unsigned char* body, uint32_t size, float& amount) {
    if (id == INT_PERCENTAGE && size >= 2) amount = clampedFraction(float(int16_t(u16At(body))) / 100.0f);
    else if (id == FLOAT_PERCENTAGE && size >= 4) amount = clampedFraction(floatAt(body));
    else return false;
    return true;
}

float* tilingField(MapTiling& map, uint16_t id) {
    switch (id) {
    case MAP_U_SCALE: return &map.uScale;
    case MAP_V_SCALE: return &map.vScale;
    case MAP_U_OFFSET: return &map.uOffset;
    case MAP_V_OFFSET: return &map.vOffset;
    case MAP_ROTATION: return &map.rotation;
    default: return nullptr;
    }
}

bool isProperty(uint16_t id, bool insideTextureMap) {
    switch (id) {
    case AMBIENT_COLOR: case SPECULAR_COLOR: case SHININESS: case SHININESS_STRENGTH:
    case TRANSPARENCY: case TWO_SIDED: return true;
    case INT_PERCENTAGE: case FLOAT_PERCENTAGE: case MAP_U_SCALE: case MAP_V_SCALE:
    case MAP_U_OFFSET: case MAP_V_OFFSET: case MAP_ROTATION: return insideTextureMap;
    default: return false;
    }
}

}  // namespace

// The rest of the chunk into area when it fits, else skipped. Returns the bytes in area.
uint32_t ModelImporter::readSmallBody(unsigned char* area, uint32_t areaSize, Chunk& chunk) {
    uint32_t rest = restOf(chunk);
    if (rest > areaSize) {
        skipRest(chunk);
        return 0;
    }
    return readBody(area, rest, chunk);
}

// Reads the property chunks of a material (and, inside a texture map, the map's amount and
// tiling). False for any other chunk, which the caller skips.
bool ModelImporter::readMaterialProperty(MaterialInfo& material, bool insideTextureMap, Chunk& chunk) {
    if (!isProperty(chunk.id, insideTextureMap)) return false;
    unsigned char body[propertyAreaSize];
    uint32_t size = readSmallBody(body, propertyAreaSize, chunk);
    switch (chunk.id) {
    case AMBIENT_COLOR:
        if (colorOf(body, size, material.ambient)) material.hasAmbient = true;
        break;
    case SPECULAR_COLOR: colorOf(body, size, material.specular); break;
    case SHININESS: amountOf(body, size, material.shininess); break;
    case SHININESS_STRENGTH: amountOf(body, size, material.shininessStrength); break;
    case TRANSPARENCY: amountOf(body, size, material.transparency); break;
    case TWO_SIDED: material.twoSided = true; break;
    case INT_PERCENTAGE:
    case FLOAT_PERCENTAGE: mapAmountOf(chunk.id, body, size, material.mapAmount); break;
    default:
        if (size >= 4) {
            float* field = tilingField(material.map, chunk.id);
            *field = finiteOr(floatAt(body), *field);
        }
        break;
    }
    skipRest(chunk);
    return true;
}

// A group's face numbers: a 16-bit count, then that many 16-bit numbers, as far as the chunk
// holds them.
void ModelImporter::readFaceGroup(MeshObject& object, int32_t materialId, Chunk& chunk) {
    unsigned char countBytes[2] = {0, 0};
    if (restOf(chunk) < 2 || readBody(countBytes, 2, chunk) < 2) return;
    uint32_t count = u16At(countBytes);
    uint32_t held = restOf(chunk) / 2;
    if (count > held) count = held;
    if (!reserveArrays(sizeof(FaceGroup) + uint64_t(count) * 2, 0)) return;
    FaceGroup group;
    group.materialId = materialId;
    group.faces.resize(count);
    uint32_t got = count == 0 ? 0 : readBody(group.faces.data(), count * 2, chunk) / 2;
    group.faces.resize(got);
    for (uint16_t& face : group.faces) face = u16At(reinterpret_cast<unsigned char*>(&face));
    object.materialGroups.push_back(std::move(group));
}

// The masks belong to the face list they follow: inside its chunk, after its records, one
// 32-bit mask per face. A chunk anywhere else, of another size, or cut short by the end of the
// file leaves the object without masks. Consumes what a skip would.
void ModelImporter::readSmoothingGroups(MeshObject& object, Chunk& chunk) {
    bool belongs = object.faces && object.faces == openFaceList && chunk.length <= faceListRest;
    uint64_t bytes = uint64_t(object.numFaces) * 4;
    object.smoothingGroups.clear();
    if (!(readsSmoothingGroups || smoothsByGroups) || !belongs || object.numFaces <= 0 ||
        restOf(chunk) != bytes || arrayBytes + bytes > arrayLimit || !reserveArrays(bytes, 0)) {
        skipRest(chunk);
        return;
    }
    std::vector<uint32_t> masks(size_t(object.numFaces));
    if (readBody(masks.data(), uint32_t(bytes), chunk) < bytes) return;
    for (uint32_t& mask : masks) mask = u32At(reinterpret_cast<unsigned char*>(&mask));
    object.smoothingGroups.swap(masks);
}

// Counts the record against the sub-chunks of the open face list; the list's own record
// opens it, and the end of a mesh chunk closes it.
void ModelImporter::noteFaceListBytes(const MeshObject& object, const Chunk& record) {
    if (record.id == FACE_LIST && openFaceList == object.faces) return;
    if (record.id == TRIANGLE_MESH || record.bytesRead > faceListRest) {
        openFaceList = nullptr;
        faceListRest = 0;
        return;
    }
    faceListRest -= record.bytesRead;
}
