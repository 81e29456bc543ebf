// One drawable .3ds model: imports its file, gives its materials their textures, and draws
// itself solid or as wire frame. Needs the rendering context current for all of it.
#pragma once

#include <GL/gl.h>

#include "import3ds/importer.h"
#include "import3ds/model_data.h"

class Model {
public:
    explicit Model(const char* path);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    void drawSolid();
    void drawWireframe();

    GLuint textureIds[100];
    ModelImporter importer;
    ModelData modelData;
};
