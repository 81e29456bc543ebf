// Hostile .3ds files against the importer, each at growing sizes: the time of an import must
// grow linearly with the file (the fitted complexity is printed as O(N)), whatever the file
// repeats: materials and the face-material chunks that look them up, nesting deeper than the
// reader descends, tiny objects, chunks to skip.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "import3ds/importer.h"
#include "platform/console/console.h"
#include "tests/support/tds_writer.h"

using namespace tds;

namespace {

Bytes editor(const Bytes& parts) {
    return chunk(PRIMARY, {chunk(EDITOR_DATA, {chunk(MESH_VERSION, u32(3)), parts})});
}

// n materials with distinct names, then one object with n face-material chunks naming a
// material that does not exist (every lookup misses).
Bytes materialsAndLookups(int n) {
    Bytes parts;
    for (int i = 0; i < n; ++i)
        append(parts, chunk(MATERIAL_BLOCK, {chunk(MATERIAL_NAME, cstr("m" + std::to_string(i)))}));
    Bytes mesh;
    for (int i = 0; i < n; ++i) append(mesh, chunk(FACE_MATERIAL, cstr("absent")));
    append(parts, chunk(NAMED_OBJECT, {cstr("o"), chunk(TRIANGLE_MESH, mesh)}));
    return editor(parts);
}

// n nested triangle meshes in one object.
Bytes deepMeshes(int n) {
    Bytes nested;
    for (int level = 0; level < n; ++level) {
        append(nested, u16(TRIANGLE_MESH));
        append(nested, u32(uint32_t(6 * (n - level))));
    }
    return editor(chunk(NAMED_OBJECT, {cstr("o"), nested}));
}

// n objects of one triangle each.
Bytes tinyObjects(int n) {
    Bytes parts;
    for (int i = 0; i < n; ++i) {
        Bytes mesh = join({vertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), faceList({{0, 1, 2}})});
        append(parts, chunk(NAMED_OBJECT, {cstr("o"), chunk(TRIANGLE_MESH, mesh)}));
    }
    return editor(parts);
}

// n unknown chunks of 6 bytes of header and no body.
Bytes emptyChunks(int n) {
    Bytes parts;
    for (int i = 0; i < n; ++i) append(parts, chunk(0x1234, Bytes()));
    return editor(parts);
}

std::string writeTemporary(const Bytes& bytes) {
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : P_tmpdir) + "/hostile_bench-" +
                       std::to_string(getpid()) + ".3ds";
    return writeFile(path, bytes) ? path : std::string();
}

void importFile(benchmark::State& state, Bytes (*build)(int)) {
    Bytes bytes = build(int(state.range(0)));
    std::string path = writeTemporary(bytes);
    if (path.empty()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state) {
        ModelData model;
        {
            ModelImporter importer;
            importer.import(model, path.c_str());
        }
        benchmark::DoNotOptimize(model.objectCount);
        releaseModelData(model);
        console::takeBoxes();
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.SetComplexityN(int64_t(bytes.size()));
}

void materialLookups(benchmark::State& state) { importFile(state, materialsAndLookups); }
void nestedMeshes(benchmark::State& state) { importFile(state, deepMeshes); }
void manyObjects(benchmark::State& state) { importFile(state, tinyObjects); }
void skippedChunks(benchmark::State& state) { importFile(state, emptyChunks); }

}  // namespace

BENCHMARK(materialLookups)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();
BENCHMARK(nestedMeshes)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity();
BENCHMARK(manyObjects)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();
BENCHMARK(skippedChunks)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity();

BENCHMARK_MAIN();
