// The facts panel's counts and vertiko-info's facts of one file: the vertices as stored and as
// drawn after the smoothing groups part them, the same in both.
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "inspect/facts_panel.h"
#include "inspect/model_fit.h"
#include "model/model.h"
#include "model/model_options.h"
#include "platform/scripted/scripted.h"
#include "tests/model/case_names.h"
#include "tests/support/tds_writer.h"
#include "tests/support/temp_folder.h"

using namespace tds;

namespace {

struct CountCase {
    const char* what;
    std::vector<uint32_t> masks;  // empty: no smoothing groups stored
    long long vertices, drawnVertices;
};
PRINT_CASE_AS_WHAT(CountCase)

// A square of four vertices in two triangles sharing the diagonal's two vertices.
Bytes squareWithMasks(const std::vector<uint32_t>& masks) {
    std::vector<Bytes> smoothing;
    if (!masks.empty()) {
        Bytes body;
        for (uint32_t mask : masks) body = join({body, u32(mask)});
        smoothing.push_back(chunk(SMOOTH_GROUP, body));
    }
    Bytes mesh = chunk(TRIANGLE_MESH, {vertexList({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
                                       faceList({{0, 1, 2}, {0, 2, 3}}, smoothing)});
    Bytes object = chunk(NAMED_OBJECT, {cstr("square"), mesh});
    return chunk(PRIMARY, {chunk(EDITOR_DATA, {chunk(MESH_VERSION, u32(3)), object})});
}

// The number after "key": in vertiko-info's JSON of the file, -1 when it is not there.
long long infoCount(const std::string& path, const std::string& key) {
    std::string command = std::string("'") + VERTIKO_INFO_PATH + "' --json '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string out = readAll(pipe);
    pclose(pipe);
    std::smatch found;
    if (!std::regex_search(out, found, std::regex("\"" + key + "\": ([0-9]+)"))) return -1;
    return std::atoll(found[1].str().c_str());
}

class FactsCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(FactsCounts, ThePanelAndVertikoInfoGiveTheStoredAndTheDrawnVertices) {
    const CountCase& c = GetParam();
    scripted::reset();
    scripted::GlContext context{16, 16};
    ASSERT_TRUE(context.ok());
    TempFolder folder;
    folder.write("square.3ds", squareWithMasks(c.masks));
    const std::string path = folder.path() + "/square.3ds";
    Model model(path.c_str(), fileModelOptions());
    ModelFacts facts = factsOf(path, model, fitBoxOf(model.modelData));
    EXPECT_EQ(c.vertices, facts.vertices);
    EXPECT_EQ(c.drawnVertices, facts.drawnVertices);
    EXPECT_EQ(c.vertices, infoCount(path, "vertexCount"));
    EXPECT_EQ(c.drawnVertices, infoCount(path, "drawnVertexCount"));
}

const CountCase countCases[] = {
    {"without smoothing groups", {}, 4, 4},
    {"one group", {1, 1}, 4, 4},
    {"groups sharing a bit", {3, 2}, 4, 4},
    {"two groups part the diagonal", {1, 2}, 4, 6},
    {"flat faces part it too", {0, 0}, 4, 6},
};
INSTANTIATE_TEST_SUITE_P(Squares, FactsCounts, ::testing::ValuesIn(countCases), NameByWhat());

}  // namespace
