// The performance counter and the millisecond clock, both set by the test.
#include "platform/scripted/state.h"

using namespace scripted::detail;

namespace scripted {

void setPerformanceFrequency(int64_t ticksPerSecond) { state().frequency = ticksPerSecond; }
void setPerformanceCounter(int64_t ticks) { state().counter = ticks; }
void advancePerformanceCounter(int64_t ticks) { state().counter += ticks; }
void advanceCounterOnEachRead(int64_t ticks) { state().counterStep = ticks; }
// Separate from the performance counter: moving one clock leaves the other where it is.
void setMilliseconds(DWORD ms) { state().milliseconds = ms; }

}  // namespace scripted

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    frequency->QuadPart = state().frequency;
    // A frequency of 0 is still written out, but makes this call and QueryPerformanceCounter
    // report FALSE.
    return state().frequency != 0 ? TRUE : FALSE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    count->QuadPart = state().counter;
    // The step is added after the value is handed out: from 100 with a step of 5, reads give 100,
    // 105, 110.
    state().counter += state().counterStep;
    return state().frequency != 0 ? TRUE : FALSE;
}

DWORD WINAPI timeGetTime() { return state().milliseconds; }
