#include "app/file_options.h"

#include <cstdlib>

#include "app/command_line.h"

namespace {

// A variable's value, or empty when it is unset or empty.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string userSettingsPath() {
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
    std::string configHome = environment("XDG_CONFIG_HOME");
    if (!configHome.empty() && configHome[0] == '/') return configHome + "/vertiko/init.txt";
    std::string home = environment("HOME");
    if (home.empty()) return std::string();
    return home + "/.config/vertiko/init.txt";
}

ViewerOptions fileOptions(const std::vector<std::string>& paths) {
    ViewerOptions options;
    options.modelPaths = paths;
    options.settingsPath = userSettingsPath();
    options.askWhenNoSettings = false;
    options.fontSheet.clear();
    options.model = fileModelOptions();
    options.fitToView = true;
    options.windowSamples = 4;
    options.background.kind = Background::Kind::Gradient;
    options.keepQuickTaps = true;
    return options;
}

const char* vertikoVersion() { return VERTIKO_VERSION; }
