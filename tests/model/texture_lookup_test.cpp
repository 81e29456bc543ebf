// The lookup of a file's textures near the model, as a table over one folder tree: letter
// case, DOS paths, the folders below and beside, the stem rule, and names and entries that must
// lead nowhere.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "model/texture_lookup.h"
#include "tests/model/case_names.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks which path the lookup returns for a texture name stored in a model. Each table row runs
// as its own test: it builds the same small folder tree afresh, asks for one stored name and
// compares the answer, relative to the model's folder, with the row's expected path. The paths
// handed to the lookup are relative, so they resolve only while the temporary folder is the
// working folder. Two further tests cover how results are joined to the model's folder and a model
// opened from inside its own folder.
const char* const modelPath = "game/models/truck.3ds";

// game/models/ holds the model; game/textures/ and game/Maps/ are beside it.
void buildTree(const TempFolder& folder) {
    // Several files differ only in letter case or extension, so the tree needs a file system that
    // tells case apart. Wall.tga and wall.tga settle a tie: 'W' sorts before 'w', so WALL.TGA must
    // give Wall.tga.
    for (const char* file :
         {"game/models/truck.3ds", "game/models/test.png", "game/models/wood.tga",
          "game/models/Wall.tga", "game/models/wall.tga", "game/models/both.tga",
          "game/models/maps/both.tga", "game/models/maps/chaff_ch.tga",
          "game/models/images/crate-base.png", "game/models/notes.txt",
          "game/models/hidden/deep.tga", "game/models/near.png", "game/textures/near.tga",
          "game/textures/camoufl.tga", "game/textures/LEAF.TGA", "game/Maps/gravel.rgb",
          "game/secret.tga", "game/outside/outside.tga", "secret2.tga", "game/models/pipe.jpg.bak"})
        folder.write(file, "picture");
    // A folder under the wanted name: the lookup has to pass it over and go on to
    // textures/LEAF.TGA.
    folder.makeFolder("game/models/leaf.tga");
    // The fifos come after the files because mkfifo needs its parent folder to exist already. For
    // pipe.tga the only other candidate is pipe.jpg.bak, whose last extension is no picture's, so
    // nothing is found.
    mkfifo((folder.path() + "/game/models/pipe.tga").c_str(), 0600);
    mkfifo((folder.path() + "/game/textures/fifo.png").c_str(), 0600);
    folder.write("game/models/fifo.jpg", "picture");
}

struct LookupCase {
    const char* what;
    const char* stored;
    // An empty string is a result to be compared like the others, so rows that must find nothing
    // need no separate test.
    const char* found;  // relative to the model's folder; "" for none
};
PRINT_CASE_AS_WHAT(LookupCase)

const LookupCase lookupCases[] = {
    {"other letter case beside the model", "TEST.PNG", "test.png"},
    {"dos path with drive letter", "C:\\3DS\\MAPS\\WOOD.TGA", "wood.tga"},
    {"unix folders in the name", "/home/artist/maps/wood.tga", "wood.tga"},
    {"drive letter without folder", "D:wood.tga", "wood.tga"},
    {"exact spelling first", "wall.tga", "wall.tga"},
    {"ignoring case the first by name", "WALL.TGA", "Wall.tga"},
    {"model folder before maps", "both.tga", "both.tga"},
    {"textures beside the models folder", "camoufl.tga", "../textures/camoufl.tga"},
    {"folder names ignoring case", "gravel.rgb", "../Maps/gravel.rgb"},
    {"stem with another extension below", "CHAFF_CH.RGB", "maps/chaff_ch.tga"},
    {"stem of a cut extension", "crate-base.b", "images/crate-base.png"},
    {"the name anywhere before the stem anywhere", "near.tga", "../textures/near.tga"},
    {"stem needs a picture extension", "notes.tga", ""},
    {"a folder named like the picture", "leaf.tga", "../textures/LEAF.TGA"},
    {"a fifo is passed over for the stem", "pipe.tga", ""},
    {"a fifo under the exact name", "fifo.png", "fifo.jpg"},
    {"climbing out of the folders", "../secret.tga", ""},
    {"climbing further", "..\\..\\secret2.tga", ""},
    {"a folder beside that is not searched", "outside/outside.tga", ""},
    {"a folder below that is not searched", "deep.tga", ""},
    {"the parent itself", "..", ""},
    {"an empty name", "", ""},
    {"a name ending in a separator", "maps\\", ""},
    {"the model file itself is found like any", "truck.3ds", "truck.3ds"},
};

class TextureLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(TextureLookup, FindsThePictureNearTheModel) {
    const LookupCase& c = GetParam();
    TempFolder folder;
    buildTree(folder);
    EXPECT_EQ(findTextureNearModel(modelPath, c.stored), c.found);
}

INSTANTIATE_TEST_SUITE_P(Names, TextureLookup, ::testing::ValuesIn(lookupCases), NameByWhat());

TEST(TextureLookupPaths, ResultsJoinTheModelsFolder) {
    // A bare file name has the folder ".", yet joining a texture to it below gives "x.tga" without
    // a "./" in front.
    EXPECT_EQ(modelFolderOf("truck.3ds"), ".");
    EXPECT_EQ(modelFolderOf("a/b/truck.3ds"), "a/b");
    // The ".." stays in the joined path; it is not folded into "a/textures/x.tga".
    EXPECT_EQ(textureLookupPath("a/b/truck.3ds", "../textures/x.tga"), "a/b/../textures/x.tga");
    EXPECT_EQ(textureLookupPath("truck.3ds", "x.tga"), "x.tga");
}

TEST(TextureLookupPaths, AModelInTheWorkingFolderLooksInItAndBesideIt) {
    TempFolder folder;
    folder.write("models/m.3ds", "model");
    folder.write("models/Wood.JPG", "picture");
    folder.write("models/maps/stone.png", "picture");
    folder.write("textures/x.tga", "picture");
    ASSERT_EQ(chdir("models"), 0);
    // Both spellings of the same model must give the same answers, including the folder beside,
    // which can be reached here only through "..".
    for (const char* model : {"m.3ds", "./m.3ds"}) {
        SCOPED_TRACE(model);
        EXPECT_EQ(findTextureNearModel(model, "WOOD.JPG"), "Wood.JPG");
        EXPECT_EQ(findTextureNearModel(model, "stone.bmp"), "maps/stone.png");
        EXPECT_EQ(findTextureNearModel(model, "X.TGA"), "../textures/x.tga");
    }
    // Returns to the folder the test started in before the temporary folder is destroyed.
    ASSERT_EQ(chdir(".."), 0);
}

}  // namespace
