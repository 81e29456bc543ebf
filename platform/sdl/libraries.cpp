// SDL2 and Xlib are opened when the backend first calls them, not when the program starts: a
// run that makes no window (a picture, a contact sheet) then starts without them and the forty
// libraries they bring. Each function the backend calls is defined here and forwards to the
// library's own, looked up once. A library that cannot be opened ends the program with a line
// on standard error: no window can be made without it.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <SDL_syswm.h>
// X11's headers define macros (None, Status, ...) that clash with other headers: they go last.
#include <X11/Xlib.h>

namespace {

// Supplies the SDL and Xlib functions under their own names, so callers use the normal headers and
// notice no difference. The first call of a forwarder asks its library's lookup function for the
// real address, which opens the library if no earlier forwarder has; later calls jump through the
// saved pointer. Failure at either step ends the process, so no caller ever gets a null pointer.
// Nothing closes the libraries, which keeps the saved pointers valid.
void* openLibrary(const char* name) {
    // RTLD_NOW resolves the library's undefined functions here, so a broken dependency fails at
    // this point and not in the middle of a later call. RTLD_LOCAL keeps its symbols out of the
    // lookup of libraries loaded afterwards.
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library) return library;
    // dlerror describes the latest failure, so it has to be read before another dl call replaces
    // the text.
    std::fprintf(stderr, "vertiko: cannot open %s, which windows need: %s\n", name, dlerror());
    std::exit(1);
}

void* functionOf(void* library, const char* libraryName, const char* name) {
    // The search covers the given library and its dependencies, not the program, so it finds the
    // real function and not the forwarder of the same name. A missing function shows up only when
    // it is first called, not when the library opens.
    void* function = dlsym(library, name);
    if (function) return function;
    std::fprintf(stderr, "vertiko: %s has no %s\n", libraryName, name);
    std::exit(1);
}

// These are the run-time names with the ABI number, which exist without the development packages.
const char* const sdlName = "libSDL2-2.0.so.0";
const char* const x11Name = "libX11.so.6";

void* sdlFunction(const char* name) {
    // A static local is initialised once, even when threads race to it, so all SDL forwarders
    // share one handle.
    static void* const library = openLibrary(sdlName);
    return functionOf(library, sdlName, name);
}

void* x11Function(const char* name) {
    // If SDL has already loaded this library, dlopen returns that same copy, so a Display taken
    // from SDL can be passed to these functions.
    static void* const library = openLibrary(x11Name);
    return functionOf(library, x11Name, name);
}

}  // namespace

// The parentheses around parameters and arguments keep their commas inside one macro argument. For
// SDL_ShowCursor, the body looks up "SDL_ShowCursor" and returns real(toggle).
#define FORWARD(lookup, Result, name, parameters, arguments)                                \
    extern "C" Result name parameters {                                                      \
        static const auto real = reinterpret_cast<decltype(&name)>(lookup(#name));           \
        return real arguments;                                                               \
    }
// SDLCALL, SDL's calling convention, must stand between the result type and the name, so it
// travels as part of Result.
#define SDL_FORWARD(Result, name, parameters, arguments) \
    FORWARD(sdlFunction, Result SDLCALL, name, parameters, arguments)
#define X11_FORWARD(Result, name, parameters, arguments) \
    FORWARD(x11Function, Result, name, parameters, arguments)

// A newly used function needs its own entry, as the headers only declare it. The order is free,
// and functions without parameters take (void) and ().
SDL_FORWARD(int, SDL_Init, (Uint32 flags), (flags))
SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), ())
SDL_FORWARD(void, SDL_free, (void* memory), (memory))

SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h,
            Uint32 flags), (title, x, y, w, h, flags))
SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window* window), (window))
SDL_FORWARD(void, SDL_ShowWindow, (SDL_Window* window), (window))
SDL_FORWARD(void, SDL_HideWindow, (SDL_Window* window), (window))
SDL_FORWARD(void, SDL_RaiseWindow, (SDL_Window* window), (window))
SDL_FORWARD(Uint32, SDL_GetWindowFlags, (SDL_Window* window), (window))
SDL_FORWARD(Uint32, SDL_GetWindowID, (SDL_Window* window), (window))
SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window* window, int* w, int* h), (window, w, h))
SDL_FORWARD(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window* window, SDL_SysWMinfo* info),
            (window, info))
