// The fuzzer's seeds and every input it ever found a fault with, imported under the sanitizers
// of the build; the model must come out consistent.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/import3ds_seeds.h"
#include "tests/import3ds/import_helpers.h"

namespace {

void expectConsistent(const ModelData& model, const std::string& name) {
    EXPECT_EQ(size_t(model.objectCount), model.objects.size()) << name;
    EXPECT_EQ(size_t(model.materialCount), model.materials.size()) << name;
    for (const MeshObject& o : model.objects) {
        // A zero at index 254 bounds the name at 254 characters, so code that reads it as a C
        // string stops inside the array.
        EXPECT_EQ(o.name[254], 0) << name;
        EXPECT_TRUE(o.numVerts == 0 || o.verts) << name;
        EXPECT_TRUE(o.numFaces == 0 || o.faces) << name;
        EXPECT_TRUE(o.numTexVerts == 0 || o.texVerts) << name;
        // Wanted even for an object without vertices, unlike the three lists above, which may be
        // null when their count is 0.
        EXPECT_NE(o.normals, nullptr) << name;
    }
    for (const MaterialInfo& m : model.materials) {
        EXPECT_EQ(m.name[254], 0) << name;
        EXPECT_EQ(m.textureFile[254], 0) << name;
    }
}

// A folder that cannot be opened gives an empty list, so the caller's loop runs zero times and the
// test still passes. Sorting makes the order the same on each run, as readdir promises none.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return files;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') files.push_back(folder + "/" + entry->d_name);
    closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ImporterCorpus, SeedsAndRegressionInputsImportConsistently) {
    std::vector<FuzzSeed> seeds = import3dsSeeds();
    // Without this check an empty seed list would pass with nothing imported.
    ASSERT_FALSE(seeds.empty());
    for (const FuzzSeed& seed : seeds) {
        Imported r(seed.bytes);
        expectConsistent(r.model, seed.name);
        if (seed.name == "model.3ds") {
            EXPECT_EQ(r.model.objectCount, 2);
            EXPECT_EQ(r.model.materialCount, 2);
        }
    }
    for (const std::string& path : filesIn(IMPORT3DS_REGRESSIONS)) {
        Imported r;
        r.importPath(path);
        expectConsistent(r.model, path);
    }
}

}  // namespace
