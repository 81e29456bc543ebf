/*
 * Builds the starting options shared by the viewer and the pictures of named files, with a
 * settings path in the user's configuration folder.
 */
#include "app/file_options.h"

#include "app/command_line.h"
#include "platform/user_folders.h"

std::string userSettingsPath() {
    std::string folder = platform::userConfigFolder();
    // Joining an empty folder would give "/vertiko/init.txt", a path at the root.
    return folder.empty() ? std::string() : folder + "/vertiko/init.txt";
}

ViewerOptions fileOptions(const std::vector<std::string>& paths) {
    ViewerOptions options;
    options.modelPaths = paths;
    options.settingsPath = userSettingsPath();
    options.askWhenNoSettings = false;
    options.fontSheet.clear();
    options.model = fileModelOptions();
    options.fitToView = true;
    options.stillFrameSamples = 4;
    options.background.kind = Background::Kind::Gradient;
    options.keepQuickTaps = true;
    return options;
}

const char* vertikoVersion() { return VERTIKO_VERSION; }
