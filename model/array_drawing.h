// Triangles drawn from an object's own arrays in one call, for a model's first picture: faster
// than corner-by-corner calls for a single frame, with the same pixels where every corner has
// what the calls would send.
#pragma once

#include <GL/gl.h>

#include "import3ds/model_data.h"

// Draws count corners (three to a triangle) of the object's vertices and normals, with its
// texture coordinates when withCoordinates, then leaves the client arrays off again. The
// current normal and coordinate are left undefined: the caller sends the last corner's again.
void drawCornersFromArrays(const MeshObject& object, bool withCoordinates, const GLuint* corners,
                           GLsizei count);
