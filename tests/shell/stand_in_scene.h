// A recording stand-in for the scene, so the shell's tests see what the shell does with it.
#pragma once

#include <string>
#include <vector>

namespace standin {

struct Record {
    int constructed = 0;
    int destroyed = 0;
    int frames = 0;
    std::vector<std::string> resizes;  // "WxH"
    // What the platform log held when the scene was constructed and destroyed.
    std::vector<std::vector<std::string>> callsAtConstruction;
    std::vector<std::vector<std::string>> callsAtDestruction;
    bool contextCurrentAtConstruction = true;
    bool contextCurrentAtDestruction = true;
    // Scene constructions (counted from 1) that fail through sceneError; 0 = none.
    int failConstruction = 0;
};

Record& record();

}  // namespace standin
