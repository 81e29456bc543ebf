// JPEG fixtures beyond the shared writer's: full-resolution colour (no chroma subsampling, so
// neighbouring rows keep their own colours) and four-component CMYK files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jpegfixture {

enum class Layout { rgb, gray, cmykPlain, cmykAdobe };

// samples: width x height pixels top row first, 3 bytes (rgb), 1 (gray) or 4 (CMYK ink as
// the file stores it) per pixel. Written at quality 100 with every component at full size.
bool write(const std::string& path, int width, int height, Layout layout,
           const std::vector<uint8_t>& samples);

// A progressive grayscale picture of one grey value in exactly `scans` scans (at least 11, at
// most 704): the DC values a bit at a time, then each AC coefficient a bit at a time.
bool writeGrayInScans(const std::string& path, int width, int height, uint8_t grey, int scans);

// An RGB picture of solid rows: rowColors[i] (r, g, b) fills row i, top row first.
std::vector<uint8_t> rowsOf(int width, const std::vector<std::vector<uint8_t>>& rowColors);

}  // namespace jpegfixture
