// A JPEG decoder whose creation fails: the library reports it through the error handler, which
// must already have somewhere to return to. The library's creation call is wrapped at link time
// (--wrap=jpeg_CreateDecompress) so that it can fail the way a version mismatch makes it fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "model/picture.h"
#include "tests/support/image_writer.h"
#include "tests/support/temp_folder.h"

namespace {
bool failCreation = false;
}  // namespace

extern "C" void __real_jpeg_CreateDecompress(j_decompress_ptr info, int version, size_t size);

// Fails as the library does before it has set anything up: through error_exit, which must
// not return.
extern "C" void __wrap_jpeg_CreateDecompress(j_decompress_ptr info, int version, size_t size) {
    if (!failCreation) return __real_jpeg_CreateDecompress(info, version, size);
    info->mem = nullptr;
    info->err->msg_code = JERR_BAD_LIB_VERSION;
    info->err->msg_parm.i[0] = JPEG_LIB_VERSION;
    info->err->msg_parm.i[1] = version;
    info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
}

namespace {

std::vector<uint8_t> smallJpeg(const TempFolder& folder) {
    imagefile::Picture picture;
    picture.width = 8;
    picture.height = 8;
    picture.rgb.assign(8 * 8 * 3, 0x80);
    std::string path = folder.path() + "/small.jpg";
    if (!imagefile::writeJpeg(path, picture, 90)) return {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes;
    for (int c; file && (c = std::fgetc(file)) != EOF;) bytes.push_back(uint8_t(c));
    if (file) std::fclose(file);
    return bytes;
}

TEST(JpegCreation, AFailedCreationIsRefusedAndTheNextPictureReads) {
    TempFolder folder;
    std::vector<uint8_t> bytes = smallJpeg(folder);
    ASSERT_FALSE(bytes.empty());
    Picture picture;
    std::string problem;
    failCreation = true;
    EXPECT_FALSE(decodeJpegBytes(bytes.data(), bytes.size(), picture, problem));
    failCreation = false;
    EXPECT_NE(problem.find("is a JPEG that cannot be read"), std::string::npos) << problem;
    EXPECT_TRUE(picture.pixels.empty());

    problem.clear();
    ASSERT_TRUE(decodeJpegBytes(bytes.data(), bytes.size(), picture, problem)) << problem;
    EXPECT_EQ(8, picture.width);
    EXPECT_EQ(8, picture.height);
}

}  // namespace
