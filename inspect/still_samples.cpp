/*
 * Draws a frame into an offscreen multisampled framebuffer when the caller says the view is at
 * rest, then resolves it into the window's back buffer. begin and resolve bracket that part of the
 * frame: begin binds the framebuffer, building it first when the size has changed, and resolve
 * does nothing unless begin has bound it. When begin returns early, drawing stays where it was.
 * RestingView separately detects rest by comparing the matrices, model and up axis with those
 * noted the time before.
 */
#define GL_GLEXT_PROTOTYPES
#include "inspect/still_samples.h"

#include <GL/glext.h>

#include <cstdio>
#include <cstring>

namespace {

// OpenGL 3.0, or the framebuffer extension of earlier versions.
bool hasMultisampledFramebuffers() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    if (version && std::sscanf(version, "%d", &major) == 1 && major >= 3) return true;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_ARB_framebuffer_object") != nullptr;
}

// The depth format of the window's own buffer, so that a frame at rest hides what a moving
// one hides.
GLenum windowDepthFormat() {
    // GL_DEPTH_BITS describes the framebuffer now bound, so make asks before it binds its own. A
    // 24-bit window gets GL_DEPTH_COMPONENT24, a 32-bit one GL_DEPTH_COMPONENT32.
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    if (bits > 24) return GL_DEPTH_COMPONENT32;
    if (bits > 16) return GL_DEPTH_COMPONENT24;
    return GL_DEPTH_COMPONENT16;
}

}  // namespace

StillFrameSamples::StillFrameSamples(int samples) : samples(samples) {}

StillFrameSamples::~StillFrameSamples() { release(); }

void StillFrameSamples::begin(bool atRest, int newWidth, int newHeight) {
    bound = false;
    if (!atRest || samples <= 0 || newWidth <= 0 || newHeight <= 0 || !available()) return;
    // The stored size is 0 x 0 until a make succeeds, so the first frame at rest builds too.
    if ((newWidth != width || newHeight != height) && !make(newWidth, newHeight)) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    bound = true;
}

void StillFrameSamples::resolve() {
    if (!bound) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A multisample resolve needs source and destination rectangles of equal size. Only colour is
    // copied: the window's depth buffer does not receive this frame's depths.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    bound = false;
}

bool StillFrameSamples::available() {
    if (checked < 0) checked = hasMultisampledFramebuffers() ? 1 : 0;
    return checked == 1;
}

// A framebuffer the context cannot complete (too many samples, a format it lacks) leaves
// every frame drawn straight to the window.
bool StillFrameSamples::make(int newWidth, int newHeight) {
    release();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // With 8 samples wanted and a context limit of 4, 4 are used.
    const int used = samples < most ? samples : most;
    const GLenum depthFormat = windowDepthFormat();
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, used, GL_RGBA8, newWidth, newHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, used, depthFormat, newWidth, newHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // A single sample would smooth nothing, so it counts as a failure.
    const bool complete = used > 1 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        release();
        // Makes available() false from now on, so later frames do not try again, whatever their
        // size.
        checked = 0;
        return false;
    }
    width = newWidth;
    height = newHeight;
    return true;
}

void StillFrameSamples::release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (colour) glDeleteRenderbuffers(1, &colour);
    if (depth) glDeleteRenderbuffers(1, &depth);
    // Zeroed names let release run twice, as when the destructor follows a failed make.
    framebuffer = colour = depth = 0;
    width = height = 0;
}

void RestingView::note(const void* shownModel, bool yUp) {
    double nowProjection[16], nowModelview[16];
    glGetDoublev(GL_PROJECTION_MATRIX, nowProjection);
    glGetDoublev(GL_MODELVIEW_MATRIX, nowModelview);
    // Compared byte for byte, so the slightest change counts as movement; noted keeps the first
    // call from matching the zeroed members.
    restedNow = noted && shownModel == shown && yUp == shownYUp &&
                std::memcmp(nowProjection, projection, sizeof projection) == 0 &&
                std::memcmp(nowModelview, modelview, sizeof modelview) == 0;
    std::memcpy(projection, nowProjection, sizeof projection);
    std::memcpy(modelview, nowModelview, sizeof modelview);
    shown = shownModel;
    shownYUp = yUp;
    noted = true;
}
