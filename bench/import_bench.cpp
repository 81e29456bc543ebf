// The importer on a generated model of 16 objects x 65,535 triangles with texture coordinates,
// beside one fread of the same file into memory (also turn by turn, as a ratio); and the vertex-normal pass alone, linear
// against the direct per-vertex scan, on one 65,535-vertex object.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/big_model.h"
#include "import3ds/importer.h"
#include "import3ds/normals.h"
#include "platform/console/console.h"
#include "tests/import3ds/reference_normals.h"
#include "tests/support/tds_writer.h"

namespace {

using bench::gridMesh;

struct ModelFile {
    std::string path;
    size_t size = 0;
};

const ModelFile& bigModel() {
    static ModelFile file = [] {
        tds::Bytes bytes = bench::bigModelFile();
        const char* folder = std::getenv("TMPDIR");
        ModelFile f;
        f.path = std::string(folder && *folder ? folder : P_tmpdir) + "/import_bench-" +
                 std::to_string(getpid()) + ".3ds";
        f.size = bytes.size();
        if (!tds::writeFile(f.path, bytes)) f.path.clear();
        return f;
    }();
    return file;
}

uint64_t arrayBytes(const ModelData& model) {
    uint64_t bytes = 0;
    for (const MeshObject& o : model.objects)
        bytes += uint64_t(o.numVerts) * 2 * sizeof(Vec3) + uint64_t(o.numFaces) * sizeof(Face) +
                 uint64_t(o.numTexVerts) * sizeof(Vec2);
    return bytes;
}

// One fread of the whole file into a new buffer; false when the file cannot be read.
bool readFileIntoMemory(const ModelFile& file) {
    std::unique_ptr<char[]> buffer(new char[file.size]);
    FILE* f = std::fopen(file.path.c_str(), "rb");
    if (!f) return false;
    size_t got = std::fread(buffer.get(), 1, file.size, f);
    std::fclose(f);
    benchmark::DoNotOptimize(buffer.get());
    return got == file.size;
}

// The bytes the import's arrays take at their peak: every array is alive at the end, and the
// normal pass's working array for one object (the sums, 16 bytes a vertex) came and went
// before, while the object's normals were already counted.
uint64_t peakArrayBytes(const ModelData& model) {
    uint64_t largestObject = 0;
    for (const MeshObject& o : model.objects)
        if (uint64_t(o.numVerts) > largestObject) largestObject = uint64_t(o.numVerts);
    return arrayBytes(model) + largestObject * 16;
}

void BM_ReadFileIntoMemory(benchmark::State& state) {
    const ModelFile& file = bigModel();
    for (auto _ : state)
        if (!readFileIntoMemory(file)) return state.SkipWithError("cannot read the model file");
    state.SetBytesProcessed(int64_t(state.iterations() * file.size));
}
BENCHMARK(BM_ReadFileIntoMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// Imports the model once; false when the import showed a box. Adds the triangles and records
// the peak array bytes.
bool importOnce(const ModelFile& file, int64_t& triangles, uint64_t& peak) {
    ModelData model;
    {
        ModelImporter importer;
        importer.import(model, file.path.c_str());
    }
    peak = peakArrayBytes(model);
    for (const MeshObject& o : model.objects) triangles += o.numFaces;
    releaseModelData(model);
    return console::takeBoxes().empty();
}

void BM_ImportModel(benchmark::State& state) {
    const ModelFile& file = bigModel();
    uint64_t peak = 0;
    int64_t triangles = 0;
    for (auto _ : state)
        if (!importOnce(file, triangles, peak)) return state.SkipWithError("the import showed a box");
    state.SetBytesProcessed(int64_t(state.iterations() * file.size));
    state.counters["triangles"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
    state.counters["fileMB"] = double(file.size) / 1e6;
    state.counters["peakArraysPerFileByte"] = double(peak) / double(file.size);
}
BENCHMARK(BM_ImportModel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The import beside a plain read of the same file, turn by turn in every iteration, so that a
// change in the machine's load weighs on both alike. The time shown is the import's;
// importPerRead is the import's total time over the reads' total time.
void BM_ImportPerRead(benchmark::State& state) {
    typedef std::chrono::steady_clock Clock;
    const ModelFile& file = bigModel();
    uint64_t peak = 0;
    int64_t triangles = 0;
    double readSeconds = 0, importSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (!readFileIntoMemory(file)) return state.SkipWithError("cannot read the model file");
        Clock::time_point read = Clock::now();
        if (!importOnce(file, triangles, peak)) return state.SkipWithError("the import showed a box");
        Clock::time_point imported = Clock::now();
        double seconds = std::chrono::duration<double>(imported - read).count();
        readSeconds += std::chrono::duration<double>(read - start).count();
        importSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["importPerRead"] = readSeconds > 0 ? importSeconds / readSeconds : 0;
    state.counters["peakArraysPerFileByte"] = double(peak) / double(file.size);
}
BENCHMARK(BM_ImportPerRead)->Unit(benchmark::kMillisecond)->UseManualTime();

ModelData normalsModel() {
    tds::Mesh mesh = gridMesh("Dense", 255, 257, 65535);
    ModelData model;
    MeshObject o;
    o.numVerts = int32_t(mesh.points.size());
    o.numFaces = int32_t(mesh.faces.size());
    o.verts = new Vec3[o.numVerts];
    o.faces = new Face[o.numFaces];
    for (int i = 0; i < o.numVerts; ++i)
        o.verts[i] = Vec3{mesh.points[i][0], mesh.points[i][1], mesh.points[i][2]};
    for (int j = 0; j < o.numFaces; ++j)
        for (int k = 0; k < 3; ++k) o.faces[j].vertexIndex[k] = mesh.faces[j][k];
    model.objects.push_back(o);
    model.objectCount = 1;
    return model;
}

template <void (*pass)(ModelData&)>
void normalPass(benchmark::State& state) {
    ModelData model = normalsModel();
    for (auto _ : state) {
        pass(model);
        benchmark::DoNotOptimize(model.objects[0].normals);
        delete[] model.objects[0].normals;
        model.objects[0].normals = nullptr;
    }
    state.counters["vertices"] = double(model.objects[0].numVerts);
    state.counters["faces"] = double(model.objects[0].numFaces);
    releaseModelData(model);
}

void BM_NormalsLinear(benchmark::State& state) { normalPass<computeVertexNormals>(state); }
BENCHMARK(BM_NormalsLinear)->Unit(benchmark::kMillisecond);

void BM_NormalsQuadratic(benchmark::State& state) { normalPass<referenceVertexNormals>(state); }
BENCHMARK(BM_NormalsQuadratic)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!bigModel().path.empty()) std::remove(bigModel().path.c_str());
    return 0;
}
