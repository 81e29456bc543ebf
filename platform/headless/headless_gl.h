// An OpenGL context without any display: EGL on Mesa's surfaceless platform, drawing into a
// pbuffer with the desktop OpenGL API. Needs no X server and no SDL. Used by the test backend
// and by pictures rendered without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace headless {

// One context with its pbuffer, 8 bits per colour channel and a 16-bit depth buffer. Every
// context of the process shares one EGL display, set up with the first and kept until the
// process ends. Each failing operation returns false and says why in `error`.
class PbufferContext {
public:
    PbufferContext() = default;
    ~PbufferContext();
    PbufferContext(const PbufferContext&) = delete;
    PbufferContext& operator=(const PbufferContext&) = delete;

    // Creates the context and a width x height pbuffer; does not make it current. A context
    // created sharing another one's objects (its textures) uses them as its own.
    bool create(int width, int height, std::string& error,
                const PbufferContext* sharingObjectsOf = nullptr);
    bool makeCurrent(std::string& error);
    // Replaces the pbuffer by one of the new size (its pixels are undefined); the context and
    // its objects stay, and it stays current if it was.
    bool resize(int width, int height, std::string& error);
    // Releases the context and the pbuffer (making nothing current first if it was current).
    void destroy();

    bool ok() const { return context != nullptr; }
    bool isCurrent() const;
    int width() const { return surfaceWidth; }
    int height() const { return surfaceHeight; }

private:
    void* context = nullptr;
    void* surface = nullptr;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
};

// Has Mesa's software rasteriser fill each context's pixels on at most `threads` threads (it
// takes one for each processor otherwise; with none, the drawing thread fills them itself),
// unless the environment holds a thread count that an earlier call did not set. Takes effect
// only before the first context of the process; call it while no other thread runs, since it
// changes the environment.
void limitRasteriserThreads(unsigned threads);

// Loads the libraries of Mesa's EGL and of its software renderer on a thread of its own,
// without starting either, for a process that forks processes to draw: forked once they are
// loaded, each finds them loaded and linked, which would cost each one tens of milliseconds at
// its first context. awaitDriverLibraries() waits for the loading to end (it returns at once
// when none was started); call it before forking, since a forked process keeps only the thread
// that forked. A library that cannot be loaded ahead is left to the first context, as before.
void startLoadingDriverLibraries();
void awaitDriverLibraries();

// Makes no context current on this thread.
void releaseCurrent();

// The colour buffer of the current context's surface as RGB bytes, rows packed tightly, bottom
// row first (as glReadPixels delivers them). False, with nothing read, when no context of this
// module is current.
bool readCurrentPixels(int& width, int& height, std::vector<unsigned char>& rgb);

// The size of the current context's surface; false when no context of this module is current.
bool currentSurfaceSize(int& width, int& height);

// The alpha bits of the colour buffers of this module's contexts; 0 before the first context
// has been created.
int alphaBits();

}  // namespace headless
