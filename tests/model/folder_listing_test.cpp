// How often the texture lookup lists folders: the library's opendir is wrapped at link time
// (--wrap=opendir) and every folder it opens is counted. A model without textures lists
// nothing, a name found under its exact spelling lists nothing, and a process that keeps its
// listings lists each folder once for any number of models and names.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <map>
#include <string>

#include "import3ds/model_data.h"
#include "model/material_drawing.h"
#include "model/texture_lookup.h"
#include "tests/support/temp_folder.h"

namespace {
std::map<std::string, int> listed;
}  // namespace

extern "C" DIR* __real_opendir(const char* path);

extern "C" DIR* __wrap_opendir(const char* path) {
    ++listed[path];
    return __real_opendir(path);
}

namespace {

// A folder of models with one picture, texture.png, and many other files.
void writeFolder(const TempFolder& folder) {
    folder.write("models/texture.png", "picture");
    for (int i = 0; i < 50; ++i) folder.write("models/model" + std::to_string(i) + ".3ds", "model");
}

MaterialInfo materialNaming(const char* texture) {
    MaterialInfo material;
    std::strcpy(material.name, "paint");
    std::strcpy(material.textureFile, texture);
    return material;
}

TEST(FolderListing, AModelWithoutTexturesListsNothing) {
    TempFolder folder;
    writeFolder(folder);
    ModelData model;
    model.materials = {materialNaming(""), materialNaming("")};
    listed.clear();
    std::vector<MaterialTexture> textures = loadNearModelTextures("models/model1.3ds", model, pictureBytesPerModel, nullptr);
    EXPECT_EQ(2u, textures.size());
    EXPECT_EQ((std::map<std::string, int>{}), listed);
}

TEST(FolderListing, ANameOfExactSpellingListsNothing) {
    TempFolder folder;
    writeFolder(folder);
    listed.clear();
    EXPECT_EQ("texture.png", findTextureNearModel("models/model1.3ds", "C:\\MAPS\\texture.png"));
    EXPECT_EQ((std::map<std::string, int>{}), listed);
}

TEST(FolderListing, KeptListingsListEachFolderOnce) {
    TempFolder folder;
    writeFolder(folder);
    keepFolderListings();
    listed.clear();
    for (int i = 0; i < 10; ++i) {
        TextureFolders folders("models/model" + std::to_string(i) + ".3ds");
        EXPECT_EQ("texture.png", folders.find("TEXTURE.PNG"));
        EXPECT_EQ("texture.png", folders.find("Texture.Png"));
        EXPECT_EQ("", folders.find("absent.png"));
    }
    for (const auto& folderAndTimes : listed) EXPECT_EQ(1, folderAndTimes.second) << folderAndTimes.first;
    EXPECT_EQ(1, listed["models"]);
}

}  // namespace
