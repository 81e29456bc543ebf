/*
 * Holds the single definition of each extern variable in the header, handles null.
 */
#include "state/globals.h"

SettingsRecord Settings;
unsigned char keys[256];
MouseRecord mouse;

HINSTANCE hInstance = nullptr;
HWND hWnd = nullptr;
HDC hDC = nullptr;
HGLRC hRC = nullptr;

Scene* scene = nullptr;
int sceneError = 0;

std::vector<std::string> droppedPaths;
