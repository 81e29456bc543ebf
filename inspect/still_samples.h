// Smooth edges for the frames of a view at rest: such a frame is drawn into a multisampled
// framebuffer of its own and resolved into the window's back buffer, while the first frames
// of a model and the frames of a moving view go straight to the window. A window with
// samples of its own would pay for them in every frame, and on a software renderer in its
// start too.
#pragma once

#include <GL/gl.h>

class StillFrameSamples {
public:
    // samples a pixel for frames at rest; 0: none.
    explicit StillFrameSamples(int samples);
    // The framebuffer goes; the context it was made in must be current.
    ~StillFrameSamples();
    StillFrameSamples(const StillFrameSamples&) = delete;
    StillFrameSamples& operator=(const StillFrameSamples&) = delete;

    // Before the frame's first drawing: a frame at rest is drawn multisampled, a width x height
    // framebuffer made or remade for it, where the context has multisampled framebuffers.
    void begin(bool atRest, int width, int height);
    // After the frame's multisampled part: its pixels into the window's back buffer, which is
    // drawn into from then on.
    void resolve();
    // Whether begin bound the multisampled framebuffer.
    bool drawing() const { return bound; }

private:
    int samples;
    int checked = -1;  // -1: the context not asked yet; 0: no framebuffers; 1: there are
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    bool bound = false;

    bool available();
    bool make(int newWidth, int newHeight);
    void release();
};

// Whether the view has come to rest: the same model shown in the same view (projection and
// modelview as loaded) in the last two frames.
class RestingView {
public:
    // After the frame's camera is loaded, with the model shown (null for none) and its up axis.
    void note(const void* shownModel, bool yUp);
    bool rested() const { return restedNow; }

private:
    double projection[16] = {};
    double modelview[16] = {};
    const void* shown = nullptr;
    bool shownYUp = false;
    bool noted = false;
    bool restedNow = false;
};
