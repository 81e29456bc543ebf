/*
 * Pairs each model file name with the function that builds it, in a table made on the first call;
 * it stores function pointers, so no geometry is built here.
 */
#include "samples/models.h"

namespace samples {

const std::vector<ModelFile>& modelFiles() {
    static const std::vector<ModelFile> files = {
        {"venus_hi.3ds", venusModel},        {"miestnost.3ds", roomModel},
        {"dog.3ds", dogModel},               {"f14.3ds", swingWingJetModel},
        {"newf18.3ds", twinTailJetModel},    {"satdish.3ds", satelliteDishModel},
        {"teapot.3ds", teapotModel},         {"couch.3ds", couchModel},
        {"chair.3ds", chairModel},           {"korvane.3ds", showcaseModel},
    };
    return files;
}

}  // namespace samples
