// The frame timer (high-resolution counter, else the millisecond clock) and the frame-rate step
// that turns its measurements into the camera's rate and the rate shown on screen.
#pragma once

#include "platform/win32.h"

class FrameTimer {
public:
    // Chooses the clock once and starts the first interval.
    FrameTimer();

    // Seconds since the start of the current interval; the interval goes on.
    double elapsed();
    // Starts a new interval now.
    void reset();

    LARGE_INTEGER frequency;  // ticks per second (1000 on the millisecond clock)
    float resolution;         // seconds per tick
    DWORD msStart;            // millisecond clock at the interval start (0 with the counter)
    bool highRes;             // the high-resolution counter is used
    LARGE_INTEGER counterStart;
};

// One frame of the counter, after the frame's work: measures the frame, restarts the timer
// and brings the shown rate up to date. Frames slower than 25 per second show their own rate
// at once; faster ones are averaged over windows of just over 0.2 seconds.
void frameRateStep(FrameTimer& timer, float& fps, float& fpsTime, float& fpsFrames,
                   float& shownFps);
// The part of the step after the measurement, given the new fps.
void updateShownFps(float fps, float& fpsTime, float& fpsFrames, float& shownFps);
