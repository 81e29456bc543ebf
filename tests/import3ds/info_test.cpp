// vertiko-info run as a program: its JSON form, its text form and its exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/import3ds/import_helpers.h"
#include "tests/support/temp_folder.h"

using namespace tds;

namespace {

// Drives the command-line program as a child process on small 3DS files and compares what it
// prints and returns. The chunk helpers build a file in memory, fixture writes it to a temporary
// path, and runInfo starts the program through the shell and collects both output streams and the
// exit status. The tests then compare the whole output or search it for a fragment. Paths go
// through shellQuoted before they join a command line. The first test keeps two fixture files at
// once, so it relies on tempPath giving a different path for each call.
struct InfoRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps the bytes as they are, so bytesOf gets the true file size. A file that can't
// be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    // Inside single quotes the shell takes everything literally except the quote itself, so a
    // quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The arguments reach the shell as they stand, so one string can hold options and several files;
// the caller must quote each path.
InfoRun runInfo(const std::string& arguments) {
    std::string outPath = tempPath("out.txt");
    std::string errPath = tempPath("err.txt");
    std::string command = shellQuoted(VERTIKO_INFO_PATH) + " " + arguments + " >" +
                          shellQuoted(outPath) + " 2>" + shellQuoted(errPath);
    InfoRun run;
    int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. A program ended by a signal gives -1,
    // which no test expects, so a crash can't pass for an ordinary failure status.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readAll(outPath);
    run.err = readAll(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

std::string fixture(const Bytes& bytes) {
    std::string path = tempPath("info.3ds");
    // EXPECT and not ASSERT: the gtest ASSERT macros return without a value and don't compile in a
    // function that returns a string.
    EXPECT_TRUE(writeFile(path, bytes));
    return path;
}

// Measures the written file, so the expected fileBytes follows the fixture when its chunks change.
std::string bytesOf(const std::string& path) {
    return std::to_string(readAll(path).size());
}

// The import time differs from run to run, so it is replaced by a fixed S before the output is
// compared. The pattern also takes exponents such as 1.2e-05.
std::string withoutSeconds(const std::string& json) {
    return std::regex_replace(json, std::regex("\"importSeconds\": [0-9.e+-]+"),
                              "\"importSeconds\": S");
}

// The single face always joins points 0, 1 and 2, so points needs at least three entries. The
// quote in the material name makes the program escape it, and the negative zero in the texture
// coordinates shows whether the sign survives printing.
Bytes smallModel(const std::string& objectName, std::vector<Point> points) {
    Bytes material = chunk(MATERIAL_BLOCK, {chunk(MATERIAL_NAME, cstr("M\"1")),
                                            diffuse24(1, 2, 3), textureMap("T.JPG")});
    Bytes object = chunk(NAMED_OBJECT,
                         {cstr(objectName),
                          chunk(TRIANGLE_MESH, {vertexList(points), texCoordList({{0.1f, -0.0f}}),
                                                faceList({{0, 1, 2}}, {faceMaterial("M\"1", {0})})})});
    return chunk(PRIMARY, {chunk(EDITOR_DATA, {chunk(MESH_VERSION, u32(3)), material, object})});
}

TEST(VertikoInfo, JsonListsObjectsMaterialsAndMessages) {
    std::string path = fixture(chunk(PRIMARY, {chunk(FILE_VERSION, u32(4)),
                                               chunk(EDITOR_DATA, {chunk(MESH_VERSION, u32(3))})}));
    std::string model = fixture(smallModel("Q\\\"\xE1\x01", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    InfoRun run = runInfo("--json " + shellQuoted(path) + " " + shellQuoted(model));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(withoutSeconds(run.out),
              "[{\"file\": \"" + path + "\", \"objectCount\": 0, \"materialCount\": 0, "
              "\"objects\": [], \"materials\": [], \"facts\": {\"fileBytes\": " + bytesOf(path) +
              ", \"faceCount\": 0, \"vertexCount\": 0, \"drawnVertexCount\": 0, \"size\": [0, 0, 0], "
              "\"texturesFound\": [], \"texturesMissing\": []}, "
              "\"messages\": [{\"caption\": \"Warning\", "
              "\"text\": \"This 3DS file is over version 3 so it may load incorrectly\"}], "
              "\"importSeconds\": S},\n "
              "{\"file\": \"" + model + "\", \"objectCount\": 1, \"materialCount\": 1, "
              "\"objects\": [{\"name\": \"Q\\\\\\\"\\u00e1\\u0001\", \"numVerts\": 3, "
              "\"numFaces\": 1, \"numTexVerts\": 1, \"materialId\": 0, \"hasTexture\": true, "
              "\"materialGroups\": [{\"material\": 0, \"faceCount\": 1}], "
              "\"smoothingGroups\": false, \"distinctMasks\": 0}], "
              "\"materials\": [{\"name\": \"M\\\"1\", \"textureFile\": \"T.JPG\", "
              "\"color\": [1, 2, 3], \"texturePath\": null, \"ambient\": null, "
              "\"specular\": [0, 0, 0], \"shininess\": 0, \"shininessStrength\": 0, "
              "\"transparency\": 0, \"twoSided\": false, \"map\": {\"amount\": 1, "
              "\"uScale\": 1, \"vScale\": 1, \"uOffset\": 0, \"vOffset\": 0, "
              "\"rotation\": 0}}], \"facts\": {\"fileBytes\": " + bytesOf(model) +
              ", \"faceCount\": 1, \"vertexCount\": 3, \"drawnVertexCount\": 3, \"size\": [1, 1, 0], "
              "\"texturesFound\": [], \"texturesMissing\": [\"T.JPG\"]}, "
              "\"messages\": [], \"importSeconds\": S}]\n");
}

TEST(VertikoInfo, FullJsonFloatsReadBackToTheSameBits) {
    // Chosen for hard cases: the smallest denormal, the largest float, and 16777217, which a float
    // can't hold and which is already 16777216 in this array.
    const float values[] = {0.1f, 1e-45f, 3.4028235e38f, -2.5f, 16777217.0f, 1.0f / 3.0f};
    std::string model = fixture(smallModel("O", {{values[0], values[1], values[2]},
                                                 {values[3], values[4], values[5]},
                                                 {NAN, INFINITY, 0}}));
    InfoRun run = runInfo("--json --full " + shellQuoted(model));
    EXPECT_EQ(run.status, 0);
    std::smatch verts;
    // Matches only a list of exactly three points and captures the inside of each. ASSERT stops
    // the test here, since the captures below would be empty without a match.
    ASSERT_TRUE(std::regex_search(run.out, verts, std::regex("\"verts\": \\[\\[([^\\]]*)\\], \\[([^\\]]*)\\], \\[([^\\]]*)\\]\\]")))
        << run.out;
    // Joins two points of three numbers into one list of six, in the order of values. strtof skips
    // the space left after each comma.
    std::string firstTwo = verts[1].str() + ", " + verts[2].str();
    std::istringstream numbers(firstTwo);
    for (float expected : values) {
        std::string token;
        std::getline(numbers, token, ',');
        float parsed = std::strtof(token.c_str(), nullptr);
        // Compares bits and not values, so a lost last digit fails the test.
        EXPECT_EQ(std::memcmp(&parsed, &expected, 4), 0) << "printed " << token;
    }
    // JSON has no way to write NaN or infinity, so both become null while the zero beside them
    // stays a number.
    EXPECT_EQ(verts[3].str(), "null, null, 0");
    // Nine significant digits are enough to restore any float, hence 0.100000001 for 0.1f.
    EXPECT_NE(run.out.find("\"texVerts\": [[0.100000001, -0]]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"faces\": [[0, 1, 2]]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"normals\": [["), std::string::npos) << run.out;
}

// A light has no mesh, so its vertices, texture coordinates and faces are null, but its normals
// are an empty list. Code that reads this JSON must accept both forms. The options also stand in
// the opposite order to the test above.
TEST(VertikoInfo, FullJsonWritesAbsentArraysAsNull) {
    Bytes light = chunk(NAMED_OBJECT, {cstr("Lamp"), chunk(LIGHT, Bytes(12, 0))});
    std::string path = fixture(chunk(PRIMARY, {chunk(EDITOR_DATA, {chunk(MESH_VERSION, u32(3)), light})}));
    InfoRun run = runInfo("--full --json " + shellQuoted(path));
    EXPECT_NE(run.out.find("\"verts\": null, \"normals\": [], \"texVerts\": null, \"faces\": null"),
              std::string::npos)
        << run.out;
}

TEST(VertikoInfo, ExitStatusSaysWhetherEveryFileWasRead) {
    std::string good = fixture(smallModel("O", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    std::string notModel = fixture(raw("GIF89a"));
    std::string missing = tempPath("missing.3ds");
    // Status 0 means every file was read, 1 that at least one was not, wherever it stands in the
    // list, and 2 that the command line itself was wrong. Help takes precedence over the missing
    // file named after it.
    struct Case {
        std::string arguments;
        int status;
    } cases[] = {
        {shellQuoted(good), 0},
        {"--json " + shellQuoted(good) + " " + shellQuoted(good), 0},
        {shellQuoted(missing), 1},
        {shellQuoted(notModel), 1},
        {shellQuoted(good) + " " + shellQuoted(missing), 1},
        {"--json " + shellQuoted(notModel) + " " + shellQuoted(good), 1},
        {shellQuoted(testing::TempDir()), 1},  // a folder opens but reads nothing
        {"", 2},
        {"--bogus " + shellQuoted(good), 2},
        {"--help " + shellQuoted(missing), 0},  // the usage only: no file is read
    };
    for (const Case& c : cases) EXPECT_EQ(runInfo(c.arguments).status, c.status) << c.arguments;
}

TEST(VertikoInfo, TextFormPrintsMessagesOnStandardError) {
    std::string missing = tempPath("gone.3ds");
    std::string good = fixture(smallModel("Wall", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    InfoRun run = runInfo(shellQuoted(missing) + " " + shellQuoted(good));
    EXPECT_EQ(run.status, 1);
    // Standard error is compared whole, so the good file must add nothing to it. The missing file
    // comes first, and the search of standard output below shows that the program goes on to the
    // next one.
    EXPECT_EQ(run.err, "\"" + missing + "\": \"Error\": \"Unable to find the file: " + missing + "!\"\n");
    EXPECT_NE(run.out.find("\"Wall\": numVerts 3, numFaces 1, numTexVerts 1, materialId 0, "
                           "hasTexture yes"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"M\\\"1\": textureFile \"T.JPG\", color 1 2 3"), std::string::npos)
        << run.out;
}

}  // namespace

namespace {

TEST(VertikoInfo, JsonShowsTexturePathsPropertiesAndGroups) {
    TempFolder folder;
    // The material names C:\GAME\CAMOUFL.TGA, but the picture lies in a sibling folder of the
    // model under a lower-case name. It must be found by its file name alone, ignoring case, and
    // be reported relative to the model's folder.
    folder.write("textures/camoufl.tga", std::string("picture"));
    Bytes paint = chunk(MATERIAL_BLOCK,
                        {chunk(MATERIAL_NAME, cstr("paint")), diffuse24(9, 8, 7),
                         color24Chunk(AMBIENT_COLOR, 1, 2, 3), color24Chunk(SPECULAR_COLOR, 4, 5, 6),
                         intPercentChunk(SHININESS, 50), floatPercentChunk(SHININESS_STRENGTH, 0.25f),
                         intPercentChunk(TRANSPARENCY, 10), chunk(TWO_SIDED, Bytes{}),
                         textureMap("C:\\GAME\\CAMOUFL.TGA",
                                    join({chunk(INT_PERCENTAGE, u16(80)), chunk(MAP_U_SCALE, f32(2)),
                                          chunk(MAP_V_SCALE, f32(4)), chunk(MAP_U_OFFSET, f32(0.5f)),
                                          chunk(MAP_V_OFFSET, f32(-1)), chunk(MAP_ROTATION, f32(90))}))});
    Bytes lost = chunk(MATERIAL_BLOCK, {chunk(MATERIAL_NAME, cstr("lost")), textureMap("nowhere.png")});
    // Faces 0 and 2 use paint, which is material 0; face 1 names a material that isn't in the file
    // and gets -1. The smoothing chunk has one mask per face, and 1, 1, 4 make two distinct masks.
    Bytes object = chunk(NAMED_OBJECT,
                         {cstr("truck"),
                          chunk(TRIANGLE_MESH, {vertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                                faceList({{0, 1, 2}, {0, 2, 1}, {1, 2, 0}},
                                                         {faceMaterial("paint", {0, 2}), faceMaterial("gone", {1}),
                                                          chunk(SMOOTH_GROUP, {u32(1), u32(1), u32(4)})})})});
    folder.write("models/truck.3ds", chunk(PRIMARY, {chunk(EDITOR_DATA, {chunk(MESH_VERSION, u32(3)), paint, lost, object})}));
    InfoRun run = runInfo("--json " + shellQuoted(folder.path() + "/models/truck.3ds"));
    EXPECT_EQ(run.status, 0) << run.err;
    // Integer percentages are divided by 100, so 80 prints as 0.800000012, while the float
    // strength 0.25 is kept as it is. The material without a colour chunk reports black, and one
    // without an ambient chunk reports null.
    const char* const expected[] = {
        "\"materialGroups\": [{\"material\": 0, \"faceCount\": 2}, {\"material\": -1, \"faceCount\": 1}], "
        "\"smoothingGroups\": true, \"distinctMasks\": 2",
        "\"texturePath\": \"../textures/camoufl.tga\", \"ambient\": [1, 2, 3], \"specular\": [4, 5, 6], "
        "\"shininess\": 0.5, \"shininessStrength\": 0.25, \"transparency\": 0.100000001, \"twoSided\": true, "
        "\"map\": {\"amount\": 0.800000012, \"uScale\": 2, \"vScale\": 4, \"uOffset\": 0.5, \"vOffset\": -1, "
        "\"rotation\": 90}",
        "\"textureFile\": \"nowhere.png\", \"color\": [0, 0, 0], \"texturePath\": null, \"ambient\": null",
        "\"faceCount\": 3, \"vertexCount\": 3, \"drawnVertexCount\": 6, \"size\": [1, 1, 0], "
        "\"texturesFound\": [\"C:\\\\GAME\\\\CAMOUFL.TGA\"], \"texturesMissing\": [\"nowhere.png\"]}",
    };
    for (const char* part : expected) EXPECT_NE(run.out.find(part), std::string::npos) << part << "\nin " << run.out;
}

}  // namespace
