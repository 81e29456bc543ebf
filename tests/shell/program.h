// Running the whole program against the scripted platform.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/shell.h"
#include "platform/scripted/scripted.h"
#include "state/globals.h"
#include "tests/shell/stand_in_scene.h"
#include "tests/support/temp_folder.h"

inline int runProgram() {
    char noArguments[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOW);
}

// Position of the first call equal to `name` at or after `from`, or -1.
inline int findCall(const std::vector<std::string>& calls, const std::string& name, int from = 0) {
    for (size_t i = size_t(from); i < calls.size(); ++i)
        if (calls[i] == name) return int(i);
    return -1;
}

inline int countCalls(const std::vector<std::string>& calls, const std::string& name) {
    return int(std::count(calls.begin(), calls.end(), name));
}

// The calls from the first `name` on.
inline std::vector<std::string> callsFrom(const std::string& name) {
    const std::vector<std::string>& all = scripted::calls();
    int at = findCall(all, name);
    if (at < 0) return {};
    return std::vector<std::string>(all.begin() + at, all.end());
}

const std::string windowedSettings = "fullscreen = no\n";
const std::string fullscreenSettings = "fullscreen = yes\n";
