// EGL on Mesa's surfaceless platform: one display for the process, a pbuffer per context.
#include "platform/headless/headless_gl.h"

#include <dlfcn.h>
#include <link.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/rasteriser_threads.h"

namespace headless {
namespace {

// Opened with the first context and kept until the process ends: eglTerminate would unload
// Mesa's driver, and what the driver leaves allocated could no longer be told from our leaks.
struct SharedDisplay {
    // EGL_NO_DISPLAY here means that nothing is set up yet; openDisplay and alphaBits both test
    // for it. It changes once, when openDisplay has succeeded in full.
    EGLDisplay display = EGL_NO_DISPLAY;
    // Meaningful only once display is set. Contexts and pbuffers are all made with this one
    // config, which is what lets resize bind a new pbuffer to an existing context.
    EGLConfig config = nullptr;
};

// Created on first use and reached without a lock.
SharedDisplay& shared() {
    static SharedDisplay instance;
    return instance;
}

// eglGetError reports the calling thread's last EGL call and then resets it, so this has to run
// before any other EGL call. With code 0x3003 the text ends in "(EGL error 0x3003)".
std::string eglFailure(const std::string& what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", unsigned(eglGetError()));
    return what + " (EGL error " + code + ")";
}

// create asks this before it opens the display, so a bad size costs no EGL setup; createPbuffer
// asks again because resize comes to it directly.
bool positiveSize(int width, int height, std::string& error) {
    if (width > 0 && height > 0) return true;
    error = "a pbuffer needs a positive size, not " + std::to_string(width) + " x " +
            std::to_string(height);
    return false;
}

// Matches whole space-separated names only: a plain strstr would find "EGL_EXT_platform" inside
// "EGL_EXT_platform_base". The character before a match is read only when the match is not at the
// start of the list.
bool hasExtension(const char* list, const char* name) {
    size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        bool startsToken = at == list || at[-1] == ' ';
        bool endsToken = at[length] == ' ' || at[length] == '\0';
        if (startsToken && endsToken) return true;
    }
    return false;
}

// A failed query leaves 0, which the colour and depth tests in chooseConfig then reject.
EGLint attribute(EGLDisplay display, EGLConfig config, EGLint name) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

// The first config offered may have 10-bit channels, which shifts every pixel read back as
// bytes; so only an exact 8-bit RGB, 16-bit depth config is taken, best with 8 bits of alpha
// and no stencil.
bool chooseConfig(EGLDisplay display, EGLConfig& chosen) {
    // EGL treats these sizes as minimums, so deeper channels and depth buffers also pass; the loop
    // below does the exact comparison.
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                             EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLint count = 0;
    // The first call only counts the matches; the second fills the array and sets count to the
    // number actually written.
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0) return false;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (!eglChooseConfig(display, wanted, configs.data(), count, &count)) return false;
    int bestScore = -1;
    for (int i = 0; i < count; ++i) {
        EGLConfig c = configs[size_t(i)];
        if (attribute(display, c, EGL_RED_SIZE) != 8 || attribute(display, c, EGL_GREEN_SIZE) != 8 ||
            attribute(display, c, EGL_BLUE_SIZE) != 8 || attribute(display, c, EGL_DEPTH_SIZE) != 16)
            continue;
        // Alpha weighs more than the missing stencil: 8-bit alpha with a stencil scores 2 and
        // beats no alpha without one, which scores 1. Starting from -1 lets a config scoring 0
        // still be taken, and the strict comparison keeps the first of equals.
        int score = (attribute(display, c, EGL_ALPHA_SIZE) == 8 ? 2 : 0) +
                    (attribute(display, c, EGL_STENCIL_SIZE) == 0 ? 1 : 0);
        if (score > bestScore) {
            bestScore = score;
            chosen = c;
        }
    }
    return bestScore >= 0;
}

// Client extensions are queried without a display, and the result is null where EGL does not
// support that query; hence the null test before the search.
EGLDisplay surfacelessDisplay(std::string& error) {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions || !hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless; Mesa's EGL, "
                "libegl-mesa0, is needed)";
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                            nullptr);
    if (display == EGL_NO_DISPLAY) error = eglFailure("no EGL display on the surfaceless platform");
    return display;
}

