#include "model/array_drawing.h"

namespace {

const GLsizei cornersPerPiece = 3 * 32768;

}  // namespace

void drawCornersFromArrays(const MeshObject& object, bool withCoordinates, const GLuint* corners,
                           GLsizei count) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vec3), object.verts);
    glNormalPointer(GL_FLOAT, sizeof(Vec3), object.normals);
    if (withCoordinates) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vec2), object.texVerts);
    }
    // In pieces, each sent on its way: the rasteriser's threads then fill the pixels of one
    // piece while the next is transformed, and hold the bins of one piece at a time.
    for (GLsizei at = 0; at < count; at += cornersPerPiece) {
        GLsizei piece = count - at < cornersPerPiece ? count - at : cornersPerPiece;
        glDrawElements(GL_TRIANGLES, piece, GL_UNSIGNED_INT, corners + at);
        glFlush();
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
