// The runtime start-up. Without arguments the demo starts at WinMain; with arguments they are
// read as the command line, and the files they name are shown, or with --output one file's
// picture is written without any window, or many files' pictures or a contact sheet of them, or
// files converted to glTF.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/shell.h"
#include "batch/convert_batch.h"
#include "batch/picture_batch.h"
#include "export/gltf_convert.h"
#include "model/texture_lookup.h"
#include "picture/model_picture.h"
#include "platform/arguments.h"
#include "platform/deadline.h"
#include "platform/shown_text.h"

namespace {

// The one picture of --output FILE: no input holds it longer than the timeout, after which
// the program ends before anything is written (the picture is only written once drawn).
int writeBoundedPicture(const CommandLine& line) {
    if (line.options.modelPaths.size() != 1) return writeModelPicture(line.options, stderr);
    int seconds = line.batch.timeoutSeconds;
    std::string message = "vertiko: no picture of " + platform::escapedText(line.options.modelPaths[0]) +
                          ": took longer than " + std::to_string(seconds) +
                          (seconds == 1 ? " second\n" : " seconds\n");
    platform::startDeadline(unsigned(seconds), message);
    return writeModelPicture(line.options, stderr);
}

}  // namespace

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
    if (line.manyConversions) return runConvertBatch(line.batch, line.options.startYUp, stderr);
    if (!line.convertPath.empty()) {
        ConvertRequest request;
        request.model = line.options.modelPaths.at(0);
        request.output = line.convertPath;
        request.yUp = line.options.startYUp;
        return convertModelFile(request, stderr);
    }
    if (line.manyPictures || !line.options.picturePath.empty()) preparePictures();
    // Each worker lists a folder once for the textures of all its pictures, not once a picture.
    if (line.manyPictures) keepFolderListings();
    // And draws all its pictures in one context, whose drawing state is compiled once.
    if (line.manyPictures) keepPictureContexts();
    // While the files are planned, the renderer is loaded once for all the workers.
    if (line.manyPictures) loadRendererAhead();
    if (line.manyPictures && !line.batch.sheet.empty())
        return runContactSheet(line.options, line.batch, stderr);
    if (line.manyPictures) return runPictureBatch(line.options, line.batch, stderr);
    if (!line.options.picturePath.empty()) return writeBoundedPicture(line);
    return runViewer(GetModuleHandleA(nullptr), line.options);
}
