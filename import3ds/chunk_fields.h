// The little-endian fields of chunk bodies, for the reader's own sources.
#pragma once

#include <cstdint>
#include <cstring>

namespace chunk_fields {

inline uint16_t u16At(const unsigned char* bytes) { return uint16_t(bytes[0] | (bytes[1] << 8)); }

inline uint32_t u32At(const unsigned char* bytes) {
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
           (uint32_t(bytes[3]) << 24);
}

inline float floatAt(const unsigned char* bytes) {
    uint32_t bits = u32At(bytes);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// A colour fraction from 0 to 1 as a byte; below 0 and NaN give 0, above 1 gives 255.
inline uint8_t colorByte(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return uint8_t(value * 255.0f + 0.5f);
}

}  // namespace chunk_fields
