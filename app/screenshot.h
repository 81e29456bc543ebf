// The screenshot key: the frame in the back buffer, overlay included, saved as a PNG.
#pragma once

#include <string>

#include "platform/win32.h"

// Reads the client area of the window from the current context's back buffer (call it before
// SwapBuffers) and writes it to the working directory as vertiko-YYYYMMDD-HHMMSS.png, or with
// -2, -3, ... before the extension when that name is taken; an existing file is never
// replaced. Names the file, or says why nothing was saved, on standard error.
bool saveScreenshot(HWND window);

// Creates a new empty file named stem + ".png", else stem + "-2.png", "-3.png", ..., and
// gives its name; empty, with error set, when none can be created.
std::string createUniqueFile(const std::string& stem, std::string& error);
