// Looking at the frames of the whole-viewer tests: how far the picture reaches along a line,
// and saving frames for a person to look at when VERTIKO_FRAMES_DIR names a folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/scripted/scripted.h"

// Saves frame as FOLDER/TEST-WHAT.ppm; does nothing without VERTIKO_FRAMES_DIR.
inline void saveForViewing(const scripted::Frame& frame, const std::string& what) {
    const char* folder = std::getenv("VERTIKO_FRAMES_DIR");
    if (!folder) return;
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : test)
        if (c == '/') c = '-';
    scripted::saveFrame(frame, std::string(folder) + "/" + test + "-" + what + ".ppm");
}

// Rows (or columns) from the first to the last one that is not black, along a line.
struct Extent {
    int first = -1, last = -1;
    int length() const { return first < 0 ? 0 : last - first + 1; }
    double middle() const { return (first + last) / 2.0; }
};

// Along column x, leaving out the top rowsLeftOut rows (where the frame rate stands).
inline Extent columnExtent(const scripted::Frame& frame, int x, int rowsLeftOut = 0) {
    Extent e;
    for (int y = 0; y < frame.height - rowsLeftOut; ++y)
        if (frame.rgbAt(x, y) != 0) {
            if (e.first < 0) e.first = y;
            e.last = y;
        }
    return e;
}

inline Extent rowExtent(const scripted::Frame& frame, int y) {
    Extent e;
    for (int x = 0; x < frame.width; ++x)
        if (frame.rgbAt(x, y) != 0) {
            if (e.first < 0) e.first = x;
            e.last = x;
        }
    return e;
}

// Channel i (0 red, 1 green, 2 blue) of a 0xRRGGBB colour.
inline int channel(unsigned rgb, int i) { return int(rgb >> (16 - 8 * i)) & 0xff; }

// Every channel within tolerance of the expected one.
inline bool near(unsigned actual, unsigned expected, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(channel(actual, i) - channel(expected, i)) > tolerance) return false;
    return true;
}

inline std::string hex(unsigned rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", rgb);
    return text;
}

// A face of material colour `material` lit by the ambient 0.3 and the headlight at any angle:
// every channel the material's times one factor from 0.3 to 1.3, within tolerance.
inline bool litAs(unsigned pixel, unsigned material, int tolerance = 6) {
    int strongest = 0;
    for (int i = 1; i < 3; ++i)
        if (channel(material, i) > channel(material, strongest)) strongest = i;
    if (channel(material, strongest) == 0) return false;
    double factor = double(channel(pixel, strongest)) / channel(material, strongest);
    if (factor < 0.28 || factor > 1.32) return false;
    for (int i = 0; i < 3; ++i) {
        double expected = std::min(255.0, channel(material, i) * factor);
        if (std::abs(channel(pixel, i) - expected) > tolerance) return false;
    }
    return true;
}

// The grey gradient behind files opened by name: a grey from 0x2E at the bottom to 0x78 at
// the top.
inline bool backgroundGrey(unsigned pixel) {
    int r = channel(pixel, 0);
    return r == channel(pixel, 1) && r == channel(pixel, 2) && r >= 0x2E && r <= 0x78;
}
