#include "platform/user_folders.h"

#include <cstdlib>

namespace platform {

namespace {

// A variable's value, or empty when it is unset or empty.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string userConfigFolder() {
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
    std::string configHome = environment("XDG_CONFIG_HOME");
    if (!configHome.empty() && configHome[0] == '/') return configHome;
    std::string home = environment("HOME");
    if (home.empty()) return std::string();
    return home + "/.config";
}

}  // namespace platform
