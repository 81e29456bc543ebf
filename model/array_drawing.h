// Triangles drawn from an object's own arrays in one call, for a model's first picture: faster
// than corner-by-corner calls for a single frame, with the same pixels where every corner has
// what the calls would send.
#pragma once

#include <GL/gl.h>

#include "import3ds/model_data.h"

// How the corners go to the driver: in pieces of `triangles`, each sent on its way, so that
// the rasteriser's threads fill the pixels of one piece while the next is transformed. Where
// the context has fences, at most two pieces are in flight (the next waits for the oldest),
// so that the driver holds the work of few pieces however slowly its threads draw.
struct CornerPieces {
    GLsizei triangles = 32768;
};

// Draws count corners (three to a triangle) of the object's vertices and normals, with its
// texture coordinates when withCoordinates, then leaves the client arrays off again. The
// current normal and coordinate are left undefined: the caller sends the last corner's again.
void drawCornersFromArrays(const MeshObject& object, bool withCoordinates, const GLuint* corners,
                           GLsizei count, CornerPieces pieces = CornerPieces());

// Whether all three corners of the face address vertices (and normals) the object has: only
// such faces are drawn.
bool faceInRange(const MeshObject& object, const Face& face);

