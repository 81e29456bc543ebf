// Files of many gigabytes that are mostly holes: a header, zeros read back from the holes, and
// perhaps an object far in. The reader counts its bytes in 64 bits, so that PRIMARY's length
// ends it however far that is, and passes runs of zeros (empty chunks) at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "import3ds/importer.h"
#include "import3ds/model_data.h"
#include "tests/support/tds_writer.h"
#include "tests/support/temp_folder.h"

using namespace tds;

namespace {

const uint64_t gigabyte = 1ull << 30;

// An object's chunk alone: a named triangle with its face list.
Bytes triangleObject() {
    Bytes mesh = chunk(TRIANGLE_MESH, {vertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                       faceList({{0, 1, 2}})});
    return chunk(NAMED_OBJECT, {cstr("far"), mesh});
}

// A file of size bytes, holes but for a PRIMARY header claiming primaryLength bytes and, when
// objectAt is not zero, an object at that offset. False when it cannot be made or takes
// real room on disk (a file system without holes).
bool writeSparseFile(const std::string& path, uint64_t size, uint32_t primaryLength,
                     uint64_t objectAt) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    Bytes header = join({u16(PRIMARY), u32(primaryLength)});
    bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    if (objectAt != 0) {
        Bytes object = triangleObject();
        written = written && fseeko(file, off_t(objectAt), SEEK_SET) == 0 &&
                  std::fwrite(object.data(), 1, object.size(), file) == object.size();
    }
    written = std::fflush(file) == 0 && ftruncate(fileno(file), off_t(size)) == 0 && written;
    struct stat status;
    bool sparse = fstat(fileno(file), &status) == 0 && uint64_t(status.st_blocks) * 512 < (1u << 20);
    std::fclose(file);
    return written && sparse;
}

struct SparseCase {
    const char* name;
    uint64_t size;
    uint32_t primaryLength;
    uint64_t objectAt;
    int objects;
};

// Chunks are read at offsets 6, 12, ... through the zeros, so an object at a multiple of six
// is met where PRIMARY still holds it. 0xFFFFFFFF is no multiple of six: a 32-bit count of the
// bytes read would pass it and wrap, and the reading would go on to the file's end.
const SparseCase sparseCases[] = {
    {"zeros to 20 GB", 20 * gigabyte, 0xFFFFFFFFu, 0, 0},
    {"zeros to 2 GB, PRIMARY claiming more", 2 * gigabyte, 0xFFFFFFFFu, 0, 0},
    {"object after 3 GB of zeros, inside PRIMARY", 4 * gigabyte, 0xFFFFFFFFu, 6 * (3 * gigabyte / 6), 1},
    {"object just past PRIMARY's end at 4 GB", 5 * gigabyte, 0xFFFFFFFFu, 6 * (0xFFFFFFFFull / 6 + 1), 0},
    {"object far past PRIMARY's end", 20 * gigabyte, 0xFFFFFFFFu, 6 * (19 * gigabyte / 6), 0},
    {"object past a short PRIMARY", 2 * gigabyte, 1000u, 6 * (gigabyte / 6), 0},
};

TEST(SparseFiles, ReadForWhatPrimaryHolds) {
    TempFolder folder;
    const std::string path = folder.path() + "/sparse.3ds";
    for (const SparseCase& sparse : sparseCases) {
        for (bool endWithParent : {false, true}) {
            SCOPED_TRACE(std::string(sparse.name) + (endWithParent ? ", chunks end with their parent" : ""));
            if (!writeSparseFile(path, sparse.size, sparse.primaryLength, sparse.objectAt)) {
                std::remove(path.c_str());
                GTEST_SKIP() << "the temporary folder holds no sparse files";
            }
            ModelImporter importer;
            importer.messageBoxes = false;
            importer.chunksEndWithTheirParent = endWithParent;
            ModelData model;
            importer.import(model, path.c_str());
            std::remove(path.c_str());
            EXPECT_FALSE(importer.notA3ds);
            EXPECT_FALSE(importer.arraysTooLarge);
            ASSERT_EQ(model.objectCount, sparse.objects);
            if (sparse.objects == 1) {
                EXPECT_STREQ(model.objects[0].name, "far");
                EXPECT_EQ(model.objects[0].numVerts, 3);
                EXPECT_EQ(model.objects[0].numFaces, 1);
            }
            releaseModelData(model);
        }
    }
}

}  // namespace
