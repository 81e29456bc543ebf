// libFuzzer entry point of the PNG reader (libpng under its jump buffer): each input is one file's bytes.
#include "fuzz/picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzPictureDecoder(decodePng, data, size);
}
