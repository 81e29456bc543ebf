// How many workers of a run of many pictures the machine's memory holds: each worker takes
// what the context and the buffers of its picture take, besides what any worker process takes,
// and the run leaves a reserve of the memory available at its start to everything else.
#pragma once

#include <cstdint>
#include <string>

// The memory a run leaves free for everything else on the machine.
const uint64_t reservedBytes = uint64_t(3) << 30;

// What one worker takes beside the others while it draws a picture of width x height.
uint64_t workerBytes(int width, int height);

// The memory available as a /proc/meminfo text tells it (its MemAvailable line), in bytes;
// false when it has no such line.
bool availableBytesIn(const std::string& meminfo, uint64_t& bytes);

// The workers that run, and the line that says so when they are fewer than wanted (empty
// otherwise).
struct WorkerCount {
    int workers = 0;
    std::string notice;
};

// Of wanted workers, as many as fit in available bytes less the reserve, perWorker each; at
// least one, so that a run always draws.
WorkerCount workersInMemory(int wanted, uint64_t available, uint64_t perWorker);

// The same for pictures of width x height against the memory available now; all wanted when
// the system does not tell it.
WorkerCount workersInAvailableMemory(int wanted, int width, int height);