// Does its work once; later calls return at once. The shared fields are written only after both
// initialisation and the choice of config succeed, so a failed attempt leaves them unset and the
// next create tries again.
bool openDisplay(std::string& error) {
    SharedDisplay& s = shared();
    if (s.display != EGL_NO_DISPLAY) return true;
    EGLDisplay display = surfacelessDisplay(error);
    if (display == EGL_NO_DISPLAY) return false;
    if (!eglInitialize(display, nullptr, nullptr)) {
        error = eglFailure("cannot initialise EGL on the surfaceless platform");
        return false;
    }
    EGLConfig config = nullptr;
    if (!chooseConfig(display, config)) {
        error = "EGL offers no pbuffer config for desktop OpenGL with 8-bit RGB and a 16-bit depth "
                "buffer";
        // No context exists on this display yet, so ending it here takes nothing away from anyone.
        eglTerminate(display);
        return false;
    }
    s.display = display;
    s.config = config;
    return true;
}

// Uses the shared display and config, so openDisplay must have succeeded before; create calls it,
// and resize relies on the context that create made.
EGLSurface createPbuffer(int width, int height, std::string& error) {
    if (!positiveSize(width, height, error)) return EGL_NO_SURFACE;
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(shared().display, shared().config, size);
    if (surface == EGL_NO_SURFACE)
        error = eglFailure("cannot create a " + std::to_string(width) + " x " +
                           std::to_string(height) + " pbuffer");
    return surface;
}

}  // namespace

PbufferContext::~PbufferContext() { destroy(); }

// Drops whatever the object held before, so after a failure it is empty rather than still holding
// the old context. The members are set only at the end, when both the context and its pbuffer
// exist.
bool PbufferContext::create(int width, int height, std::string& error,
                            const PbufferContext* sharingObjectsOf) {
    destroy();
    if (!positiveSize(width, height, error) || !openDisplay(error)) return false;
    EGLDisplay display = shared().display;
    // eglCreateContext makes a context for the API bound on this thread, which is OpenGL ES unless
    // desktop OpenGL is bound first.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = eglFailure("EGL cannot bind the desktop OpenGL API");
        return false;
    }
    // A sharing partner without a context has a null handle, the same as EGL_NO_CONTEXT, so the
    // new context then shares with nobody.
    EGLContext sharing = sharingObjectsOf ? static_cast<EGLContext>(sharingObjectsOf->context)
                                          : EGL_NO_CONTEXT;
    EGLContext newContext = eglCreateContext(display, shared().config, sharing, nullptr);
    if (newContext == EGL_NO_CONTEXT) {
        error = eglFailure("cannot create a desktop OpenGL context");
        return false;
    }
    EGLSurface newSurface = createPbuffer(width, height, error);
    if (newSurface == EGL_NO_SURFACE) {
        // The members do not hold the new context yet, so destroy() would not release it.
        eglDestroyContext(display, newContext);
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
        error = "no headless context to make current";
        return false;
    }
    // The rendering API is a thread's own: a context created on another thread needs it here.
    if (!eglBindAPI(EGL_OPENGL_API) ||
        !eglMakeCurrent(shared().display, surface, surface, context)) {
        error = eglFailure("cannot make the headless context current");
        return false;
    }
    return true;
}

// EGL tracks the current context per thread, so this is false for a context that is current on
// another thread. The null test keeps an empty object from matching when nothing is current.
bool PbufferContext::isCurrent() const {
    return context && eglGetCurrentContext() == static_cast<EGLContext>(context);
}

// The new pbuffer is made and bound before the old one goes, so a failure at either step leaves
// the old surface and size in use.
bool PbufferContext::resize(int width, int height, std::string& error) {
    if (!context) {
        error = "no headless context to resize";
        return false;
    }
    EGLSurface newSurface = createPbuffer(width, height, error);
    if (newSurface == EGL_NO_SURFACE) return false;
    if (isCurrent() && !eglMakeCurrent(shared().display, newSurface, newSurface, context)) {
        error = eglFailure("cannot make the resized headless context current");
        eglDestroySurface(shared().display, newSurface);
        return false;
    }
    eglDestroySurface(shared().display, surface);
    surface = newSurface;
    surfaceWidth = width;
    surfaceHeight = height;
    return true;
}

// Safe to repeat: the cleared context makes a second call, such as the destructor's, return at
// once. The shared display stays open.
void PbufferContext::destroy() {
    if (!context) return;
    if (isCurrent()) releaseCurrent();
    eglDestroySurface(shared().display, surface);
    eglDestroyContext(shared().display, context);
    context = nullptr;
    surface = nullptr;
    surfaceWidth = surfaceHeight = 0;
}

