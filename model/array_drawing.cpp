/*
 * Draws indexed triangles from client arrays, cutting the stream of corners into pieces that are
 * flushed to the driver as they fill. drawCornersFromArrays sets up the arrays and hands the
 * indices to CornerPieces::draw, which calls sent at each full piece; sent adapts the piece size
 * in a budgeted frame and uses fences, where there are any, to hold back the next piece. Indices
 * are not checked while drawing, so faceInRange has to pass beforehand.
 */
#define GL_GLEXT_PROTOTYPES
#include "model/array_drawing.h"

#include "model/drawing_budget.h"

#include <GL/glext.h>

#include <cstdio>
#include <cstring>

namespace {

// Whether the current context has fences (OpenGL 3.2, or the sync extension).
bool hasFences() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (version && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
        (major > 3 || (major == 3 && minor >= 2)))
        return true;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_ARB_sync") != nullptr;
}

void waitFor(GLsync fence) {
    GLenum status = GL_TIMEOUT_EXPIRED;
    // Each wait lasts up to a second (in nanoseconds) and is repeated on timeout; a failed wait
    // ends the loop as well.
    while (status == GL_TIMEOUT_EXPIRED)
        status = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
}

}  // namespace

CornerPieces::CornerPieces(GLsizei triangles)
    : plainTriangles(triangles > 0 ? triangles : 1),
      cornersPerPiece(3 * budgetedPieceTriangles(plainTriangles)),
      lastSent(secondsIntoFrame()) {}

CornerPieces::~CornerPieces() {
    // Deletes the fences without waiting for them, with their context current.
    for (int i = 0; i < held; ++i) glDeleteSync(fences[i]);
}

void CornerPieces::draw(const GLuint* corners, GLsizei count) {
    // With room for 30 corners and 24 already in the piece, a call of 12 draws 6, sends the piece
    // and starts the next with 6. Both sizes are multiples of three, so no triangle is split.
    // Corners left when the budget ends the drawing are dropped.
    while (count > 0 && drawingGoesOn()) {
        GLsizei room = cornersPerPiece - cornersInPiece;
        GLsizei now = count < room ? count : room;
        glDrawElements(GL_TRIANGLES, now, GL_UNSIGNED_INT, corners);
        corners += now;
        count -= now;
        cornersInPiece += now;
        if (cornersInPiece == cornersPerPiece) sent();
    }
}

// Sends the full piece on its way; waits first for the oldest while `limit` are in flight.
void CornerPieces::sent() {
    // Emptied before the piece size may shrink below, so that the room left is never negative.
    cornersInPiece = 0;
    if (inBudgetedFrame()) {
        const double now = secondsIntoFrame();
        pieceTook(cornersPerPiece / 3, now - lastSent);
        lastSent = now;
        cornersPerPiece = 3 * budgetedPieceTriangles(plainTriangles);
    }
    if (fenced < 0) fenced = hasFences() ? 1 : 0;
    if (!fenced) {
        glFlush();
        return;
    }
    if (held == limit) {
        waitFor(fences[0]);
        glDeleteSync(fences[0]);
        // The younger fence moves to the front, keeping the oldest at index 0.
        std::memmove(fences, fences + 1, sizeof(GLsync) * size_t(--held));
    }
    fences[held++] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Flushed after the fence, so that the fence itself is on its way too.
    glFlush();
}

void drawCornersFromArrays(const MeshObject& object, bool withCoordinates, const GLuint* corners,
                           GLsizei count, CornerPieces& pieces) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vec3), object.verts);
    glNormalPointer(GL_FLOAT, sizeof(Vec3), object.normals);
    if (withCoordinates) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vec2), object.texVerts);
    }
    pieces.draw(corners, count);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void drawCornersFromArrays(const MeshObject& object, bool withCoordinates, const GLuint* corners,
                           GLsizei count) {
    CornerPieces pieces;
    drawCornersFromArrays(object, withCoordinates, corners, count, pieces);
}

bool faceInRange(const MeshObject& object, const Face& face) {
    // Without vertices or normals the count is 0 and every face is refused. Texture coordinates
    // are not checked here.
    int32_t vertexCount = (object.verts && object.normals) ? object.numVerts : 0;
    for (int32_t index : face.vertexIndex)
        if (index < 0 || index >= vertexCount) return false;
    return true;
}
