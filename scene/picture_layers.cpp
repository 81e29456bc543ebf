/*
 * Divides a file's objects into runs of similar face counts and merges the separately drawn parts
 * into one picture by comparing depths pixel by pixel. The merge goes through the picture in bands
 * of rows, so the working buffers hold one band however tall the picture is. Parts must be merged
 * in drawing order, because equal depths go to the later one.
 */
#include "scene/picture_layers.h"

#include <string>

namespace {

const int rowsPerBand = 32;

// A negative count would turn into a huge number when cast to unsigned, so it counts as no faces.
uint64_t positive(int32_t faces) { return faces > 0 ? uint64_t(faces) : 0; }

}  // namespace

std::vector<int32_t> splitObjects(const std::vector<int32_t>& objectFaces, int parts) {
    const int32_t objects = int32_t(objectFaces.size());
    uint64_t total = 0;
    for (int32_t faces : objectFaces) total += positive(faces);
    std::vector<int32_t> starts = {0};
    uint64_t done = 0;
    int part = 1;
    for (int32_t i = 0; i + 1 < objects && part < parts; ++i) {
        // Multiplying both sides avoids rounding from a division. Faces 10, 10, 20 in 2 parts: 10
        // * 2 is below 40, 20 * 2 reaches it, so the starts are 0, 2, 3.
        done += positive(objectFaces[size_t(i)]);
        // A run ends after the object that brings it to its share of the faces.
        if (done * uint64_t(parts) < total * uint64_t(part)) continue;
        // One large object can cover several shares, and the loop below skips those: faces 90, 5,
        // 5 in 3 parts give starts 0, 1, 3, two runs instead of three.
        starts.push_back(i + 1);
        while (part < parts && done * uint64_t(parts) >= total * uint64_t(part)) ++part;
    }
    starts.push_back(objects);
    return starts;
}

void layOver(unsigned char* rgb, uint16_t* depths, const unsigned char* laterRgba,
             const uint16_t* laterDepths, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        if (laterRgba[i * 4 + 3] == 0 || laterDepths[i] > depths[i]) continue;
        // The depth is kept as well, so the next part is compared with the nearest fragment so
        // far.
        depths[i] = laterDepths[i];
        for (size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = laterRgba[i * 4 + c];
    }
}

bool composeParts(headless::PbufferContext& first,
                  const std::vector<headless::PbufferContext*>& later,
                  std::vector<unsigned char>& rgb, int& width, int& height) {
    if (!headless::currentSurfaceSize(width, height)) return false;
    const size_t row = size_t(width);
    rgb.assign(row * size_t(height) * 3, 0);
    std::vector<uint16_t> depths(row * rowsPerBand);
    std::vector<unsigned char> laterRgba(row * rowsPerBand * 4);
    std::vector<uint16_t> laterDepths(row * rowsPerBand);
    std::string error;
    for (int y = 0; y < height; y += rowsPerBand) {
        // The last band may be shorter: 100 rows end with a band of 4 starting at row 96.
        int rows = height - y < rowsPerBand ? height - y : rowsPerBand;
        unsigned char* bandRgb = rgb.data() + size_t(y) * row * 3;
        if (!first.makeCurrent(error) ||
            !headless::readCurrentRows(y, rows, 3, bandRgb, depths.data()))
            return false;
        for (headless::PbufferContext* part : later) {
            if (!part->makeCurrent(error) ||
                !headless::readCurrentRows(y, rows, 4, laterRgba.data(), laterDepths.data()))
                return false;
            layOver(bandRgb, depths.data(), laterRgba.data(), laterDepths.data(),
                    row * size_t(rows));
        }
    }
    return first.makeCurrent(error);
}
