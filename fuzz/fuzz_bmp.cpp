// libFuzzer entry point of the BMP reader: each input is written to a file of this process and
// read with loadBmpImage; every pixel byte of a returned image is read back, so that a result
// smaller than its width x height x 3 shows up as an overflow.
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_files.h"
#include "platform/console/console.h"
#include "platform/dib.h"

namespace {

const fuzzfiles::WorkFolder& workFolder() {
    static const fuzzfiles::WorkFolder folder("fuzz_bmp");
    return folder;
}

void checkImage(const RgbImage& image) {
    if (image.width <= 0 || image.height <= 0 || !image.pixels) std::abort();
    size_t bytes = size_t(image.width) * size_t(image.height) * 3;
    volatile unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum = sum + image.pixels[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzfiles::WorkFolder& folder = workFolder();
    if (!folder.write("data/image.bmp", data, size)) return 0;
    RgbImage* image = loadBmpImage(folder.file("data/image.bmp").c_str());
    std::vector<console::Box> boxes = console::takeBoxes();
    // A refusal shows exactly one box; a picture shows none.
    if (image ? !boxes.empty() : boxes.size() != 1) std::abort();
    if (image) {
        checkImage(*image);
        std::free(image->pixels);
        std::free(image);
    }
    return 0;
}
