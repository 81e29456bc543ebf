/*
 * Measures the time from one frame to the next and derives two rates from it. frameRateStep is
 * meant to run once a frame, as it reads the interval and restarts it. fpsTime and fpsFrames carry
 * the averaging window between calls, so the caller must keep them.
 */
#include "view/frame_timer.h"

namespace {

const float slowFramePeriod = 0.04f;  // seconds: slower frames are shown on their own
const float averagingWindow = 0.2f;   // seconds of fast frames per shown rate

}  // namespace

FrameTimer::FrameTimer() {
    msStart = 0;
    counterStart.QuadPart = 0;
    if (QueryPerformanceFrequency(&frequency)) {
        QueryPerformanceCounter(&counterStart);
        highRes = true;
        resolution = float(1.0 / double(frequency.QuadPart));
    } else {
        highRes = false;
        msStart = timeGetTime();
        frequency.QuadPart = 1000;
        resolution = 0.001f;
    }
}

double FrameTimer::elapsed() {
    if (highRes) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        // Subtracted as integers first, so large counter values lose no precision.
        return double(now.QuadPart - counterStart.QuadPart) * resolution;
    }
    // Unsigned 32-bit difference: stays right across the clock's wrap.
    DWORD ticks = timeGetTime() - msStart;
    // A start at 0xFFFFFFF0 and a clock now at 0x10 give 32 ticks, 0.032 seconds.
    return double(ticks) * resolution;
}

void FrameTimer::reset() {
    if (highRes)
        QueryPerformanceCounter(&counterStart);
    else
        msStart = timeGetTime();
}

void frameRateStep(FrameTimer& timer, float& fps, float& fpsTime, float& fpsFrames,
                   float& shownFps) {
    fps = float(1.0 / timer.elapsed());
    timer.reset();
    updateShownFps(fps, fpsTime, fpsFrames, shownFps);
}

void updateShownFps(float fps, float& fpsTime, float& fpsFrames, float& shownFps) {
    float period = 1.0f / fps;
    // A frame of 0.05 seconds shows 20 at once and discards the window begun.
    if (period > slowFramePeriod) {
        fpsTime = 0;
        fpsFrames = 0;
        shownFps = 1.0f / period;
        return;
    }
    fpsTime += period;
    fpsFrames += 1;
    // Frames of 0.03 seconds close the window at the seventh, with 7 / 0.21, about 33.3.
    if (fpsTime > averagingWindow) {
        shownFps = fpsFrames / fpsTime;
        fpsTime = 0;
        fpsFrames = 0;
    }
}
