// Frames of the whole-viewer tests saved for a person to look at, when VERTIKO_FRAMES_DIR
// names a folder.
#pragma once

#include <gtest/gtest.h>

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
