// The importer on a generated model of 16 objects x 65,535 triangles with texture coordinates,
// beside one fread of the same file into memory (also turn by turn, as a ratio); and the vertex-normal pass alone, linear
// against the direct per-vertex scan, on one 65,535-vertex object; and the import with normals
// by smoothing groups beside the same import without them, on the model with random masks and
// on one vertex shared by 65,535 faces of different masks, each import in a fresh process.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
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

// A file written once for the run, removed at its end.
struct BenchFile {
    std::string path;
    explicit BenchFile(const tds::Bytes& bytes, const std::string& name) {
        const char* folder = std::getenv("TMPDIR");
        path = std::string(folder && *folder ? folder : P_tmpdir) + "/import_bench-" +
               std::to_string(getpid()) + "-" + name + ".3ds";
        if (!tds::writeFile(path, bytes)) path.clear();
    }
    ~BenchFile() {
        if (!path.empty()) std::remove(path.c_str());
    }
};

tds::Bytes maskedObject(const tds::Mesh& mesh, const std::vector<uint32_t>& masks) {
    tds::Bytes maskBody;
    for (uint32_t mask : masks) tds::append(maskBody, tds::u32(mask));
    tds::Bytes meshChunks = tds::vertexList(mesh.points);
    if (!mesh.uvs.empty()) tds::append(meshChunks, tds::texCoordList(mesh.uvs));
    tds::append(meshChunks, tds::faceList(mesh.faces, {tds::chunk(tds::SMOOTH_GROUP, maskBody)}));
    return tds::chunk(tds::NAMED_OBJECT, {tds::cstr(mesh.name), tds::chunk(tds::TRIANGLE_MESH, meshChunks)});
}

tds::Bytes fileOfObjects(const std::vector<tds::Bytes>& objects) {
    tds::Bytes editor = tds::chunk(tds::MESH_VERSION, tds::u32(3));
    for (const tds::Bytes& object : objects) tds::append(editor, object);
    return tds::chunk(tds::PRIMARY, {tds::chunk(tds::EDITOR_DATA, editor)});
}

// The million-triangle model's grids, every face in a random one or two of the 32 groups, or
// (one in eight) in none.
const BenchFile& randomMaskFile() {
    static BenchFile file = [] {
        std::mt19937 random(1);
        std::vector<tds::Bytes> objects;
        for (int i = 0; i < bench::bigModelObjects; ++i) {
            tds::Mesh mesh = gridMesh("Part" + std::to_string(i), 256, 130, bench::bigModelFacesPerObject);
            std::vector<uint32_t> masks;
            for (size_t f = 0; f < mesh.faces.size(); ++f) {
                uint32_t r = random();
                masks.push_back((r & 7) == 0 ? 0 : (1u << ((r >> 3) & 31)) | (1u << ((r >> 8) & 31)));
            }
            objects.push_back(maskedObject(mesh, masks));
        }
        return BenchFile(fileOfObjects(objects), "random-masks");
    }();
    return file;
}

// Vertex 0 at the centre of a fan of 65,535 faces round a ring of 65,534 vertices (a vertex
// list holds at most 65,535), the last face going round once more over the first; each face's
// mask different from every other's.
const BenchFile& sharedVertexFile() {
    static BenchFile file = [] {
        tds::Mesh fan;
        fan.name = "Fan";
        const int faces = 65535, ring = 65534;
        fan.points.push_back({0, 0, 1});
        for (int i = 0; i < ring; ++i) {
            float a = 6.2831853f * float(i) / float(ring);
            fan.points.push_back({std::cos(a), std::sin(a), 0});
        }
        std::vector<uint32_t> masks;
        for (int i = 0; i < faces; ++i) {
            fan.faces.push_back({0, uint16_t(1 + i % ring), uint16_t(1 + (i + 1) % ring)});
            masks.push_back(uint32_t(i + 1) * 2654435761u | 1u << (i % 32));
        }
        return BenchFile(fileOfObjects({maskedObject(fan, masks)}), "shared-vertex");
    }();
    return file;
}

// One import of the file, with normals by its groups or without them, in a process of its own
// (forked from this one), as a viewer opening the file imports it: its arrays come from memory
// not touched before. Sets seconds and the vertices of the model; false when the process fails.
bool importInOwnProcess(const BenchFile& file, bool byGroups, double& seconds, int64_t& vertices) {
    typedef std::chrono::steady_clock Clock;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(pipeEnds[0]);
        ModelData model;
        Clock::time_point start = Clock::now();
        {
            ModelImporter importer;
            importer.smoothsByGroups = byGroups;
            importer.import(model, file.path.c_str());
        }
        struct {
            double seconds;
            int64_t vertices;
        } result = {std::chrono::duration<double>(Clock::now() - start).count(), 0};
        for (const MeshObject& o : model.objects) result.vertices += o.numVerts;
        bool written = write(pipeEnds[1], &result, sizeof result) == ssize_t(sizeof result);
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    struct {
        double seconds;
        int64_t vertices;
    } result = {0, 0};
    bool read = ::read(pipeEnds[0], &result, sizeof result) == ssize_t(sizeof result);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    seconds = result.seconds;
    vertices = result.vertices;
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The import of the file without its groups (argument 0) and with normals by them (1), turn by
// turn in every iteration, each in a process of its own; the time shown is the one asked for,
// byGroupsPerPlain the ratio of the totals, addedCorners the vertices the groups add.
void importByGroups(benchmark::State& state, const BenchFile& file) {
    if (file.path.empty()) return state.SkipWithError("cannot write the model file");
    double seconds[2] = {0, 0};
    int64_t added = 0;
    for (auto _ : state) {
        for (int byGroups = 0; byGroups < 2; ++byGroups) {
            double took = 0;
            int64_t vertices = 0;
            if (!importInOwnProcess(file, byGroups == 1, took, vertices))
                return state.SkipWithError("the import's process failed");
            seconds[byGroups] += took;
            if (byGroups == state.range(0)) state.SetIterationTime(took);
            added += (byGroups ? 1 : -1) * vertices;
        }
    }
    state.counters["byGroupsPerPlain"] = seconds[0] > 0 ? seconds[1] / seconds[0] : 0;
    state.counters["addedCorners"] = double(added) / double(state.iterations());
}

void BM_ImportRandomMasks(benchmark::State& state) { importByGroups(state, randomMaskFile()); }
BENCHMARK(BM_ImportRandomMasks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ImportVertexOf65535Masks(benchmark::State& state) { importByGroups(state, sharedVertexFile()); }
BENCHMARK(BM_ImportVertexOf65535Masks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!bigModel().path.empty()) std::remove(bigModel().path.c_str());
    return 0;
}
