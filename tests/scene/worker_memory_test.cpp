// The workers a run of many pictures starts against the memory available: as many as asked
// while they fit, fewer (and a line saying so) when they do not, never the reserve, and always
// one; the memory available read from /proc/meminfo's text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "batch/worker_memory.h"

namespace {

const uint64_t gigabyte = uint64_t(1) << 30;

TEST(WorkerMemory, AsManyAsAskedWhileTheyFit) {
    WorkerCount count = workersInMemory(15, 64 * gigabyte, workerBytes(256, 256));
    EXPECT_EQ(15, count.workers);
    EXPECT_EQ("", count.notice);
}

// -j 1024 on small pictures with 22 GB available: as many as fit beside the reserve.
TEST(WorkerMemory, FewerThanAskedKeepTheReserveFree) {
    const uint64_t available = 22 * gigabyte, each = workerBytes(256, 256);
    WorkerCount count = workersInMemory(1024, available, each);
    ASSERT_LT(count.workers, 1024);
    EXPECT_LE(uint64_t(count.workers) * each, available - reservedBytes);
    EXPECT_GT(uint64_t(count.workers + 1) * each, available - reservedBytes);
    EXPECT_EQ(0u, count.notice.find("vertiko: " + std::to_string(count.workers) + " workers instead of 1024: "))
        << count.notice;
    EXPECT_NE(std::string::npos, count.notice.find("22.0 GB of memory are available")) << count.notice;
}

// A worker drawing a picture of 16384 x 16384 was measured at about 2.3 GB: fifteen of them do
// not fit in 22 GB.
TEST(WorkerMemory, LargePicturesTakeGigabytesEach) {
    const uint64_t each = workerBytes(16384, 16384);
    EXPECT_GT(each, 2 * gigabyte);
    EXPECT_LT(each, 3 * gigabyte);
    EXPECT_GT(workerBytes(256, 256), uint64_t(32) << 20);
    EXPECT_LT(workerBytes(256, 256), uint64_t(256) << 20);
    EXPECT_GT(workerBytes(1024, 1024), workerBytes(512, 512));
    WorkerCount count = workersInMemory(15, 22 * gigabyte, each);
    EXPECT_EQ(int((22 * gigabyte - reservedBytes) / each), count.workers);
    EXPECT_FALSE(count.notice.empty());
}

TEST(WorkerMemory, AlwaysOneWorker) {
    WorkerCount count = workersInMemory(8, 2 * gigabyte, workerBytes(16384, 16384));
    EXPECT_EQ(1, count.workers);
    EXPECT_EQ(0u, count.notice.find("vertiko: 1 worker instead of 8: ")) << count.notice;
    EXPECT_EQ(1, workersInMemory(1, 0, workerBytes(16384, 16384)).workers);
}

TEST(WorkerMemory, TheAvailableMemoryOfProcMeminfo) {
    uint64_t bytes = 0;
    ASSERT_TRUE(availableBytesIn("MemTotal:       24678068 kB\nMemFree:         1077068 kB\n"
                                 "MemAvailable:   20629272 kB\nBuffers:          123 kB\n",
                                 bytes));
    EXPECT_EQ(uint64_t(20629272) * 1024, bytes);
    EXPECT_FALSE(availableBytesIn("MemTotal:       24678068 kB\nMemFree:         1077068 kB\n", bytes));
    EXPECT_FALSE(availableBytesIn("", bytes));
}

}  // namespace
