// Where a user's own files of the program go, as the system it runs on has it.
#pragma once

#include <string>

namespace platform {

// The folder of the user's settings of programs: on Windows the roaming application data
// folder (%APPDATA%), elsewhere $XDG_CONFIG_HOME when it is absolute, else ~/.config. Empty
// when the environment names none.
std::string userConfigFolder();

}  // namespace platform
