// The options of files opened by name, and where their settings file is.
#pragma once

#include <string>
#include <vector>

#include "options/viewer_options.h"

// $XDG_CONFIG_HOME/vertiko/init.txt, or ~/.config/vertiko/init.txt; empty when neither
// variable names a folder.
std::string userSettingsPath();

// The options of files opened by name: the given files, the user's settings.
ViewerOptions fileOptions(const std::vector<std::string>& paths);
