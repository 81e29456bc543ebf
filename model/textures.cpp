/*
 * Turns image files, or a picture already in memory, into OpenGL texture objects. The file
 * builders load the image, upload it and free its pixels and then its struct, which is possible at
 * once because OpenGL keeps its own copy. The font and JPEG paths report a failed load with a
 * message box and false and restore the unpack alignment through TightRows, while the BMP path
 * ends the process and leaves the alignment at 1. Each successful builder leaves its new texture
 * bound to GL_TEXTURE_2D.
 */
#include "model/textures.h"

#include <GL/glu.h>

#include <cstdlib>

#include "model/images.h"
#include "platform/win32.h"

namespace {

const char* const imageLoadFailed = "Chyba na\xE8\xEDtania obr\xE1zka.";

// The path goes into the box's caption, so the fixed text needs no formatting.
void showImageLoadFailed(const char* path) { MessageBoxA(nullptr, imageLoadFailed, path, MB_ICONERROR); }

// The images' rows are packed tightly, so they are uploaded with an unpack alignment of 1;
// the alignment the rest of the context sees is put back afterwards.
class TightRows {
public:
    TightRows() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous);
        // With OpenGL's default alignment of 4, a row of 3 RGB pixels (9 bytes) would be read as
        // 12, and each following row would start 3 bytes too late.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~TightRows() { glPixelStorei(GL_UNPACK_ALIGNMENT, previous); }
    TightRows(const TightRows&) = delete;
    TightRows& operator=(const TightRows&) = delete;

private:
    GLint previous = 4;
};

// Linear filtering, clamped edges, no mipmaps.
void uploadFontSheet(const RgbImage& image, GLuint* location) {
    glGenTextures(1, location);
    glBindTexture(GL_TEXTURE_2D, *location);
    // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete, so this setting is required.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    TightRows tight;
    glTexImage2D(GL_TEXTURE_2D, 0, 3, image.width, image.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 image.pixels);
}

}  // namespace

bool createFontTexture(const char* path, GLuint* location) {
    RgbImage* image = loadBmpIfExists(path);
    if (!image) {
        showImageLoadFailed(path);
        return false;
    }
    uploadFontSheet(*image, location);
    free(image->pixels);
    free(image);
    return true;
}

bool createFontTextureFromImage(const RgbImage& image, GLuint* location) {
    // Tested before a texture name is generated, so a refused image leaves *location untouched.
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) return false;
    uploadFontSheet(image, location);
    return true;
}

void createBmpTexture(GLuint textureIds[100], const char* path, int index) {
    RgbImage* image = loadBmpImage(path);
    if (!image) exit(0);
    glGenTextures(1, &textureIds[index]);
    // From the first BMP material on, the whole context unpacks with alignment 1.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, textureIds[index]);
    // GLU scales sizes that are not powers of two itself, so the image may have other dimensions.
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image->width, image->height, GL_RGB, GL_UNSIGNED_BYTE,
                      image->pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    free(image->pixels);
    free(image);
}

bool createJpegTexture(const char* path, GLuint* location) {
    JpegImage* image = loadJpegImage(path);
    if (!image) {
        showImageLoadFailed(path);
        return false;
    }
    glGenTextures(1, location);
    glBindTexture(GL_TEXTURE_2D, *location);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // This filter reads the smaller levels, so it depends on the full mipmap chain built below.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    {
        TightRows tight;
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB8, image->width, image->height, GL_RGB,
                          GL_UNSIGNED_BYTE, image->pixels);
    }
    free(image->pixels);
    free(image);
    return true;
}
