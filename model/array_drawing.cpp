#include "model/array_drawing.h"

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
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, corners);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
