// Triangles drawn from an object's own arrays in one call, for a model's first picture: faster
// than corner-by-corner calls for a single frame, with the same pixels where every corner has
// what the calls would send.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include "import3ds/model_data.h"

// How corners go to the driver: in pieces of `triangles`, each sent on its way once full, so
// that the rasteriser's threads fill the pixels of one piece while the next is transformed.
// The pieces run on from one call to the next, so that many small objects share a piece
// rather than each sending its own. Where the context has fences, at most two pieces are in
// flight (the next waits for the oldest), so that the driver holds the work of few pieces
// however slowly its threads draw. One context's drawing at a time, made current.
class CornerPieces {
public:
    // Pieces of at most `triangles`; in a budgeted frame fewer where pieces take long, and no
    // piece past the point where the frame's drawing ends (drawing_budget.h).
    explicit CornerPieces(GLsizei triangles = 32768);
    ~CornerPieces();
    CornerPieces(const CornerPieces&) = delete;
    CornerPieces& operator=(const CornerPieces&) = delete;
    // Draws count corners (three to a triangle) of the arrays set up, split where pieces end.
    void draw(const GLuint* corners, GLsizei count);

private:
    void sent();
    static const int limit = 2;
    GLsizei plainTriangles;
    GLsizei cornersPerPiece;
    double lastSent = 0;  // seconds into the budgeted frame
    GLsizei cornersInPiece = 0;
    int fenced = -1;  // unknown until the first piece is sent
    GLsync fences[limit] = {};
    int held = 0;
};

// Draws count corners (three to a triangle) of the object's vertices and normals, with its
// texture coordinates when withCoordinates, in the given pieces, then leaves the client arrays
// off again. The current normal and coordinate are left undefined: the caller sends the last
// corner's again.
void drawCornersFromArrays(const MeshObject& object, bool withCoordinates, const GLuint* corners,
                           GLsizei count, CornerPieces& pieces);
// The same in pieces of their own.
void drawCornersFromArrays(const MeshObject& object, bool withCoordinates, const GLuint* corners,
                           GLsizei count);

// Whether all three corners of the face address vertices (and normals) the object has: only
// such faces are drawn.
bool faceInRange(const MeshObject& object, const Face& face);

