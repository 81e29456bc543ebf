// The window with its device context, pixel format and OpenGL rendering context, and the scene
// built on top of them.
#include <cstring>
#include <new>

#include "app/shell.h"
#include "options/viewer_options.h"
#include "scene/scene.h"
#include "state/globals.h"

namespace {

// Registering, creating and unregistering must all use this same name.
const char* const className = "OpenGL";
const char* const errorCaption = "ERROR";

// Completed on the first creation that gets as far as a window; reused unchanged afterwards.
PIXELFORMATDESCRIPTOR pixelFormat;
// While this is true a new window gets the colour depth of the first one, whatever depth it asks
// for; forgetPixelFormat ends that.
bool pixelFormatComplete = false;

void completePixelFormat(int colorBits) {
    std::memset(&pixelFormat, 0, sizeof pixelFormat);
    pixelFormat.nSize = 40;
    pixelFormat.nVersion = 1;
    pixelFormat.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pixelFormat.iPixelType = PFD_TYPE_RGBA;
    pixelFormat.cColorBits = BYTE(colorBits);
    pixelFormat.cDepthBits = 16;
    pixelFormat.iLayerType = PFD_MAIN_PLANE;
    pixelFormatComplete = true;
}

bool registerWindowClass() {
    WNDCLASSEXA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = 48;
    // CS_OWNDC gives the window a device context of its own, which keeps its pixel format for as
    // long as the rendering context draws through it.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = windowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = hInstance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    windowClass.hCursor = nullptr;
    // Without a brush Windows does not erase the window before OpenGL draws, which would flicker.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = className;
    windowClass.hIconSm = LoadIconA(hInstance, MAKEINTRESOURCEA(103));
    return RegisterClassExA(&windowClass) != 0;
}

void showDisplayChangeResult(LONG result) {
    const char* text = nullptr;
    switch (result) {
    case DISP_CHANGE_RESTART:
        text = "The computer must be restarted in order for the graphics mode to work.";
        break;
    case DISP_CHANGE_BADFLAGS:
        text = "An invalid set of flags was passed in.";
        break;
    case DISP_CHANGE_BADMODE:
        text = "The graphics mode is not supported.";
        break;
    case DISP_CHANGE_FAILED:
        text = "The display driver failed the specified graphics mode.";
        break;
    default:
        // Other results get no text of their own; enterFullscreenMode still asks its question.
        return;
    }
    MessageBoxA(nullptr, text, "Chyba pri inicializacii grafickeho rezimu", MB_ICONERROR);
}

// Switches the display to width x height x colorBits. On refusal the user may go on in a
// window (Settings.fullscreen becomes false); false when the program has to end.
bool enterFullscreenMode(int width, int height, int colorBits) {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = 148;
    // Only the members named here are changed; the display keeps its other settings.
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = DWORD(colorBits);
    mode.dmPelsWidth = DWORD(width);
    mode.dmPelsHeight = DWORD(height);
    // CDS_FULLSCREEN makes the change temporary, so it is not stored as the user's own mode.
    LONG result = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
    if (result == DISP_CHANGE_SUCCESSFUL) return true;
    showDisplayChangeResult(result);
    if (MessageBoxA(nullptr, "Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?",
                    "Chyba", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        Settings.fullscreen = false;
        return true;
    }
    MessageBoxA(nullptr, "Program se uzavrie.", errorCaption, MB_ICONERROR);
    return false;
}

// Tears down what exists, then tells the user; the display is back in its own mode by then.
bool failWith(const char* text) {
    killGlWindow();
    MessageBoxA(nullptr, text, errorCaption, MB_ICONEXCLAMATION);
    return false;
}

// The order is fixed: the device context needs its pixel format before a rendering context can be
// made from it, and that must be current before the scene uses OpenGL. Each handle goes straight
// into its global, so that killGlWindow can release whatever exists when a step fails.
bool createRenderingContext() {
    hDC = GetDC(hWnd);
    if (!hDC) return failWith("Nejde vytvorit GL Device Context.");
    int format = ChoosePixelFormat(hDC, &pixelFormat);
    if (format == 0) return failWith("Nejde n\xE1jst PixelFormat.");
    if (!SetPixelFormat(hDC, format, &pixelFormat)) return failWith("Nejde nastavit PixelFormat.");
    hRC = wglCreateContext(hDC);
    if (!hRC) return failWith("Nejde vytvorit GL Rendering Context.");
    if (!wglMakeCurrent(hDC, hRC)) return failWith("Nejde aktivovat GL Rendering Context.");
    return true;
}

bool createScene(const ViewerOptions& options, FileList& files) {
    // A failed allocation gives null and a failed construction sets sceneError; both end in the
    // same clean-up.
    scene = new (std::nothrow) Scene(options, files);
    if (scene && sceneError == 0) return true;
    // The scene goes first, while the rendering context it was built in still exists.
    destroyScene();
    killGlWindow();
    MessageBoxA(nullptr, "Chyba pri vytvarani sceny.", errorCaption, MB_ICONEXCLAMATION);
    return false;
}

}  // namespace

void forgetPixelFormat() { pixelFormatComplete = false; }

// Keeps the window and its context when the new scene succeeds. The old scene is gone before the
// new one is built, so on failure there is nothing to return to and the window is closed as well.
bool replaceScene(const ViewerOptions& options, FileList& files) {
    destroyScene();
    return createScene(options, files);
}

bool createGlWindow(const char* title, int width, int height, int colorBits, bool fullscreen,
                    const ViewerOptions& options, FileList& files) {
    RECT rectangle{0, 0, width, height};
    Settings.fullscreen = fullscreen;
    if (!registerWindowClass()) {
        MessageBoxA(nullptr, "Chyba pri registracii triedy okna.", errorCaption,
                    MB_ICONEXCLAMATION);
        return false;
    }
    // May set Settings.fullscreen to false when the user agrees to a window, so the code below
    // reads the setting and not the parameter.
    if (Settings.fullscreen && !enterFullscreenMode(width, height, colorBits)) return false;
    // Windows counts these calls; the ShowCursor(TRUE) in killGlWindow balances this one.
    ShowCursor(FALSE);
    DWORD style = Settings.fullscreen ? WS_POPUP : WS_OVERLAPPEDWINDOW;
    DWORD exStyle = Settings.fullscreen ? WS_EX_APPWINDOW : WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    // Grows the wanted drawing area by the frame. With borders of 8 pixels, 0 to 800 becomes -8 to
    // 808, so the window is made 816 wide and 800 stay for drawing.
    AdjustWindowRectEx(&rectangle, style, FALSE, exStyle);
    hWnd = CreateWindowExA(exStyle, className, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                           0, 0, rectangle.right - rectangle.left,
                           rectangle.bottom - rectangle.top, nullptr, nullptr, hInstance,
                           nullptr);
    // Even without a window the cursor, the display mode and the window class have to be restored.
    if (!hWnd) return failWith("Chyba pri tvorbe okna.");
    DragAcceptFiles(hWnd, TRUE);  // files dropped on the window are opened
    if (!pixelFormatComplete) completePixelFormat(colorBits);
    if (!createRenderingContext()) return false;
    ShowWindow(hWnd, SW_SHOW);
    SetForegroundWindow(hWnd);
    SetFocus(hWnd);
    return createScene(options, files);
}

// Undoes createGlWindow in reverse and skips handles that are null, so it also works on a partly
// built window.
void killGlWindow() {
    ShowCursor(TRUE);
    if (Settings.fullscreen) ChangeDisplaySettingsA(nullptr, 0);
    if (hRC) {
        // The context is detached from the thread before it is deleted.
        if (!wglMakeCurrent(nullptr, nullptr))
            MessageBoxA(nullptr, "DC a RC chyba.", errorCaption, MB_ICONINFORMATION);
        if (!wglDeleteContext(hRC))
            MessageBoxA(nullptr, "Chyba: Delete Rendering Context.", errorCaption,
                        MB_ICONINFORMATION);
        hRC = nullptr;
    }
    if (hDC) {
        // Needs hWnd, so it comes before the window is destroyed.
        if (!ReleaseDC(hWnd, hDC))
            MessageBoxA(nullptr, "Chyba: Uvolnenia Device Context.", errorCaption,
                        MB_ICONINFORMATION);
        hDC = nullptr;
    }
    if (hWnd) {
        if (!DestroyWindow(hWnd))
            MessageBoxA(nullptr, "Chyba: hWnd.", errorCaption, MB_ICONINFORMATION);
        hWnd = nullptr;
    }
    // A class can be unregistered only after its last window is gone, and the next createGlWindow
    // registers the same name again.
    if (!UnregisterClassA(className, hInstance)) {
        MessageBoxA(nullptr, "Nejde odregistrovat okno.", errorCaption, MB_ICONINFORMATION);
        hInstance = nullptr;
    }
}
