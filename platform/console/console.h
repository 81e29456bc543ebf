// The console backend of the command-line tools: there are no windows, message boxes are
// collected instead of shown, and the clocks are the real monotonic clock.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace console {

struct Box {
    std::string caption;
    std::string text;
    UINT style;
};

// The boxes shown since the last call, oldest first; the collection is emptied.
std::vector<Box> takeBoxes();

}  // namespace console
