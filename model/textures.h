// Texture builders: image files into OpenGL texture objects (the rendering context current).
#pragma once

#include <GL/gl.h>

// The glyph-sheet texture of the bitmap font. False (after a box) when the image cannot be read.
bool createFontTexture(const char* path, GLuint* location);
// A BMP material texture into textureIds[index]. When the image cannot be read the process ends.
void createBmpTexture(GLuint textureIds[100], const char* path, int index);
// A JPEG material texture. False (after its boxes) when the file cannot be opened.
bool createJpegTexture(const char* path, GLuint* location);
