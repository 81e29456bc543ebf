// The runs a picture's objects are split into, and how a later part's pixels are laid over.
#include <gtest/gtest.h>

#include <vector>

#include "scene/picture_layers.h"

namespace {

struct SplitCase {
    const char* name;
    std::vector<int32_t> faces;
    int parts;
    std::vector<int32_t> starts;
};

class SplitObjects : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitObjects, IntoRunsOfAboutEqualFaces) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(splitObjects(c.faces, c.parts), c.starts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitObjects,
    ::testing::Values(
        SplitCase{"EqualHalves", {10, 10, 10, 10}, 2, {0, 2, 4}},
        SplitCase{"EqualThirds", {5, 5, 5, 5, 5, 5}, 3, {0, 2, 4, 6}},
        SplitCase{"OneRun", {10, 10}, 1, {0, 2}},
        SplitCase{"MorePartsThanObjects", {10, 10}, 4, {0, 1, 2}},
        SplitCase{"OneObject", {100}, 2, {0, 1}},
        SplitCase{"NoObjects", {}, 2, {0, 0}},
        SplitCase{"HeavyFirstObject", {90, 5, 5}, 2, {0, 1, 3}},
        SplitCase{"HeavyLastObject", {5, 5, 90}, 2, {0, 3}},
        SplitCase{"FacelessObjects", {0, 0, 0, 0}, 2, {0, 1, 4}},
        SplitCase{"NegativeCountsCountAsNone", {-7, 10, 10}, 2, {0, 2, 3}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// Four pixels: the later part has nothing at the first, is deeper at the second, equally deep
// at the third and nearer at the fourth.
TEST(LayOver, LaterFragmentsNoDeeperTakeThePixel) {
    std::vector<unsigned char> rgb = {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40};
    std::vector<uint16_t> depths = {65535, 100, 100, 100};
    const std::vector<unsigned char> later = {1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 128, 11, 12, 13, 200};
    const std::vector<uint16_t> laterDepths = {0, 101, 100, 99};
    layOver(rgb.data(), depths.data(), later.data(), laterDepths.data(), 4);
    EXPECT_EQ(rgb, (std::vector<unsigned char>{10, 10, 10, 20, 20, 20, 7, 8, 9, 11, 12, 13}));
    EXPECT_EQ(depths, (std::vector<uint16_t>{65535, 100, 100, 99}));
}

}  // namespace
