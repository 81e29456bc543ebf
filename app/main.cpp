// The runtime start-up. Without arguments the demo starts at WinMain; with arguments they are
// read as the command line, and the files they name are shown, or with --output one file's
// picture is written without any window, or many files' pictures or a contact sheet of them, or
// files converted to glTF.
#include <cstdio>

#include "app/command_line.h"
#include "app/shell.h"
#include "batch/convert_batch.h"
#include "batch/picture_batch.h"
#include "export/gltf_convert.h"
#include "picture/model_picture.h"

int main(int argc, char** argv) {
    if (argc <= 1) {
        char noArguments[] = "";
        return WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOW);
    }
    CommandLine line = readCommandLine(argc, argv, stdout, stderr);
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
    if (line.manyPictures && !line.batch.sheet.empty())
        return runContactSheet(line.options, line.batch, stderr);
    if (line.manyPictures) return runPictureBatch(line.options, line.batch, stderr);
    if (!line.options.picturePath.empty()) return writeModelPicture(line.options, stderr);
    return runViewer(GetModuleHandleA(nullptr), line.options);
}
