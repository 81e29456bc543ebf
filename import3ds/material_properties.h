// The material properties that files opened by name use besides the diffuse colour and the
// texture file: what a property chunk's body says, set in the material. The reader reads the
// bodies; nothing here touches the file.
#pragma once

#include <cstdint>

#include "import3ds/model_data.h"

// A property body larger than this is not one a property takes: the reader skips it.
const uint32_t materialPropertyAreaSize = 64;

// Whether a chunk of this identifier is a property of the material (inside a texture map also
// the map's amount and tiling).
bool isMaterialProperty(uint16_t id, bool insideTextureMap);
// Sets in material what the property chunk's body (size bytes) holds; a body that holds no
// value of the kind leaves the material as it is.
void applyMaterialProperty(MaterialInfo& material, uint16_t id, const unsigned char* body, uint32_t size);
