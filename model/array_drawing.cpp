#define GL_GLEXT_PROTOTYPES
#include "model/array_drawing.h"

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
    while (status == GL_TIMEOUT_EXPIRED)
        status = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
}

// The pieces sent and not yet known to be drawn, each behind a fence: at most `limit`, so that
// the driver holds the work of few pieces however far its threads fall behind.
class PiecesInFlight {
public:
    explicit PiecesInFlight(bool fenced) : fenced(fenced) {}
    // Sends the pieces issued so far on their way; waits first for the oldest while `limit`
    // are in flight.
    void sent() {
        if (!fenced) {
            glFlush();
            return;
        }
        if (held == limit) {
            waitFor(fences[0]);
            glDeleteSync(fences[0]);
            std::memmove(fences, fences + 1, sizeof(GLsync) * size_t(--held));
        }
        fences[held++] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
    }
    // All but the last piece drawn: the next call starts with at most one in flight.
    ~PiecesInFlight() {
        for (int i = 0; i < held; ++i) {
            if (i + 1 < held) waitFor(fences[i]);
            glDeleteSync(fences[i]);
        }
    }

private:
    static const int limit = 2;
    bool fenced;
    GLsync fences[limit] = {};
    int held = 0;
};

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
    {
        PiecesInFlight inFlight(hasFences());
        for (GLsizei at = 0; at < count; at += cornersPerPiece) {
            GLsizei piece = count - at < cornersPerPiece ? count - at : cornersPerPiece;
            glDrawElements(GL_TRIANGLES, piece, GL_UNSIGNED_INT, corners + at);
            inFlight.sent();
        }
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

bool faceInRange(const MeshObject& object, const Face& face) {
    int32_t vertexCount = (object.verts && object.normals) ? object.numVerts : 0;
    for (int32_t index : face.vertexIndex)
        if (index < 0 || index >= vertexCount) return false;
    return true;
}
