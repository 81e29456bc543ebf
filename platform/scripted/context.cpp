// Device contexts, pixel formats and OpenGL contexts on Mesa's off-screen rasteriser.
#include <GL/osmesa.h>

#include <cstdio>

#include "platform/scripted/state.h"

using namespace scripted::detail;

namespace {

OSMesaContext createMesaContext() {
    return OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
}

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

void releaseContexts() {
    State& s = state();
    if (s.current) OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    for (Context& c : s.contexts) OSMesaDestroyContext(static_cast<OSMesaContext>(c.mesa));
    s.contexts.clear();
    s.current = nullptr;
}

}  // namespace detail

unsigned Frame::rgbAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
    return unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
}

Frame readFrame() {
    Frame f;
    GLint viewport[4] = {0, 0, 0, 0};
    GLint width = 0, height = 0;
    OSMesaGetIntegerv(OSMESA_WIDTH, &width);
    OSMesaGetIntegerv(OSMESA_HEIGHT, &height);
    (void)viewport;
    if (width <= 0 || height <= 0) return f;
    f.width = width;
    f.height = height;
    f.rgb.resize(size_t(width) * height * 3);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return f;
}

bool saveFrame(const Frame& frame, const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", frame.width, frame.height);
    for (int y = frame.height - 1; y >= 0; --y)
        std::fwrite(&frame.rgb[size_t(y) * frame.width * 3], 1, size_t(frame.width) * 3, out);
    return std::fclose(out) == 0;
}

const Frame& presentedFrame() { return detail::state().presented; }

int swapCount() { return detail::state().swaps; }

GlContext::GlContext(int width, int height) : buffer(size_t(width) * height * 4) {
    OSMesaContext mesa = createMesaContext();
    if (mesa && OSMesaMakeCurrent(mesa, buffer.data(), GL_UNSIGNED_BYTE, width, height)) {
        context = mesa;
    } else if (mesa) {
        OSMesaDestroyContext(mesa);
    }
}

GlContext::~GlContext() {
    if (!context) return;
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(static_cast<OSMesaContext>(context));
}

}  // namespace scripted

HDC WINAPI GetDC(HWND window) {
    log("GetDC");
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
    return 1;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
    log("SetPixelFormat(" + std::to_string(format) + ")");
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
    if (s.current) s.presented = scripted::readFrame();
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
    State& s = state();
    log("wglCreateContext");
    Window* w = findWindow(windowOf(dc));
    if (shouldFail("wglCreateContext") || !w || !w->pixelFormatSet) return nullptr;
    OSMesaContext mesa = createMesaContext();
    if (!mesa) return nullptr;
    int width = w->clientWidth > 0 ? w->clientWidth : 1;
    int height = w->clientHeight > 0 ? w->clientHeight : 1;
    HGLRC handle = reinterpret_cast<HGLRC>(uintptr_t(0x20000 + 0x100 * s.nextHandle++));
    s.contexts.push_back(Context{handle, mesa, width, height,
                                 std::vector<unsigned char>(size_t(width) * height * 4)});
    return handle;
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    State& s = state();
    if (!context) {
        log("wglMakeCurrent(NULL)");
        if (shouldFail("wglMakeCurrent(NULL)")) return FALSE;
        if (s.current) OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        s.current = nullptr;
        return TRUE;
    }
    log("wglMakeCurrent");
    Context* c = findContext(context);
    if (shouldFail("wglMakeCurrent") || !c || !findWindow(windowOf(dc))) return FALSE;
    if (!OSMesaMakeCurrent(static_cast<OSMesaContext>(c->mesa), c->buffer.data(),
                           GL_UNSIGNED_BYTE, c->width, c->height))
        return FALSE;
    s.current = context;
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
    State& s = state();
    log("wglDeleteContext");
    if (shouldFail("wglDeleteContext")) return FALSE;
    for (size_t i = 0; i < s.contexts.size(); ++i) {
        if (s.contexts[i].handle != context) continue;
        if (s.current == context) {
            OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
            s.current = nullptr;
        }
        OSMesaDestroyContext(static_cast<OSMesaContext>(s.contexts[i].mesa));
        s.contexts.erase(s.contexts.begin() + long(i));
        return TRUE;
    }
    return FALSE;
}
