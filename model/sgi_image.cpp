// The SGI picture reader: verbatim and run-length pictures of one to four channels (grey, grey
// and alpha, RGB, RGBA) at one byte per channel. Big-endian fields read through bounded
// getters; sizes and row offsets are checked against the file before anything is used.
#include "model/picture.h"

namespace {

const size_t headerSize = 512;

uint16_t be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

struct SgiLayout {
    bool rle = false;
    uint32_t width = 0, height = 0, channels = 0;
};

bool readLayout(const uint8_t* data, size_t size, SgiLayout& layout, std::string& problem) {
    if (size < headerSize) {
        problem = "is cut short in its SGI header";
        return false;
    }
    uint8_t storage = data[2], bytesPerChannel = data[3];
    uint16_t dimension = be16(data + 4);
    layout.rle = storage == 1;
    layout.width = be16(data + 6);
    layout.height = dimension >= 2 ? be16(data + 8) : 1;
    layout.channels = dimension >= 3 ? be16(data + 10) : 1;
    if (storage > 1 || dimension < 1 || dimension > 3) {
        problem = "is an SGI picture of an unknown storage or dimension";
        return false;
    }
    if (bytesPerChannel != 1) {
        problem = "is an SGI picture of " + std::to_string(bytesPerChannel) +
                  " bytes a channel; only one is read";
        return false;
    }
    if (layout.channels < 1 || layout.channels > 4) {
        problem = "is an SGI picture of " + std::to_string(layout.channels) + " channels";
        return false;
    }
    size_t rest = size - headerSize;
    // Verbatim channels lie in the file; a run-length row byte gives at most 127 pixels.
    if (layout.rle) return pictureSizeAllowed(layout.width, layout.height, rest, 127, problem);
    return pictureSizeAllowed(layout.width, layout.height, rest / layout.channels, 1, problem);
}

// Expands one run-length row of the file into row (width bytes). Refuses a run past the row's
// end or outside the file; a row that stops early leaves the rest zero.
bool expandRow(const uint8_t* data, size_t size, size_t at, uint8_t* row, uint32_t width,
               std::string& problem) {
    uint32_t x = 0;
    for (;;) {
        if (at >= size) {
            problem = "has an SGI run-length row outside the file";
            return false;
        }
        uint8_t packet = data[at++];
        uint32_t count = packet & 0x7F;
        if (count == 0) return true;
        bool literal = (packet & 0x80) != 0;
        size_t stored = literal ? count : 1;
        if (count > width - x) {
            problem = "has an SGI run that reaches past its row";
            return false;
        }
        if (size - at < stored) {
            problem = "has an SGI run-length row outside the file";
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) row[x + i] = data[at + (literal ? i : 0)];
        at += stored;
        x += count;
    }
}

// The channel planes, channel by channel, each height rows of width bytes, bottom row first.
bool readPlanes(const uint8_t* data, size_t size, const SgiLayout& layout,
                std::vector<uint8_t>& planes, std::string& problem) {
    const size_t rows = size_t(layout.height) * layout.channels;
    planes.assign(rows * layout.width, 0);
    if (!layout.rle) {
        for (size_t i = 0; i < planes.size(); ++i) planes[i] = data[headerSize + i];
        return true;
    }
    // The tables of row offsets and lengths follow the header, one entry per row of a channel.
    if ((size - headerSize) / 8 < rows) {
        problem = "is cut short in its SGI row tables";
        return false;
    }
    for (size_t r = 0; r < rows; ++r) {
        uint32_t at = be32(data + headerSize + 4 * r);
        if (!expandRow(data, size, at, &planes[r * layout.width], layout.width, problem)) return false;
    }
    return true;
}

// One output channel of the picture from the file's channels: grey stands for red, green and
// blue; the second of two channels, and the fourth of four, are alpha.
uint32_t sourceChannel(uint32_t fileChannels, uint32_t out) {
    if (fileChannels <= 2) return out < 3 ? 0 : 1;
    return out;
}

}  // namespace

bool decodeSgi(const uint8_t* data, size_t size, Picture& picture, std::string& problem) {
    SgiLayout layout;
    if (!readLayout(data, size, layout, problem)) return false;
    std::vector<uint8_t> planes;
    if (!readPlanes(data, size, layout, planes, problem)) return false;
    bool alpha = layout.channels == 2 || layout.channels == 4;
    picture.width = int32_t(layout.width);
    picture.height = int32_t(layout.height);
    picture.channels = alpha ? 4 : 3;
    const size_t pixels = size_t(layout.width) * layout.height;
    picture.pixels.resize(pixels * size_t(picture.channels));
    for (int c = 0; c < picture.channels; ++c) {
        const uint8_t* plane = &planes[sourceChannel(layout.channels, uint32_t(c)) * pixels];
        for (size_t i = 0; i < pixels; ++i) picture.pixels[i * size_t(picture.channels) + size_t(c)] = plane[i];
    }
    return true;
}
