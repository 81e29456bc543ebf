// Everything that differs between the demo and files opened by name, read once from the command
// line and handed down. The demo is the default value.
#pragma once

#include <string>
#include <vector>

#include "model/model_options.h"
#include "options/background.h"

struct ViewerOptions {
    // The files to show, in order; empty: the demo's ten models under data/model/.
    std::vector<std::string> modelPaths;
    // The start-up settings file, and what its absence means: the demo asks the full-screen
    // question; files opened by name start in a window without asking.
    std::string settingsPath = "data/init.txt";
    bool askWhenNoSettings = true;
    // The overlay's glyph sheet; empty: the sheet built into the program.
    std::string fontSheet = "data/font.bmp";
    // How the shown models are read and drawn.
    ModelOptions model;
    // Each model centred on its bounding box and scaled to fill the view.
    bool fitToView = false;
    // Samples a pixel of the frames of a view at rest where the context offers multisampled
    // framebuffers (0: none); the settings' antialias = no turns them off.
    int stillFrameSamples = 0;
    // Every file shown with its Y axis up at first (false: Z up).
    bool startYUp = false;
    // Instead, each file with the axis up that its model shows (FitAccumulator): without --up.
    bool upFromModel = false;
    // A key pressed and released between two frames acts once at the next frame (KeyTaps);
    // the demo's key table follows the messages alone.
    bool keepQuickTaps = false;
    // Where the picture of the one file goes instead of opening a window (empty: the viewer
    // runs), and its size in pixels.
    std::string picturePath;
    int pictureWidth = 800;
    int pictureHeight = 600;
    // What is behind the model, in the window and in the picture.
    Background background;
};

// The largest side of a picture written without a window, in pixels.
const int largestPictureSide = 16384;

// Whether a picture written without a window may have a side of this many pixels.
inline bool pictureSideInRange(int side) { return side >= 1 && side <= largestPictureSide; }

inline ViewerOptions demoOptions() { return ViewerOptions(); }
