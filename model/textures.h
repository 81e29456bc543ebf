// Texture builders: image files into OpenGL texture objects (the rendering context current).
#pragma once

#include <GL/gl.h>

#include "platform/dib.h"

// The glyph-sheet texture of the bitmap font. False (after a box) when the image cannot be read.
bool createFontTexture(const char* path, GLuint* location);
// The same texture from a sheet in memory (the one built into the program). False, without a
// box, for an image without pixels.
bool createFontTextureFromImage(const RgbImage& image, GLuint* location);
// A BMP material texture into textureIds[index]. When the image cannot be read the process ends.
void createBmpTexture(GLuint textureIds[100], const char* path, int index);
// A JPEG material texture. False (after its boxes) when the file cannot be opened.
bool createJpegTexture(const char* path, GLuint* location);

// Every mipmap level of a picture of width x height RGBA texels (rows packed tightly) into the
// bound texture, as sides that are powers of two (at least the picture's, at most the GL's
// largest). Each level below the first is its larger neighbour averaged two by two, with its
// alpha then scaled so that as many of its texels pass an alpha test of one half as of the first
// level's: thin features that the test cuts (foliage, fences, particles) keep their share of the
// surface at every size, instead of fading below the cut-off as they shrink.
void uploadCoverageKeepingMipmaps(const unsigned char* rgba, int width, int height);
