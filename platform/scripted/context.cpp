// Device contexts, pixel formats and OpenGL contexts, each context headless with a pbuffer of
// the window's client size.
#include <cstdio>

#include "platform/scripted/state.h"

using namespace scripted::detail;

namespace {

// Finds the entry for a handle, or null. The pointer points into the contexts vector, so it holds
// only until a context is added or erased.
Context* findContext(HGLRC handle) {
    for (Context& c : state().contexts)
        if (c.handle == handle) return &c;
    return nullptr;
}

}  // namespace

namespace scripted {
namespace detail {

HDC dcOf(HWND window) { return reinterpret_cast<HDC>(window); }
HWND windowOf(HDC dc) { return reinterpret_cast<HWND>(dc); }

// Unbinds the current context before clearing the vector, because clearing it destroys the
// PbufferContext that each entry owns.
void releaseContexts() {
    State& s = state();
    if (s.current) headless::releaseCurrent();
    s.contexts.clear();
    s.current = nullptr;
}

}  // namespace detail

unsigned Frame::rgbAt(int x, int y) const {
    // Coordinates outside the frame read as black, and so does every pixel of an empty frame,
    // instead of indexing past rgb.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Rows follow each other without padding, three bytes a pixel: in a frame 4 wide, pixel (1, 2)
    // starts at byte (2 * 4 + 1) * 3 = 27.
    const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
    return unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
}

Frame readFrame() {
    Frame f;
    // A failed read returns a new 0 by 0 frame, not whatever the read left in f.
    if (!headless::readCurrentPixels(f.width, f.height, f.rgb)) return Frame();
    return f;
}

bool saveFrame(const Frame& frame, const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", frame.width, frame.height);
    // A PPM starts with the top row and a Frame with the bottom one, so the rows go out last to
    // first.
    for (int y = frame.height - 1; y >= 0; --y)
        std::fwrite(&frame.rgb[size_t(y) * frame.width * 3], 1, size_t(frame.width) * 3, out);
    // Buffered bytes may reach the disk only at the close, so a failure there makes the result
    // false.
    return std::fclose(out) == 0;
}

const Frame& presentedFrame() { return detail::state().presented; }

int swapCount() { return detail::state().swaps; }

GlContext::GlContext(int width, int height) {
    std::string error;
    // The context is made current only if it could be created. Either failure leaves its reason in
    // error and ends in destroy().
    if (!gl.create(width, height, error) || !gl.makeCurrent(error)) {
        std::fprintf(stderr, "scripted: no GL context: %s\n", error.c_str());
        gl.destroy();
    }
}

}  // namespace scripted

HDC WINAPI GetDC(HWND window) {
    log("GetDC");
    // shouldFail stands first so that the call is counted and its actions run even when the window
    // is unknown.
    if (shouldFail("GetDC") || !findWindow(window)) return nullptr;
    return dcOf(window);
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    log("ReleaseDC");
    if (shouldFail("ReleaseDC") || dcOf(window) != dc) return 0;
    return 1;
}

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR*) {
    log("ChoosePixelFormat");
    if (shouldFail("ChoosePixelFormat") || !findWindow(windowOf(dc))) return 0;
    // There is one format, number 1, and SetPixelFormat refuses any other.
    return 1;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
    log("SetPixelFormat(" + std::to_string(format) + ")");
    // Recorded before the checks, so lastPixelFormat() also shows a request that was refused.
    state().lastFormat = *descriptor;
    Window* w = findWindow(windowOf(dc));
    if (shouldFail("SetPixelFormat") || !w || format != 1) return FALSE;
    w->pixelFormatSet = true;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC) {
    State& s = state();
    log("SwapBuffers");
    ++s.swaps;
    // The pixels are copied at the swap, so later drawing does not change the presented frame.
    // Without a current context the swap is counted but the previous frame stays.
    if (s.current) s.presented = scripted::readFrame();
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
    State& s = state();
    log("wglCreateContext");
    Window* w = findWindow(windowOf(dc));
    if (shouldFail("wglCreateContext") || !w || !w->pixelFormatSet) return nullptr;
    // A client area with no width or height still gets a pbuffer of at least one pixel.
    int width = w->clientWidth > 0 ? w->clientWidth : 1;
    int height = w->clientHeight > 0 ? w->clientHeight : 1;
    auto gl = std::make_unique<headless::PbufferContext>();
    std::string error;
    if (!gl->create(width, height, error)) {
        std::fprintf(stderr, "scripted: no GL context: %s\n", error.c_str());
        return nullptr;
    }
    // The handle is a made-up number. The counter is shared with windows: if the first window
    // takes 1 (0x10100), the first context takes 2 and becomes 0x20200.
    HGLRC handle = reinterpret_cast<HGLRC>(uintptr_t(0x20000 + 0x100 * s.nextHandle++));
    s.contexts.push_back(Context{handle, std::move(gl)});
    return handle;
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    State& s = state();
    if (!context) {
        // Releasing has its own name in the log and for failCall, so a test can fail it without
        // failing the binding form.
        log("wglMakeCurrent(NULL)");
        if (shouldFail("wglMakeCurrent(NULL)")) return FALSE;
        if (s.current) headless::releaseCurrent();
        s.current = nullptr;
        return TRUE;
    }
    log("wglMakeCurrent");
    Context* c = findContext(context);
    // Every refusal comes before s.current is assigned, so a failed call leaves the recorded
    // context as it was.
    if (shouldFail("wglMakeCurrent") || !c || !findWindow(windowOf(dc))) return FALSE;
    std::string error;
    if (!c->gl->makeCurrent(error)) {
        std::fprintf(stderr, "scripted: %s\n", error.c_str());
        return FALSE;
    }
    s.current = context;
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
    State& s = state();
    log("wglDeleteContext");
    if (shouldFail("wglDeleteContext")) return FALSE;
    for (size_t i = 0; i < s.contexts.size(); ++i) {
        if (s.contexts[i].handle != context) continue;
        // SwapBuffers and releaseContexts take a non-null current as a sign that a context is
        // bound, so it must not keep a deleted handle.
        if (s.current == context) s.current = nullptr;
        s.contexts.erase(s.contexts.begin() + long(i));
        return TRUE;
    }
    return FALSE;
}
