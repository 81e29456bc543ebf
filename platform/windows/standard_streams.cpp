// Standard output and error in binary mode, as on every other system: what the programs print
// (JSON, messages) has the same bytes everywhere, each line ending in a line feed alone. Linked
// into each program as an object of its own, so that the setting is made before main.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

struct BinaryStandardStreams {
    BinaryStandardStreams() {
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
    }
};

const BinaryStandardStreams binaryStandardStreams;

}  // namespace
