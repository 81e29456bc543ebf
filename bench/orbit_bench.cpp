// The orbit camera on a model of about a million triangles (16 objects of 65,535 faces), the
// whole viewer on the scripted platform (Mesa's software rasteriser, 800 x 600): frames while
// the model is dragged round with the left button against frames of the model standing still.
// Both replay the same display lists: the counter listsMade says how many lists were made
// while the frames were measured (0: no recompile, no re-upload).
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/file_options.h"
#include "app/shell.h"
#include "bench/big_model.h"
#include "options/viewer_options.h"
#include "platform/scripted/scripted.h"
#include "state/globals.h"
#include "tests/support/demo_fixture.h"
#include "tests/support/tds_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string folder, millionPath;
// Frames before the measured ones: the first draw and the compile of the lists.
const int warmUpFrames = 3;
const int measuredFrames = 20;

int listsNow() {
    int count = 0;
    for (GLuint name = 1; name < 4096; ++name)
        if (glIsList(name)) ++count;
    return count;
}

struct Frames {
    std::vector<double> seconds;  // of each measured frame
    int listsMade = 0;
};

// The viewer on the big model for the warm-up and measured frames; dragging: the left button
// held from the first measured frame on and the cursor moved 7 pixels each frame.
Frames runFrames(bool dragging) {
    scripted::reset();
    std::memset(keys, 0, sizeof keys);
    sceneError = 0;
    Frames frames;
    std::vector<Clock::time_point> marks;
    int listsBefore = 0;
    for (int i = warmUpFrames; i <= warmUpFrames + measuredFrames; ++i)
        scripted::atIdle(i, [&marks, &listsBefore, i] {
            if (i == warmUpFrames) listsBefore = listsNow();
            marks.push_back(Clock::now());
        });
    if (dragging) {
        scripted::atIdle(warmUpFrames, {scripted::mouseMove(300, 300),
                                        scripted::mouseButton(WM_LBUTTONDOWN, 300, 300)});
        for (int i = warmUpFrames + 1; i <= warmUpFrames + measuredFrames; ++i)
            scripted::atIdle(i, {scripted::mouseMove(300 + 7 * (i - warmUpFrames), 300 + (i % 3),
                                                     MK_LBUTTON)});
    }
    int end = warmUpFrames + measuredFrames + 1;
    scripted::atIdle(end, [&frames, &listsBefore] { frames.listsMade = listsNow() - listsBefore; });
    scripted::atIdle(end, {scripted::keyDown(VK_ESCAPE)});
    ViewerOptions options = fileOptions({millionPath});
    runViewer(GetModuleHandleA(nullptr), options);
    for (size_t i = 1; i < marks.size(); ++i)
        frames.seconds.push_back(std::chrono::duration<double>(marks[i] - marks[i - 1]).count());
    return frames;
}

void frames(benchmark::State& state, bool dragging) {
    std::vector<double> all;
    int listsMade = 0;
    for (auto _ : state) {
        Frames run = runFrames(dragging);
        if (run.seconds.size() != size_t(measuredFrames))
            return state.SkipWithError("the viewer did not present every frame");
        double total = 0;
        for (double s : run.seconds) total += s;
        state.SetIterationTime(total / double(measuredFrames));
        all.insert(all.end(), run.seconds.begin(), run.seconds.end());
        listsMade = std::max(listsMade, run.listsMade);
    }
    std::sort(all.begin(), all.end());
    state.counters["medianFrameS"] = all[all.size() / 2];
    state.counters["fps"] = 1.0 / all[all.size() / 2];
    state.counters["listsMade"] = listsMade;
}

}  // namespace

int main(int argc, char** argv) {
    folder = demo::makeTemporaryFolder();
    if (folder.empty()) return 1;
    millionPath = folder + "/million.3ds";
    if (!tds::writeFile(millionPath, bench::bigModelFile())) return 1;
    benchmark::RegisterBenchmark("OrbitCamera/MillionTriangles/Still", frames, false)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("OrbitCamera/MillionTriangles/Dragged", frames, true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
