/*
 * Picks a thread count as text and remembers it between calls, which is how a later call tells its
 * own value from another.
 */
#include "platform/rasteriser_threads.h"

#include <algorithm>
#include <thread>

namespace platform {

std::string rasteriserThreadsToSet(unsigned threads, const char* current) {
    static std::string givenLast;
    if (current && givenLast != current) return std::string();
    const unsigned processors = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the number is unknown; the wanted count then stands
    // uncapped.
    if (processors > 0) threads = std::min(threads, processors);
    givenLast = std::to_string(threads);
    return givenLast;
}

}  // namespace platform
