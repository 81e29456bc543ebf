// Device contexts, the pixel format and the OpenGL rendering context.
#include <algorithm>

#include "platform/sdl/state.h"
#include "platform/sdl/translate.h"

namespace sdlbackend {

namespace {

const DWORD WS_THICKFRAME_STYLE = 0x00040000u;

// Gives null for a null dc or one whose low bit is clear, since windowOf rejects both and
// findWindow finds nothing for null.
Window* windowOfDc(HDC dc) { return findWindow(windowOf(dc)); }

// The result points into the contexts vector, so it holds only until a context is added or erased.
Context* findContext(HGLRC handle) {
    for (Context& context : state().contexts)
        if (reinterpret_cast<HGLRC>(context.sdl) == handle) return &context;
    return nullptr;
}

// SDL keeps these attributes globally and reads them when a window or context is made, so they
// must be set before SDL_CreateWindow; the reset drops what an earlier window asked for.
void setGlAttributes(const PIXELFORMATDESCRIPTOR& descriptor) {
    SDL_GL_ResetAttributes();
    ColourSizes colour = colourSizesOf(descriptor.cColorBits);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, colour.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, colour.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, colour.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, descriptor.cAlphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, descriptor.cDepthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, descriptor.cStencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (descriptor.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// WS_POPUP is tested first, so a style with both bits gives a borderless window that is not
// resizable. Full screen needs both a popup and an active display change.
Uint32 windowFlagsOf(const Window& window) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (window.style & WS_POPUP) {
        flags |= SDL_WINDOW_BORDERLESS;
        if (state().displayChange.active) flags |= SDL_WINDOW_FULLSCREEN;
    } else if (window.style & WS_THICKFRAME_STYLE) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    return flags;
}

// X11 fixes a window's visual when it is made, so the SDL window is made here, once the pixel
// format is known, rather than in CreateWindowExA.
bool makeSdlWindow(Window& window, const PIXELFORMATDESCRIPTOR& descriptor) {
    setGlAttributes(descriptor);
    Uint32 flags = windowFlagsOf(window);
    // A client area of 0 by 0 becomes 1 by 1 here, while the record keeps its own size.
    window.sdl = SDL_CreateWindow(window.title.c_str(), 0, 0, std::max(window.clientWidth, 1),
                                  std::max(window.clientHeight, 1), flags);
    if (window.sdl == nullptr) return false;
    if (flags & SDL_WINDOW_FULLSCREEN)
        SDL_SetWindowDisplayMode(window.sdl, &state().displayChange.mode);
    applyIcon(window.sdl, window.icon);
    // Needs window.sdl, through which the real key state is read; keys reported down but no longer
    // held get their release messages posted to this window.
    releaseInputsNoLongerHeld(window);
    return true;
}

}  // namespace

}  // namespace sdlbackend

using namespace sdlbackend;

// Nothing is allocated: the dc is the window's handle with the low bit set, so 4 would give 5.
HDC WINAPI GetDC(HWND window) { return findWindow(window) != nullptr ? dcOf(window) : nullptr; }

int WINAPI ReleaseDC(HWND window, HDC dc) {
    return findWindow(window) != nullptr && windowOf(dc) == window ? 1 : 0;
}

// There is a single format, number 1; 0 means failure, as when the descriptor does not ask for
// OpenGL.
int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (windowOfDc(dc) == nullptr || descriptor == nullptr) return 0;
    return (descriptor->dwFlags & PFD_SUPPORT_OPENGL) ? 1 : 0;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
    Window* window = windowOfDc(dc);
    if (window == nullptr || format != 1 || descriptor == nullptr) return FALSE;
    if (window->sdl != nullptr) return TRUE;  // already set, to the only format there is
    return makeSdlWindow(*window, *descriptor) ? TRUE : FALSE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    Window* window = windowOfDc(dc);
    if (window == nullptr || window->sdl == nullptr) return FALSE;
    SDL_GL_SwapWindow(window->sdl);
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
    Window* window = windowOfDc(dc);
    if (window == nullptr || window->sdl == nullptr) return nullptr;
    // SDL makes a new context current; WGL does not, so the previous binding comes back.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    // Both halves of the binding are read before the new context replaces them.
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(window->sdl);
    // With no previous context the window is passed as null too, which leaves nothing current.
    // This runs even when creation failed.
    SDL_GL_MakeCurrent(previous != nullptr ? previousWindow : nullptr, previous);
    if (context == nullptr) return nullptr;
    state().contexts.push_back(Context{context, false});
    return reinterpret_cast<HGLRC>(context);
}

// A failed call leaves the recorded current context as it was; a null handle unbinds whatever the
// dc is.
BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC handle) {
    State& s = state();
    if (handle == nullptr) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        s.current = nullptr;
        return TRUE;
    }
    Window* window = windowOfDc(dc);
    Context* context = findContext(handle);
    if (window == nullptr || window->sdl == nullptr || context == nullptr) return FALSE;
    if (SDL_GL_MakeCurrent(window->sdl, context->sdl) != 0) return FALSE;
    s.current = handle;
    // The swap interval applies to the current context, so it can be set only after the binding
    // succeeds, and once for each context.
    if (!context->swapIntervalSet) {
        context->swapIntervalSet = true;
        SDL_GL_SetSwapInterval(0);  // no frame cap; unsupported on some servers, which is fine
    }
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC handle) {
    State& s = state();
    Context* context = findContext(handle);
    if (context == nullptr) return FALSE;
    // A context that is current is unbound first, so neither SDL nor the state goes on naming a
    // deleted one.
    if (s.current == handle) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        s.current = nullptr;
    }
    SDL_GL_DeleteContext(context->sdl);
    // The pointer's distance from the start of the vector is its index: the third record gives 2.
    // The pointer is not valid after the erase.
    s.contexts.erase(s.contexts.begin() + (context - s.contexts.data()));
    return TRUE;
}
