// Standard output and error as the programs use them on Windows, set up before main (linked
// into each program as an object of its own):
//  - vertiko.exe is a program of the graphical subsystem, so that started from Explorer it has
//    no console window beside its own. Started from a console, it has no standard streams of
//    its own unless they were redirected: it then writes to that console.
//  - Both streams are binary, as on every other system: what the programs print (JSON,
//    messages) has the same bytes everywhere, each line ending in a line feed alone.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/win32.h"

namespace {

bool hasHandle(DWORD stream) {
    HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

void writeToParentConsole() {
    bool output = hasHandle(STD_OUTPUT_HANDLE), error = hasHandle(STD_ERROR_HANDLE);
    if ((output && error) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!output) std::freopen("CONOUT$", "w", stdout);
    if (!error) std::freopen("CONOUT$", "w", stderr);
}

struct StandardStreams {
    StandardStreams() {
        writeToParentConsole();
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
    }
};

const StandardStreams standardStreams;

}  // namespace
