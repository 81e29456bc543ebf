// Many pictures from one run on Windows: not there yet (the workers are made with fork and
// pipes elsewhere). The run is refused with a message, and one file's picture still works.
#include "batch/picture_batch.h"

namespace {

int refuse(FILE* err, const char* what) {
    std::fprintf(err,
                 "vertiko: %s is not available on Windows yet; "
                 "draw one file at a time with --output PICTURE.png FILE\n",
                 what);
    return 1;
}

}  // namespace

int runPictureBatch(const ViewerOptions&, const BatchOptions&, FILE* err, PictureMaker) {
    return refuse(err, "--output with several files");
}

int runContactSheet(const ViewerOptions&, const BatchOptions&, FILE* err, PictureMaker) {
    return refuse(err, "--sheet");
}
