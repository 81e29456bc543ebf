#include "model/array_drawing.h"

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
    for (GLsizei at = 0; at < count; at += cornersPerPiece) {
        GLsizei piece = count - at < cornersPerPiece ? count - at : cornersPerPiece;
        glDrawElements(GL_TRIANGLES, piece, GL_UNSIGNED_INT, corners + at);
        glFlush();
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
