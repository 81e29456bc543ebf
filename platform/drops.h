// The files of a drop behind an HDROP: what DragQueryFileA reads and DragFinish releases.
// Portable code, shared by every backend; a backend makes the drop and posts WM_DROPFILES.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform {

// A new drop holding these names (bytes as the file system has them). It lives until
// DragFinish is called with it.
HDROP makeDrop(std::vector<std::string> names);

// Drops made and not yet finished.
size_t openDropCount();

}  // namespace platform
