// Files opened by name, the whole viewer in this process on the scripted platform (Mesa's
// software rasteriser; bench/window_bench.sh times the real program in a real window from the
// start of its process):
// from the start of the viewer to its first frame presented, for a model of about a million
// triangles (16 objects of 65,535 faces) and for a folder of a thousand small files; the second
// frame, which compiles the display list; and Space from a small model to one of 100,000
// triangles, frame by frame. Beside them, when it is installed, f3d making a picture of the
// same big file.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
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

std::string folder;  // the benchmark's own, removed at the end
std::string millionPath, hundredThousandPath, smallPath, thousandFolder;

bool writeGridModel(const std::string& path, int objects, int facesEach) {
    std::vector<tds::Mesh> meshes;
    int columns = 256, rows = facesEach / (2 * 255) + 2;
    for (int i = 0; i < objects; ++i)
        meshes.push_back(
            bench::gridMesh("Part" + std::to_string(i), columns, rows, facesEach, 260.0f * i));
    return tds::writeFile(path, tds::modelFile({tds::Material{"Clay", 190, 120, 90, ""}}, meshes));
}

bool setUp() {
    folder = demo::makeTemporaryFolder();
    if (folder.empty()) return false;
    millionPath = folder + "/million.3ds";
    hundredThousandPath = folder + "/hundred-thousand.3ds";
    smallPath = folder + "/small.3ds";
    thousandFolder = folder + "/thousand";
    std::filesystem::create_directory(thousandFolder);
    bool ok = writeGridModel(millionPath, 16, 65535) &&
              writeGridModel(hundredThousandPath, 2, 50000) && writeGridModel(smallPath, 1, 200);
    for (int i = 0; ok && i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/part%04d.3ds", i);
        ok = writeGridModel(thousandFolder + name, 1, 200);
    }
    return ok;
}

// Runs the viewer on the paths until `frames` frames are presented, with the key presses
// given (iteration, virtual key); returns the time of each presented frame from the start.
std::vector<double> runFor(const std::vector<std::string>& paths, int frames,
                           const std::vector<std::pair<int, int>>& presses = {}) {
    scripted::reset();
    std::memset(keys, 0, sizeof keys);
    sceneError = 0;
    std::vector<double> times;
    Clock::time_point start = Clock::now();
    for (int i = 1; i <= frames; ++i)
        scripted::atIdle(i, [&times, start] {
            times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        });
    for (const auto& press : presses)
        scripted::atIdle(press.first, {scripted::keyDown(press.second)});
    scripted::atIdle(frames, {scripted::keyDown(VK_ESCAPE)});
    ViewerOptions options = fileOptions(modelFilesOf(paths, stderr));
    runViewer(GetModuleHandleA(nullptr), options);
    return times;
}

void firstFrames(benchmark::State& state, std::vector<std::string> paths) {
    double first = 0, second = 0;
    for (auto _ : state) {
        std::vector<double> times = runFor(paths, 2);
        if (times.size() < 2) return state.SkipWithError("the viewer did not present two frames");
        state.SetIterationTime(times[0]);
        first += times[0];
        second += times[1] - times[0];
    }
    state.counters["firstFrameS"] = first / double(state.iterations());
    state.counters["secondFrameS"] = second / double(state.iterations());
}

// Space after the first frame: the frame that shows the new model, and the one after it.
void spaceToBigger(benchmark::State& state) {
    double shown = 0, after = 0;
    for (auto _ : state) {
        std::vector<double> times = runFor({smallPath, hundredThousandPath}, 4, {{2, VK_SPACE}});
        if (times.size() < 4) return state.SkipWithError("the viewer did not present four frames");
        state.SetIterationTime(times[2] - times[1]);
        shown += times[2] - times[1];
        after += times[3] - times[2];
    }
    state.counters["shownFrameS"] = shown / double(state.iterations());
    state.counters["nextFrameS"] = after / double(state.iterations());
}

// f3d making a picture of the big file, start to end. It needs an X display even for a
// picture (run the benchmark under xvfb-run without one).
void f3dPicture(benchmark::State& state) {
    if (std::system("command -v f3d >/dev/null 2>&1") != 0)
        return state.SkipWithError("f3d is not installed (Debian package f3d), no comparison");
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return state.SkipWithError("no X display for f3d: run under xvfb-run -a to compare");
    std::string command = "f3d --output=" + folder + "/f3d.png --resolution=800,600 " +
                          millionPath + " >/dev/null 2>&1";
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        int status = std::system(command.c_str());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (status != 0) return state.SkipWithError("f3d failed on the model");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!setUp()) {
        std::fprintf(stderr, "first_frame_bench: cannot write the models\n");
        return 1;
    }
    benchmark::RegisterBenchmark("FirstFrame/Million", firstFrames,
                                 std::vector<std::string>{millionPath})
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("FirstFrame/ThousandFiles", firstFrames,
                                 std::vector<std::string>{thousandFolder})
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("FirstFrame/OneSmallFile", firstFrames,
                                 std::vector<std::string>{smallPath})
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("Space/ToHundredThousand", spaceToBigger)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("F3d/PictureOfMillion", f3dPicture)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return 0;
}
