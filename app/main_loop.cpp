// Program entry, the main loop and the window procedure.
#include <cstdlib>
#include <cstring>

#include "app/command_line.h"
#include "app/file_options.h"
#include "app/key_taps.h"
#include "app/screenshot.h"
#include "app/shell.h"
#include "inspect/model_read_ahead.h"
#include "options/file_list.h"
#include "options/viewer_options.h"
#include "scene/scene.h"
#include "state/globals.h"
#include "view/frame_input.h"

namespace {

const char* const windowTitle = "Vertiko";

// Keys pressed since the last frame, for the viewers that keep quick taps.
KeyTaps keyTaps;

void askFullscreen() {
    const char* text = "Would You Like To Run In Fullscreen Mode?";
    const char* caption = "Start FullScreen?";
    if (Settings.english == 0) {
        text = "Cela obrazovka?";
        caption = "Nastavenie obrazovky (pocas behu pomocou F1)";
    }
    Settings.fullscreen = MessageBoxA(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION) != IDNO;
}

// What the viewer shows: its options and the list of files opened by name (empty for the
// demo), which outlives every scene.
struct Viewing {
    ViewerOptions options;
    FileList files;
};

bool createWindowFromSettings(Viewing& viewing) {
    return createGlWindow(windowTitle, Settings.width, Settings.height, Settings.colorBits,
                          Settings.fullscreen, viewing.options, viewing.files);
}

// Files and folders dropped on the window open as if named on the command line: they replace
// the list (a drop on the demo turns it into files opened by name) and the first is shown.
// False when the new scene cannot be built, which ends the program.
bool openDroppedPaths(Viewing& viewing) {
    std::vector<std::string> found = modelFilesOf(droppedPaths, stderr);
    droppedPaths.clear();
    if (found.empty()) return true;
    if (viewing.options.modelPaths.empty()) viewing.options = fileOptions(found);
    viewing.options.modelPaths = found;
    viewing.files = FileList(found, viewing.options.startYUp, viewing.options.upFromModel);
    return replaceScene(viewing.options, viewing.files);
}

// A viewer starts from the state of a new process: no key held or tapped, no mouse message
// seen, the default settings, no drop waiting, the pixel format not yet completed, so that
// one process can run several viewers one after another (within one run, F1 keeps all of
// these).
void startAfresh() {
    std::memset(keys, 0, sizeof keys);
    keyTaps.clear();
    mouse = MouseRecord();
    Settings = SettingsRecord();
    droppedPaths.clear();
    sceneError = 0;
    forgetPixelFormat();
}

// The input of the next frame, taken once: the key table and the mouse record as the messages
// left them, and the quick taps when the viewer keeps them.
FrameInput takeFrameInput(const ViewerOptions& options) {
    return FrameInput(keys, options.keepQuickTaps ? keyTaps.pressedKeys() : nullptr, mouse);
}

void setKey(WPARAM key, unsigned char held) {
    if (key < 256) keys[key] = held;
}

// The mouse messages' part of the key table and of the mouse record: where the pointer is,
// the middle button, wheel turns and middle clicks. A press and release of the middle button
// within this many pixels is a click.
const int clickSlack = 3;

void noteMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEWHEEL) {
        mouse.wheel += GET_WHEEL_DELTA_WPARAM(wParam);
        return;
    }
    mouse.x = GET_X_LPARAM(lParam);
    mouse.y = GET_Y_LPARAM(lParam);
    if (message == WM_MBUTTONDOWN) {
        keys[VK_MBUTTON] = 1;
        mouse.middleDownX = mouse.x;
        mouse.middleDownY = mouse.y;
    } else if (message == WM_MBUTTONUP) {
        keys[VK_MBUTTON] = 0;
        if (std::abs(mouse.x - mouse.middleDownX) <= clickSlack &&
            std::abs(mouse.y - mouse.middleDownY) <= clickSlack)
            ++mouse.middleClicks;
    }
}

// Appends every name of the drop to droppedPaths (names of any bytes and length), then
// releases the drop.
void takeDroppedFiles(HDROP drop) {
    const UINT everyFile = 0xFFFFFFFFu;
    UINT count = DragQueryFileA(drop, everyFile, nullptr, 0);
    for (UINT file = 0; file < count; ++file) {
        std::string path(size_t(DragQueryFileA(drop, file, nullptr, 0)) + 1, '\0');
        path.resize(DragQueryFileA(drop, file, &path[0], UINT(path.size())));
        if (!path.empty()) droppedPaths.push_back(path);
    }
    DragFinish(drop);
}

}  // namespace

void destroyScene() {
    Scene* old = scene;
    scene = nullptr;
    delete old;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return runViewer(instance, demoOptions());
}

int runViewer(HINSTANCE instance, const ViewerOptions& options) {
    startAfresh();
    Viewing viewing{options, FileList(options.modelPaths, options.startYUp, options.upFromModel)};
    hInstance = instance;
    if (readSettingsFrom(options.settingsPath, options.askWhenNoSettings)) askFullscreen();
    if (!viewing.files.paths.empty())
        startReadingAhead(viewing.files.paths[viewing.files.shown], viewing.options.model);
    if (!createWindowFromSettings(viewing)) {
        dropReadAhead();
        return 0;
    }

    MSG msg;
    bool quitRequested = false;
    int exitCode = 0;
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                exitCode = int(msg.wParam);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        if (!droppedPaths.empty() && !openDroppedPaths(viewing)) return 0;
        FrameInput input = takeFrameInput(viewing.options);
        if (Settings.active && scene) scene->renderFrame(input);
        if (input.consume(VK_F12)) saveScreenshot(hWnd);
        if (input.down(VK_ESCAPE)) quitRequested = true;
        else SwapBuffers(hDC);
        if (input.consume(VK_F1)) {
            destroyScene();
            killGlWindow();
            Settings.fullscreen = !Settings.fullscreen;
            if (!createWindowFromSettings(viewing)) return 0;
        }
        if (quitRequested) break;
        keyTaps.endFrame();
    }
    destroyScene();
    killGlWindow();
    dropReadAhead();
    return exitCode;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        if (scene) scene->resize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_ACTIVATE:
        Settings.active = HIWORD(wParam) == 0;
        return 0;
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        setKey(wParam, 1);
        keyTaps.pressed(wParam);
        return 0;
    case WM_KEYUP:
        setKey(wParam, 0);
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
        break;
    case WM_LBUTTONDOWN:
        keys[VK_LBUTTON] = 1;
        noteMouse(message, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        keys[VK_LBUTTON] = 0;
        noteMouse(message, wParam, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        keys[VK_RBUTTON] = 1;
        noteMouse(message, wParam, lParam);
        return 0;
    case WM_RBUTTONUP:
        keys[VK_RBUTTON] = 0;
        noteMouse(message, wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
        noteMouse(message, wParam, lParam);
        return 0;
    case WM_DROPFILES:
        takeDroppedFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
