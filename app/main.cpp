// The runtime start-up. Without arguments the demo starts at WinMain; with arguments they are
// read as the command line, and the files they name are shown, or with --output one file's
// picture is written without any window, or many files' pictures or a contact sheet of them.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/shell.h"
#include "batch/picture_batch.h"
#include "picture/model_picture.h"
#include "platform/arguments.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments = platform::programArguments(argc, argv);
    if (arguments.empty()) {
        char noArguments[] = "";
        return WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOW);
    }
    std::vector<char*> argumentPointers{argv[0]};
    for (std::string& argument : arguments) argumentPointers.push_back(&argument[0]);
    argumentPointers.push_back(nullptr);
    CommandLine line = readCommandLine(int(arguments.size() + 1), argumentPointers.data(), stdout,
                                       stderr);
    if (!line.run) return line.exitCode;
    if (line.manyPictures || !line.options.picturePath.empty()) preparePictures();
    if (line.manyPictures && !line.batch.sheet.empty())
        return runContactSheet(line.options, line.batch, stderr);
    if (line.manyPictures) return runPictureBatch(line.options, line.batch, stderr);
    if (!line.options.picturePath.empty()) return writeModelPicture(line.options, stderr);
    return runViewer(GetModuleHandleA(nullptr), line.options);
}
