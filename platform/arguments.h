// The program's arguments as the system reads them: UTF-8 bytes on Windows (from the wide
// command line, whatever the code page), the bytes as given elsewhere.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The arguments after the program's name.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace platform
