#include "model/textures.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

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

namespace {

int powerOfTwoAtLeast(int side, int largest) {
    int power = 1;
    while (power < side && power < largest) power *= 2;
    return power;
}

// The level below: each texel the mean of (up to) two by two of the level's.
std::vector<unsigned char> halved(const std::vector<unsigned char>& level, int width, int height,
                                  int& newWidth, int& newHeight) {
    newWidth = std::max(1, width / 2);
    newHeight = std::max(1, height / 2);
    std::vector<unsigned char> out(size_t(newWidth) * newHeight * 4);
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0, count = 0;
                for (int dy = 0; dy < 2 && 2 * y + dy < height; ++dy)
                    for (int dx = 0; dx < 2 && 2 * x + dx < width; ++dx, ++count)
                        sum += level[(size_t(2 * y + dy) * width + size_t(2 * x + dx)) * 4 + size_t(c)];
                out[(size_t(y) * newWidth + size_t(x)) * 4 + size_t(c)] = (unsigned char)((sum + count / 2) / count);
            }
    return out;
}

// The share of the picture that passes the test (alpha above one half) as the GL's linear
// filter draws it magnified: at four by four points in each texel, each interpolated between
// the texel and its neighbours (wrapping round, as the textures repeat). A picture of more than
// 256 x 256 texels is sampled in every few rows and columns of texels.
double magnifiedCoverage(const std::vector<unsigned char>& level, int width, int height) {
    auto alpha = [&](int x, int y) {
        x = (x + width) % width, y = (y + height) % height;
        return double(level[(size_t(y) * width + size_t(x)) * 4 + 3]);
    };
    int stride = 1;
    while (double(width) * height / (double(stride) * stride) > 65536) stride *= 2;
    const double offsets[4] = {-0.375, -0.125, 0.125, 0.375};
    size_t passed = 0, sampled = 0;
    for (int y = 0; y < height; y += stride)
        for (int x = 0; x < width; x += stride)
            for (double v : offsets)
                for (double u : offsets) {
                    int sx = u < 0 ? -1 : 1, sy = v < 0 ? -1 : 1;
                    double fu = std::abs(u), fv = std::abs(v);
                    double sample = alpha(x, y) * (1 - fu) * (1 - fv) + alpha(x + sx, y) * fu * (1 - fv) +
                                    alpha(x, y + sy) * (1 - fu) * fv + alpha(x + sx, y + sy) * fu * fv;
                    passed += sample > 127.5;
                    ++sampled;
                }
    return double(passed) / double(sampled);
}

// The level with its alpha scaled so that the share of its texels that pass the test (as a
// level drawn about its own size samples them, at their centres) comes nearest the wanted one:
// the alpha of the texel ranked there goes to the cut-off.
std::vector<unsigned char> withCoverage(std::vector<unsigned char> level, double wanted) {
    size_t histogram[256] = {};
    for (size_t at = 3; at < level.size(); at += 4) ++histogram[level[at]];
    const double texels = double(level.size() / 4), wantedTexels = wanted * texels;
    size_t above = 0;
    int threshold = 256;
    // Down from the top, while taking the next alpha brings the count nearer the wanted one.
    while (threshold > 1 && std::abs(double(above + histogram[threshold - 1]) - wantedTexels) <=
                                std::abs(double(above) - wantedTexels)) {
        --threshold;
        above += histogram[threshold];
    }
    if (threshold > 255) return level;
    double scale = 128.0 / threshold;
    for (size_t at = 3; at < level.size(); at += 4)
        level[at] = (unsigned char)std::min(255.0, std::ceil(level[at] * scale - 1e-9));
    return level;
}

}  // namespace

void uploadCoverageKeepingMipmaps(const unsigned char* rgba, int width, int height) {
    GLint largest = 1;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    int w = powerOfTwoAtLeast(width, largest), h = powerOfTwoAtLeast(height, largest);
    std::vector<unsigned char> level(size_t(w) * h * 4);
    TightRows tight;
    if (w == width && h == height)
        std::copy(rgba, rgba + level.size(), level.begin());
    else
        gluScaleImage(GL_RGBA, width, height, GL_UNSIGNED_BYTE, rgba, w, h, GL_UNSIGNED_BYTE, level.data());
    const double share = magnifiedCoverage(level, w, h);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    for (int index = 1; w > 1 || h > 1; ++index) {
        int nextWidth = 0, nextHeight = 0;
        level = halved(level, w, h, nextWidth, nextHeight);
        w = nextWidth, h = nextHeight;
        std::vector<unsigned char> shown = share > 0 ? withCoverage(level, share) : level;
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    }
}