SDL_FORWARD(void, SDL_SetWindowTitle, (SDL_Window* window, const char* title), (window, title))
SDL_FORWARD(void, SDL_SetWindowIcon, (SDL_Window* window, SDL_Surface* icon), (window, icon))
SDL_FORWARD(int, SDL_SetWindowFullscreen, (SDL_Window* window, Uint32 flags), (window, flags))
SDL_FORWARD(int, SDL_SetWindowDisplayMode, (SDL_Window* window, const SDL_DisplayMode* mode),
            (window, mode))

SDL_FORWARD(int, SDL_GetNumDisplayModes, (int displayIndex), (displayIndex))
SDL_FORWARD(int, SDL_GetDisplayMode, (int displayIndex, int modeIndex, SDL_DisplayMode* mode),
            (displayIndex, modeIndex, mode))
SDL_FORWARD(int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode* mode),
            (displayIndex, mode))

SDL_FORWARD(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window* window), (window))
SDL_FORWARD(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
SDL_FORWARD(SDL_GLContext, SDL_GL_GetCurrentContext, (void), ())
SDL_FORWARD(SDL_Window*, SDL_GL_GetCurrentWindow, (void), ())
SDL_FORWARD(int, SDL_GL_MakeCurrent, (SDL_Window* window, SDL_GLContext context),
            (window, context))
SDL_FORWARD(void, SDL_GL_ResetAttributes, (void), ())
SDL_FORWARD(int, SDL_GL_SetAttribute, (SDL_GLattr attribute, int value), (attribute, value))
SDL_FORWARD(int, SDL_GL_SetSwapInterval, (int interval), (interval))
SDL_FORWARD(void, SDL_GL_SwapWindow, (SDL_Window* window), (window))

SDL_FORWARD(int, SDL_PollEvent, (SDL_Event* event), (event))
SDL_FORWARD(Uint8, SDL_EventState, (Uint32 type, int state), (type, state))
SDL_FORWARD(const Uint8*, SDL_GetKeyboardState, (int* numberOfKeys), (numberOfKeys))
SDL_FORWARD(SDL_Keymod, SDL_GetModState, (void), ())
SDL_FORWARD(SDL_Keycode, SDL_GetKeyFromScancode, (SDL_Scancode scancode), (scancode))
SDL_FORWARD(Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))
SDL_FORWARD(Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))
SDL_FORWARD(int, SDL_WarpMouseGlobal, (int x, int y), (x, y))
SDL_FORWARD(int, SDL_ShowCursor, (int toggle), (toggle))

SDL_FORWARD(Uint64, SDL_GetPerformanceCounter, (void), ())
SDL_FORWARD(Uint64, SDL_GetPerformanceFrequency, (void), ())
SDL_FORWARD(Uint64, SDL_GetTicks64, (void), ())

SDL_FORWARD(int, SDL_ShowMessageBox, (const SDL_MessageBoxData* data, int* buttonId),
            (data, buttonId))
SDL_FORWARD(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom, (void* pixels, int width,
            int height, int depth, int pitch, Uint32 format),
            (pixels, width, height, depth, pitch, format))
SDL_FORWARD(void, SDL_FreeSurface, (SDL_Surface* surface), (surface))

X11_FORWARD(KeyCode, XKeysymToKeycode, (Display* display, KeySym keysym), (display, keysym))
X11_FORWARD(int, XQueryKeymap, (Display* display, char keys[32]), (display, keys))
X11_FORWARD(Bool, XQueryPointer, (Display* display, Window window, Window* root, Window* child,
            int* rootX, int* rootY, int* windowX, int* windowY, unsigned int* mask),
            (display, window, root, child, rootX, rootY, windowX, windowY, mask))
