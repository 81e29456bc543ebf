// Process-wide state of the program: the settings record, the key-state table, the handles of
// the window and its rendering context, the current scene and the scene-construction flag,
// and the paths of the files dropped on the window.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

struct SettingsRecord {
    int width = 800;
    int height = 600;
    int colorBits = 16;
    bool fullscreen = true;
    int english = 1;
    // Files opened by name draw multisampled where the display offers it (antialias = no: not).
    bool antialias = true;
    bool active = true;
};

class Scene;

// The mouse over the client area, as the window messages report it.
struct MouseRecord {
    // Client coordinates of the last mouse message, y downward.
    int x = 0;
    int y = 0;
    // Wheel turns not yet taken, in WHEEL_DELTA units a notch, positive away from the user.
    int wheel = 0;
    // Middle clicks (released within a few pixels of where pressed) not yet taken.
    int middleClicks = 0;
    int middleDownX = 0;
    int middleDownY = 0;
};

extern SettingsRecord Settings;
extern unsigned char keys[256];
extern MouseRecord mouse;

extern HINSTANCE hInstance;
extern HWND hWnd;
extern HDC hDC;
extern HGLRC hRC;

extern Scene* scene;
extern int sceneError;

// The paths of the files dropped on the window, in the order dropped, not yet taken by the main
// loop.
extern std::vector<std::string> droppedPaths;
