// The application shell: program entry, main loop, window procedure, settings file, and the
// window with its rendering context.
#pragma once

#include <cstdio>
#include <string>

#include "platform/win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct ViewerOptions;
struct FileList;

// The viewer with the given options: settings, question, window, main loop, teardown. WinMain
// runs it with the demo's options.
int runViewer(HINSTANCE instance, const ViewerOptions& options);

// Fills Settings from data/init.txt; true when the full-screen question must be asked.
bool readSettings();
// Fills Settings from the file at path. With askWhenMissing (the demo's rules) no file means
// true (ask); without it (files opened by name) the defaults are a window and no question,
// with or without a file, and each key the file gives changes that key only.
bool readSettingsFrom(const std::string& path, bool askWhenMissing);
// Reads one line (at most size - 1 characters) and splits it into key and value.
bool readSettingsLine(char* line, FILE* file, char* key, char* value, int size);

// The scene built at the end is made for the options and the list of files they name.
bool createGlWindow(const char* title, int width, int height, int colorBits, bool fullscreen,
                    const ViewerOptions& options, FileList& files);
void killGlWindow();
// The pixel format is completed again by the next creation (a new viewer starts afresh).
void forgetPixelFormat();

// Destroys the current scene, if any; `scene` is null from this call on.
void destroyScene();
// A new scene in place of the current one, in the same window; false (after the teardown and
// its box, as a failed creation) when it cannot be built.
bool replaceScene(const ViewerOptions& options, FileList& files);
