// The application shell: program entry, main loop, window procedure, settings file, and the
// window with its rendering context.
#pragma once

#include <cstdio>

#include "platform/win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Fills Settings from data/init.txt; true when the full-screen question must be asked.
bool readSettings();
// Reads one line (at most size - 1 characters) and splits it into key and value.
bool readSettingsLine(char* line, FILE* file, char* key, char* value, int size);

bool createGlWindow(const char* title, int width, int height, int colorBits, bool fullscreen);
void killGlWindow();

// Destroys the current scene, if any; `scene` is null from this call on.
void destroyScene();
