// The glTF library's own code, which Debian ships compiled for Linux only: compiled here into
// the Windows programs from its header (cmake/windows.cmake sets what it leaves out).
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
