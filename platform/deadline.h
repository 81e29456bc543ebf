// A time limit on the whole process: when it passes, the process ends at once with status 1
// after one line on standard error. For work that no input may hold longer, such as the one
// picture of a file.
#pragma once

#include <string>

namespace platform {

// Ends the process with status 1 after message (a whole line) when seconds pass before
// endDeadline. A later call replaces the earlier deadline.
void startDeadline(unsigned seconds, const std::string& message);

// The deadline no longer ends the process; nothing when none was started.
void endDeadline();

}  // namespace platform
