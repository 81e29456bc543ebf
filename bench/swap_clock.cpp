// Preloaded into the real viewer (LD_PRELOAD) by bench/window_bench.sh: writes the wall-clock
// time of each presented frame, in nanoseconds, one line each, to the file SWAP_CLOCK_FILE
// names, and ends the process after SWAP_CLOCK_FRAMES frames when that is set. The viewer looks
// its SDL functions up with dlsym when it first calls them, so dlsym is what is wrapped: the
// lookup of SDL_GL_SwapWindow gets a function that swaps, then writes the time.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using SwapFunction = void (*)(void*);
using LookupFunction = void* (*)(void*, const char*);

SwapFunction realSwap = nullptr;
int timesFile = -1;
long framesBeforeExit = 0;
long framesPresented = 0;

LookupFunction realLookup() {
    static LookupFunction lookup = [] {
        void* found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
        if (found == nullptr) found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
        return reinterpret_cast<LookupFunction>(found);
    }();
    return lookup;
}

void openTimesFile() {
    const char* path = std::getenv("SWAP_CLOCK_FILE");
    if (path != nullptr && timesFile < 0)
        timesFile = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const char* frames = std::getenv("SWAP_CLOCK_FRAMES");
    framesBeforeExit = frames != nullptr ? std::atol(frames) : 0;
}

void swapAndWriteTime(void* window) {
    realSwap(window);
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    char line[32];
    int length = std::snprintf(line, sizeof line, "%lld\n",
                               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (timesFile >= 0 && write(timesFile, line, size_t(length)) != length) _exit(3);
    if (framesBeforeExit > 0 && ++framesPresented >= framesBeforeExit) _exit(0);
}

}  // namespace

extern "C" void* dlsym(void* library, const char* name) {
    void* found = realLookup()(library, name);
    if (found == nullptr || std::strcmp(name, "SDL_GL_SwapWindow") != 0) return found;
    realSwap = reinterpret_cast<SwapFunction>(found);
    openTimesFile();
    return reinterpret_cast<void*>(&swapAndWriteTime);
}
