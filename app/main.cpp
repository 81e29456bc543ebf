// The runtime start-up. Without arguments the demo starts at WinMain; with arguments they are
// read as the command line, and the files they name are shown.
#include <cstdio>

#include "app/command_line.h"
#include "app/shell.h"

int main(int argc, char** argv) {
    if (argc <= 1) {
        char noArguments[] = "";
        return WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOW);
    }
    CommandLine line = readCommandLine(argc, argv, stdout, stderr);
    if (!line.run) return line.exitCode;
    return runViewer(GetModuleHandleA(nullptr), line.options);
}
