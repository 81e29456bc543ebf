/*
 * Copies argv into strings from index 1, so argc of 0 or 1 gives an empty list.
 */
#include "platform/arguments.h"

namespace platform {

std::vector<std::string> programArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
    return arguments;
}

}  // namespace platform
