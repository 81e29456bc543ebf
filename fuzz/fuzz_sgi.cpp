// libFuzzer entry point of the SGI picture reader: each input is one file's bytes.
#include "fuzz/picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzPictureDecoder(decodeSgi, data, size);
}
