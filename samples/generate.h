// Writing the whole demo data folder.
#pragma once

#include <string>

namespace samples {

// Side of the glyph sheet in pixels.
const int fontSheetSize = 512;

// Creates root/data with font.bmp (from the two font files), the textures, and model/ with the
// ten models. False with a message in error when something cannot be written.
bool writeDataFolder(const std::string& root, const std::string& regularFont,
                     const std::string& boldFont, std::string& error);

}  // namespace samples
