// Seconds on the system's monotonic clock: for deadlines and rates, untouched by changes of the
// time of day.
#pragma once

#include <time.h>

inline double monotonicSeconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
