// Pictures without a window on Windows: a DIB section selected into a memory DC, with a pixel
// format that draws to a bitmap, and a WGL context on it. It needs no display and works on
// every Windows (there it is the system's software renderer, OpenGL 1.1: nothing newer is
// used on this path).
#include "platform/headless/headless_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/rasteriser_threads.h"
#include "platform/win32.h"

namespace headless {
namespace {

// A context's surface: the memory DC and the bitmap selected into it.
struct Bitmap {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the DC came with, put back before the DC is deleted; null until ours is selected.
    HGDIOBJ previous = nullptr;
};

// Shared by every surface: createBitmap overwrites it with what the latest pixel format offers,
// and alphaBits reads it. It is 0 until a first bitmap has its format.
int& alphaBitsSeen() {
    static int bits = 0;
    return bits;
}

// GetLastError is read here, so this has to run before any cleanup call that could replace the
// code.
std::string failure(const std::string& what) {
    return what + " (Windows error " + std::to_string(GetLastError()) + ")";
}

// Takes a half-built surface too, since each handle may still be null. The order matters: GDI does
// not delete a bitmap while it is selected into a DC, so the previous one goes back first.
void destroyBitmap(Bitmap* surface) {
    if (surface == nullptr) return;
    if (surface->dc != nullptr) {
        if (surface->previous != nullptr) SelectObject(surface->dc, surface->previous);
        DeleteDC(surface->dc);
    }
    if (surface->bitmap != nullptr) DeleteObject(surface->bitmap);
    delete surface;
}

PIXELFORMATDESCRIPTOR bitmapFormat() {
    PIXELFORMATDESCRIPTOR descriptor = {};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    // Without PFD_DOUBLEBUFFER a single buffer is asked for, so drawing lands in the bitmap with
    // no swap.
    descriptor.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cAlphaBits = 8;
    descriptor.cDepthBits = 16;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

// A width x height 32-bit DIB section in a memory DC of its own, its pixel format set.
Bitmap* createBitmap(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "a picture needs a positive size, not " + std::to_string(width) + " x " +
                std::to_string(height);
        return nullptr;
    }
    Bitmap* surface = new Bitmap;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height makes the rows run from the bottom up, as OpenGL's do.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    surface->dc = CreateCompatibleDC(nullptr);
    if (surface->dc != nullptr)
        surface->bitmap = CreateDIBSection(surface->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (surface->bitmap == nullptr) {
        error = failure("cannot create a " + std::to_string(width) + " x " +
                        std::to_string(height) + " bitmap");
        destroyBitmap(surface);
        return nullptr;
    }
    // The bitmap is selected before the format is chosen, because the format has to suit the
    // surface the DC draws on.
    surface->previous = SelectObject(surface->dc, surface->bitmap);
    PIXELFORMATDESCRIPTOR descriptor = bitmapFormat();
    int format = ChoosePixelFormat(surface->dc, &descriptor);
    if (format == 0 || !SetPixelFormat(surface->dc, format, &descriptor)) {
        error = failure("no OpenGL pixel format draws to a bitmap");
        destroyBitmap(surface);
        return nullptr;
    }
    // ChoosePixelFormat returns the nearest match, which may have fewer alpha bits than the 8
    // asked for, so the chosen format is read back.
    PIXELFORMATDESCRIPTOR chosen = {};
    DescribePixelFormat(surface->dc, format, sizeof chosen, &chosen);
    alphaBitsSeen() = chosen.cAlphaBits;
    return surface;
}

Bitmap* bitmapOf(void* surface) { return static_cast<Bitmap*>(surface); }

}  // namespace

PbufferContext::~PbufferContext() { destroy(); }

// Whatever the object held is gone even when this fails. The new handles stay in locals until
// every step has succeeded, so a failure leaves the object empty. The context is not made current
// here.
bool PbufferContext::create(int width, int height, std::string& error,
                            const PbufferContext* sharingObjectsOf) {
    destroy();
    Bitmap* newSurface = createBitmap(width, height, error);
    if (newSurface == nullptr) return false;
    HGLRC newContext = wglCreateContext(newSurface->dc);
    if (newContext == nullptr) {
        error = failure("cannot create an OpenGL context on a bitmap");
        destroyBitmap(newSurface);
        return false;
    }
    // Sharing comes straight after creation, as wglShareLists wants a new context that has no
    // objects of its own yet.
    if (sharingObjectsOf != nullptr && sharingObjectsOf->context != nullptr &&
        !wglShareLists(static_cast<HGLRC>(sharingObjectsOf->context), newContext)) {
        error = failure("cannot share the textures of another context");
        wglDeleteContext(newContext);
        destroyBitmap(newSurface);
        return false;
    }
    context = newContext;
    surface = newSurface;
    surfaceWidth = width;
    surfaceHeight = height;
    return true;
}

bool PbufferContext::makeCurrent(std::string& error) {
    if (!context) {
        error = "no picture context to make current";
        return false;
    }
    if (!wglMakeCurrent(bitmapOf(surface)->dc, static_cast<HGLRC>(context))) {
        error = failure("cannot make the picture context current");
        return false;
    }
    return true;
}

bool PbufferContext::isCurrent() const {
    // The test of context matters: with none here and none current, two nulls would compare equal.
    return context && wglGetCurrentContext() == static_cast<HGLRC>(context);
}

// Keeps the context, and with it its textures and other objects, and changes only the bitmap under
// it. The old picture is not copied. On failure the old surface and size stay in use.
bool PbufferContext::resize(int width, int height, std::string& error) {
    if (!context) {
        error = "no picture context to resize";
        return false;
    }
    Bitmap* newSurface = createBitmap(width, height, error);
    if (newSurface == nullptr) return false;
    // A current context moves to the new DC before the old one is destroyed; one that is not
    // current gets the new DC at its next makeCurrent. Both DCs ask for the same format, which WGL
    // requires of a context's DCs.
    if (isCurrent() && !wglMakeCurrent(newSurface->dc, static_cast<HGLRC>(context))) {
        error = failure("cannot make the resized picture context current");
        destroyBitmap(newSurface);
        return false;
    }
    destroyBitmap(bitmapOf(surface));
    surface = newSurface;
    surfaceWidth = width;
    surfaceHeight = height;
    return true;
}

// A second call finds context null and does nothing. The context is released first so that this
// thread no longer draws on the DC about to be deleted.
void PbufferContext::destroy() {
    if (!context) return;
    if (isCurrent()) releaseCurrent();
    wglDeleteContext(static_cast<HGLRC>(context));
    destroyBitmap(bitmapOf(surface));
    context = nullptr;
    surface = nullptr;
    surfaceWidth = surfaceHeight = 0;
}

void releaseCurrent() { wglMakeCurrent(nullptr, nullptr); }

// The size comes from the bitmap in the current DC, so no PbufferContext is needed. On false,
// width and height are left as they were.
bool currentSurfaceSize(int& width, int& height) {
    HDC dc = wglGetCurrentDC();
    if (dc == nullptr) return false;
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    BITMAP facts = {};
    if (bitmap == nullptr || GetObject(bitmap, sizeof facts, &facts) == 0 || facts.bmWidth <= 0 ||
        facts.bmHeight <= 0)
        return false;
    width = facts.bmWidth;
    height = facts.bmHeight;
    return true;
}

bool readCurrentPixels(int& width, int& height, std::vector<unsigned char>& rgb) {
    if (!currentSurfaceSize(width, height)) return false;
    // Multiplied as size_t, since 30000 x 30000 x 3 would overflow an int.
    rgb.assign(size_t(width) * size_t(height) * 3, 0);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // Rows are packed without padding to fit rgb. At 5 x 2 it holds 30 bytes, but an alignment of
    // 4 would start the second row at byte 16 and end at 31. The caller's alignment is put back
    // afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return true;
}

// The software rasteriser Wine hands bitmaps to reads its thread count from the environment;
// Windows' own draws on one thread.
void limitRasteriserThreads(unsigned threads) {
    char current[16] = "";
    // The result is the length without the final null when the value fits, the size needed with it
    // when it does not (16 characters give 17), and 0 when the variable is unset or empty.
    DWORD length = GetEnvironmentVariableA("LP_NUM_THREADS", current, sizeof current);
    if (length >= sizeof current) return;  // longer than any count this program sets: the user's
    const std::string count = platform::rasteriserThreadsToSet(threads, length > 0 ? current : nullptr);
    // An empty count leaves the environment as it is.
    if (!count.empty()) SetEnvironmentVariableA("LP_NUM_THREADS", count.c_str());
}

// Windows has no fork: each worker is a program of its own, which loads what it draws with.
void startLoadingDriverLibraries() {}
void awaitDriverLibraries() {}

int alphaBits() { return alphaBitsSeen(); }

}  // namespace headless
