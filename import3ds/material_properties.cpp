// The material properties beyond the diffuse colour and texture file, from the bodies of their
// chunks.
#include "import3ds/material_properties.h"

#include <cstring>

#include "import3ds/chunk_fields.h"
#include "import3ds/chunk_ids.h"

using namespace chunk_id;
using chunk_fields::colorByte;
using chunk_fields::floatAt;
using chunk_fields::u16At;
using chunk_fields::u32At;

namespace {

// A finite value, or fallback.
float finiteOr(float value, float fallback) { return value - value == 0 ? value : fallback; }

float clampedFraction(float value) {
    if (!(value > 0)) return 0;  // also NaN
    return value > 1 ? 1 : value;
}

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

}  // namespace

bool isMaterialProperty(uint16_t id, bool insideTextureMap) {
    switch (id) {
    case AMBIENT_COLOR: case SPECULAR_COLOR: case SHININESS: case SHININESS_STRENGTH:
    case TRANSPARENCY: case TWO_SIDED: return true;
    case INT_PERCENTAGE: case FLOAT_PERCENTAGE: case MAP_U_SCALE: case MAP_V_SCALE:
    case MAP_U_OFFSET: case MAP_V_OFFSET: case MAP_ROTATION: return insideTextureMap;
    default: return false;
    }
}

void applyMaterialProperty(MaterialInfo& material, uint16_t id, const unsigned char* body, uint32_t size) {
    switch (id) {
    case AMBIENT_COLOR:
        if (colorOf(body, size, material.ambient)) material.hasAmbient = true;
        break;
    case SPECULAR_COLOR: colorOf(body, size, material.specular); break;
    case SHININESS: amountOf(body, size, material.shininess); break;
    case SHININESS_STRENGTH: amountOf(body, size, material.shininessStrength); break;
    case TRANSPARENCY: amountOf(body, size, material.transparency); break;
    case TWO_SIDED: material.twoSided = true; break;
    case INT_PERCENTAGE:
    case FLOAT_PERCENTAGE: mapAmountOf(id, body, size, material.mapAmount); break;
    default:
        float* field = tilingField(material.map, id);
        if (field && size >= 4) *field = finiteOr(floatAt(body), *field);
        break;
    }
}