void releaseCurrent() {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// width and height are written only when both queries succeed with positive sizes; on failure the
// caller's values stay.
bool currentSurfaceSize(int& width, int& height) {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint w = 0, h = 0;
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
        !eglQuerySurface(display, surface, EGL_WIDTH, &w) ||
        !eglQuerySurface(display, surface, EGL_HEIGHT, &h) || w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}

namespace {

// Reads rows of the surface packed tightly, after everything drawn is done.
void readRows(int firstRow, int width, int rows, GLenum format, GLenum type, void* pixels) {
    // With the default alignment of 4, a row of 5 RGB pixels (15 bytes) would be padded to 16 and
    // overrun a tightly packed buffer. The previous value is restored, since it is state of the
    // caller's context.
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, firstRow, width, rows, format, type, pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

}  // namespace

bool readCurrentPixels(int& width, int& height, std::vector<unsigned char>& rgb) {
    if (!currentSurfaceSize(width, height)) return false;
    // Three bytes a pixel: a 4 x 2 surface needs 24. The buffer must have its full size before
    // glReadPixels writes into it.
    rgb.assign(size_t(width) * size_t(height) * 3, 0);
    readRows(0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return true;
}

void limitRasteriserThreads(unsigned threads) {
    // An empty answer means that the environment is to stay as it is; otherwise the last argument
    // of setenv replaces an existing value.
    const std::string count = platform::rasteriserThreadsToSet(threads, std::getenv("LP_NUM_THREADS"));
    if (!count.empty()) setenv("LP_NUM_THREADS", count.c_str(), 1);
}

namespace {

// The thread that loads the driver's libraries ahead, joined when they are awaited or at the
// latest when the process ends.
struct DriverLoading {
    std::thread thread;
    // Destroying a std::thread that is still joinable ends the program through std::terminate,
    // hence the join.
    ~DriverLoading() {
        if (thread.joinable()) thread.join();
    }
};

DriverLoading& driverLoading() {
    static DriverLoading instance;
    return instance;
}

// The folder a loaded library was found in.
std::string folderOfLibrary(void* library) {
    // The link map holds the path the library was loaded from; its part before the last slash is
    // the folder.
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return "";
    std::string path = map->l_name;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Where Mesa's loader looks for the software renderer: in the folders LIBGL_DRIVERS_PATH
// names, or else in the dri folder beside Mesa's EGL library.
std::vector<std::string> softwareDriverPaths(void* mesaEgl) {
    std::vector<std::string> folders;
    const char* named = std::getenv("LIBGL_DRIVERS_PATH");
    // "/a:/b" gives "/a" and then "/b". Empty entries are dropped when the paths are built below.
    for (std::string list = named ? named : ""; !list.empty();) {
        size_t colon = list.find(':');
        folders.push_back(list.substr(0, colon));
        list = colon == std::string::npos ? "" : list.substr(colon + 1);
    }
    // Only an unset variable brings in this folder; one that is set but empty gives no paths at
    // all.
    if (!named) folders.push_back(folderOfLibrary(mesaEgl) + "/dri");
    std::vector<std::string> paths;
    for (const std::string& folder : folders)
        if (!folder.empty()) paths.push_back(folder + "/swrast_dri.so");
    return paths;
}

// Each as its own loader opens it (the GL dispatcher opens Mesa's EGL for itself, Mesa makes
// its driver global), but with every symbol bound at once: the forked processes then share
// the bound tables instead of each binding its own.
void loadDriverLibraries() {
    // Neither library is closed again, so both stay mapped for later users. The first driver that
    // loads ends the search.
    void* mesaEgl = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!mesaEgl) return;
    for (const std::string& path : softwareDriverPaths(mesaEgl))
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) return;
}

}  // namespace

// While an earlier load has not been awaited, a second call does nothing; assigning over a
// joinable thread would end the program.
void startLoadingDriverLibraries() {
    DriverLoading& loading = driverLoading();
    if (!loading.thread.joinable()) loading.thread = std::thread(loadDriverLibraries);
}

// The join leaves the thread not joinable, so further calls return at once.
void awaitDriverLibraries() {
    DriverLoading& loading = driverLoading();
    if (loading.thread.joinable()) loading.thread.join();
}

int alphaBits() {
    const SharedDisplay& s = shared();
    return s.display == EGL_NO_DISPLAY ? 0 : attribute(s.display, s.config, EGL_ALPHA_SIZE);
}

}  // namespace headless
