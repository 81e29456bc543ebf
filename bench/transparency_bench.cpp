// A file of 100,000 transparent faces (ten tiles of 10,000 in one see-through material) drawn
// solid at 800 x 600 as the viewer draws files opened by name: frames of one view (the depth
// order kept), frames of a view turned every frame (sorted again each time), and the same
// model with an opaque material (its frame all one compiled list).
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/scripted/scripted.h"
#include "tests/support/tds_writer.h"

namespace {

const int frameWidth = 800, frameHeight = 600;
const int tiles = 10, columns = 101, rows = 51;  // 10 x 10,000 triangles

tds::Mesh tile(int index) {
    tds::Mesh mesh;
    mesh.name = "Tile" + std::to_string(index);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            mesh.points.push_back({float(c) / float(columns - 1) - 0.5f, 0.2f * float(index) - 1.0f,
                                   float(r) / float(rows - 1) - 0.5f});
    tds::MaterialGroup group{"Glass", {}};
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            uint16_t a = uint16_t(r * columns + c), b = uint16_t(a + 1);
            uint16_t d = uint16_t(a + columns), e = uint16_t(d + 1);
            for (tds::Triangle face : {tds::Triangle{a, b, e}, tds::Triangle{a, e, d}}) {
                group.faces.push_back(uint16_t(mesh.faces.size()));
                mesh.faces.push_back(face);
            }
        }
    mesh.groups.push_back(group);
    return mesh;
}

std::string writeModel(bool transparent) {
    std::vector<tds::Mesh> meshes;
    for (int i = 0; i < tiles; ++i) meshes.push_back(tile(i));
    tds::Material glass{"Glass", 90, 160, 220, ""};
    tds::Bytes clear = transparent ? tds::intPercentChunk(tds::TRANSPARENCY, 60) : tds::Bytes{};
    std::string path = std::string(P_tmpdir) + "/transparency_bench-" + (transparent ? "clear" : "opaque") + ".3ds";
    tds::writeFile(path, tds::modelFileOfBlocks({tds::materialBlock(glass, clear, tds::Bytes{})}, meshes));
    return path;
}

void frame(Model& model, float turn) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(frameWidth) / double(frameHeight), 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, -4, 1, 0, 0, 0, 0, 0, 1);
    glRotatef(turn, 0, 0, 1);
    model.drawSolid();
    glFinish();
}

// turnEachFrame: the view turns by a degree every frame.
void frames(benchmark::State& state, bool transparent, bool turnEachFrame) {
    scripted::GlContext context(frameWidth, frameHeight);
    if (!context.ok()) return state.SkipWithError("no GL context");
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    std::string path = writeModel(transparent);
    {
        Model model(path.c_str(), fileModelOptions());
        frame(model, 0);  // compiles the opaque list
        float turn = 0;
        for (auto _ : state) frame(model, turnEachFrame ? ++turn : 0);
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["sorts"] = double(model.depthOrder.sorts);
    }
    std::remove(path.c_str());
}

void BM_TransparentOneView(benchmark::State& state) { frames(state, true, false); }
BENCHMARK(BM_TransparentOneView)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_TransparentTurning(benchmark::State& state) { frames(state, true, true); }
BENCHMARK(BM_TransparentTurning)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_OpaqueTurning(benchmark::State& state) { frames(state, false, true); }
BENCHMARK(BM_OpaqueTurning)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
