#include "batch/worker_memory.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "picture/model_picture.h"

namespace {

// A worker process besides its picture: the renderer's and the model's state. Measured as the
// fall of the memory available while 50 to 200 workers draw pictures of 256 x 256: 20 to 47 MB
// a worker.
const uint64_t baseBytes = uint64_t(48) << 20;

// The bytes a worker takes for each pixel of its context: the colour and depth buffers, the
// picture read back and averaged and the PNG written from it. Measured as the growth of the
// peak resident memory of one picture from 64 to 16384 pixels a side: 7.4 bytes a pixel when
// supersampled, 9.6 when not (the picture read back is then as large as the context).
const uint64_t bytesPerContextPixel = 10;

std::string gigabytes(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", double(bytes) / double(uint64_t(1) << 30));
    return text;
}

std::string megabytes(uint64_t bytes) {
    return std::to_string((bytes + (uint64_t(1) << 19)) >> 20) + " MB";
}

}  // namespace

uint64_t workerBytes(int width, int height) {
    uint64_t factor = uint64_t(supersamplingFor(width, height));
    uint64_t contextPixels = uint64_t(width) * factor * uint64_t(height) * factor;
    return baseBytes + contextPixels * bytesPerContextPixel;
}

bool availableBytesIn(const std::string& meminfo, uint64_t& bytes) {
    const char* line = std::strstr(meminfo.c_str(), "MemAvailable:");
    uint64_t kilobytes = 0;
    if (!line || std::sscanf(line, "MemAvailable: %" SCNu64 " kB", &kilobytes) != 1) return false;
    bytes = kilobytes * 1024;
    return true;
}

WorkerCount workersInMemory(int wanted, uint64_t available, uint64_t perWorker) {
    WorkerCount count;
    count.workers = wanted;
    if (wanted <= 1 || perWorker == 0) return count;
    uint64_t usable = available > reservedBytes ? available - reservedBytes : 0;
    uint64_t fit = usable / perWorker;
    if (fit >= uint64_t(wanted)) return count;
    count.workers = fit < 1 ? 1 : int(fit);
    count.notice = "vertiko: " + std::to_string(count.workers) + (count.workers == 1 ? " worker" : " workers") +
                   " instead of " + std::to_string(wanted) + ": each takes about " + megabytes(perWorker) +
                   " and " + gigabytes(available) + " of memory are available (" + gigabytes(reservedBytes) +
                   " are kept free)";
    return count;
}

WorkerCount workersInAvailableMemory(int wanted, int width, int height) {
    WorkerCount all;
    all.workers = wanted;
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file) return all;
    char text[4096];
    size_t size = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[size] = 0;
    uint64_t available = 0;
    if (!availableBytesIn(text, available)) return all;
    return workersInMemory(wanted, available, workerBytes(width, height));
}
