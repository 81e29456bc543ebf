#define GL_GLEXT_PROTOTYPES 1
#include "model/array_drawing.h"

#include <GL/glext.h>

#include <cstdio>
#include <cstring>
#include <deque>

namespace {

void waitFor(GLsync piece) {
    const GLuint64 second = 1000000000;
    while (glClientWaitSync(piece, 0, second) == GL_TIMEOUT_EXPIRED) {
    }
    glDeleteSync(piece);
}

}  // namespace

void drawCornersFromArrays(const MeshObject& object, bool withCoordinates, const GLuint* corners,
                           GLsizei count, CornerPieces pieces) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vec3), object.verts);
    glNormalPointer(GL_FLOAT, sizeof(Vec3), object.normals);
    if (withCoordinates) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vec2), object.texVerts);
    }
    const GLsizei cornersPerPiece = 3 * (pieces.triangles > 0 ? pieces.triangles : 1);
    std::deque<GLsync> drawing;  // the pieces sent and perhaps not yet drawn, oldest first
    for (GLsizei at = 0; at < count; at += cornersPerPiece) {
        while (pieces.inFlight > 0 && drawing.size() > size_t(pieces.inFlight)) {
            waitFor(drawing.front());
            drawing.pop_front();
        }
        GLsizei piece = count - at < cornersPerPiece ? count - at : cornersPerPiece;
        glDrawElements(GL_TRIANGLES, piece, GL_UNSIGNED_INT, corners + at);
        if (pieces.inFlight > 0) drawing.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        glFlush();
    }
    // A fence deleted before it is signalled goes once it is.
    for (GLsync piece : drawing) glDeleteSync(piece);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

bool canWaitForPieces() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (version && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
        (major > 3 || (major == 3 && minor >= 2)))
        return true;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_ARB_sync") != nullptr;
}

bool faceInRange(const MeshObject& object, const Face& face) {
    int32_t vertexCount = (object.verts && object.normals) ? object.numVerts : 0;
    for (int32_t index : face.vertexIndex)
        if (index < 0 || index >= vertexCount) return false;
    return true;
}
