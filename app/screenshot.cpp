// F12: the frame as it is on the screen, written as a PNG next to where the viewer was started.
#include "app/screenshot.h"

#include <GL/gl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/png_file.h"

namespace {

// Enough for a burst of key presses within one second; past this something else is wrong.
const int maxSuffix = 1000;

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::vector<unsigned char> readBackBuffer(int width, int height) {
    std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return rgb;
}

}  // namespace

std::string createUniqueFile(const std::string& stem, std::string& error) {
    for (int suffix = 1; suffix <= maxSuffix; ++suffix) {
        std::string name = stem + (suffix > 1 ? "-" + std::to_string(suffix) : "") + ".png";
        // "x": created here or not at all, so an existing file is never opened.
        std::FILE* file = std::fopen(name.c_str(), "wbx");
        if (file) {
            std::fclose(file);
            return name;
        }
        if (errno != EEXIST) {
            error = "cannot create " + name + ": " + std::strerror(errno);
            return "";
        }
    }
    error = "every name from " + stem + ".png to " + stem + "-" + std::to_string(maxSuffix) +
            ".png is taken";
    return "";
}

bool saveScreenshot(HWND window) {
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "vertiko: no screenshot: the window shows no picture\n");
        return false;
    }
    std::vector<unsigned char> rgb = readBackBuffer(width, height);
    std::string error;
    std::string name = createUniqueFile("vertiko-" + timeStamp(), error);
    if (name.empty()) {
        std::fprintf(stderr, "vertiko: no screenshot: %s\n", error.c_str());
        return false;
    }
    // The PNG writer replaces the empty file reserved above; on failure it leaves that file,
    // which is removed here so that no empty picture stays behind.
    const bool bottomRowFirst = true;  // as the GL reads the back buffer
    if (!platform::writePngFile(name.c_str(), width, height, 3, rgb.data(), bottomRowFirst, error)) {
        std::remove(name.c_str());
        std::fprintf(stderr, "vertiko: no screenshot: cannot write %s: %s\n", name.c_str(),
                     error.c_str());
        return false;
    }
    std::fprintf(stderr, "vertiko: screenshot saved as %s\n", name.c_str());
    return true;
}
