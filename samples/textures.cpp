#include "samples/textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "samples/noise.h"

namespace samples {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
    t = std::min(1.0f, std::max(0.0f, t));
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint8_t toByte(float v) { return uint8_t(std::lround(std::min(255.0f, std::max(0.0f, v)))); }

imagefile::Picture paint(int width, int height, const std::function<Rgb(float x, float y)>& f) {
    imagefile::Picture p;
    p.width = width;
    p.height = height;
    p.rgb.resize(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = f(float(x) / float(width), float(y) / float(height));
            p.set(x, y, toByte(c.r), toByte(c.g), toByte(c.b));
        }
    return p;
}

const float twoPi = 6.2831853f;

// Long grain along x with growth rings bent by noise.
imagefile::Picture wood() {
    return paint(256, 256, [](float x, float y) {
        float bend = fractalNoise(x * 4, y * 4, 11, 4, 4);
        float rings = 0.5f + 0.5f * std::sin((y * 18 + bend * 5) * twoPi);
        float fibre = fractalNoise(x * 2, y * 64, 12, 2, 3);
        Rgb light{196, 140, 84}, dark{120, 72, 36};
        return mix(light, dark, rings * 0.6f + fibre * 0.5f - 0.15f);
    });
}

// Parquet: 4 x 4 squares whose boards run alternately across and along.
imagefile::Picture parquetShades(int size) {
    return paint(size, size, [](float x, float y) {
        int cx = int(x * 4), cy = int(y * 4);
        bool across = (cx + cy) % 2 == 0;
        float fx = x * 4 - float(cx), fy = y * 4 - float(cy);
        float along = across ? fx : fy, board = across ? fy : fx;
        float seam = (board * 4 - std::floor(board * 4) < 0.06f || along < 0.03f) ? 0.0f : 1.0f;
        float grain = fractalNoise(along * 3 + float(cx * 7 + cy), board * 40, 21, 64, 3);
        float shade = 0.35f + 0.5f * grain + 0.15f * hashNoise(cx, int(board * 4) + cy * 4, 22);
        float v = 255 * shade * seam;
        return Rgb{v, v, v};
    });
}

imagefile::Picture wallpaper() {
    return paint(256, 256, [](float x, float y) {
        float plaster = fractalNoise(x * 16, y * 16, 31, 16, 4);
        float stripe = 0.5f + 0.5f * std::cos(x * 12 * twoPi);
        float flower = std::sin(x * 12 * twoPi + 1.5f) * std::sin(y * 8 * twoPi);
        Rgb base{226, 214, 180}, band{200, 170, 140};
        Rgb c = mix(base, band, stripe * 0.5f + (flower > 0.7f ? 0.5f : 0.0f));
        return mix(c, Rgb{150, 130, 110}, plaster * 0.35f);
    });
}

imagefile::Picture fabric() {
    return paint(128, 128, [](float x, float y) {
        int tx = int(x * 64), ty = int(y * 64);
        bool warp = (tx + ty) % 2 == 0;
        float fx = x * 64 - float(tx), fy = y * 64 - float(ty);
        float thread = warp ? std::sin(fy * 3.14159f) : std::sin(fx * 3.14159f);
        float fleck = hashNoise(tx, ty, 41);
        Rgb blue{40, 70, 120}, teal{60, 110, 120};
        Rgb c = mix(warp ? blue : teal, Rgb{20, 30, 50}, 0.5f - 0.5f * thread + fleck * 0.15f);
        return c;
    });
}

imagefile::Picture marble() {
    return paint(256, 256, [](float x, float y) {
        float turbulence = fractalNoise(x * 4, y * 4, 51, 4, 5);
        float vein = std::fabs(std::sin((x * 3 + y * 2 + turbulence * 3) * twoPi));
        Rgb white{236, 232, 226}, grey{130, 128, 135};
        return mix(grey, white, std::pow(vein, 0.25f) * 0.9f + turbulence * 0.2f);
    });
}

// The world as a map: longitude along x, latitude along y (north at the top row).
imagefile::Picture globe() {
    return paint(512, 256, [](float x, float y) {
        float land = fractalNoise(x * 6, y * 3, 61, 6, 5);
        float latitude = std::fabs(y - 0.5f) * 2;
        Rgb ocean = mix(Rgb{20, 50, 120}, Rgb{40, 90, 160}, land * 1.5f);
        Rgb ground = mix(Rgb{60, 130, 50}, Rgb{170, 150, 90}, (land - 0.55f) * 5);
        Rgb c = land > 0.55f ? ground : ocean;
        if (latitude > 0.85f) c = Rgb{240, 244, 248};
        return c;
    });
}

imagefile::Picture camouflage() {
    return paint(256, 256, [](float x, float y) {
        float n = fractalNoise(x * 5, y * 5, 71, 5, 3);
        if (n < 0.42f) return Rgb{96, 104, 112};
        if (n < 0.55f) return Rgb{128, 138, 146};
        return Rgb{160, 168, 176};
    });
}

imagefile::Picture brushedMetal() {
    return paint(128, 128, [](float x, float y) {
        float streak = fractalNoise(x * 2, y * 64, 81, 2, 3);
        float v = 170 + 60 * streak;
        return Rgb{v, v, v + 8};
    });
}

// Two-colour checks for the showcase cube.
imagefile::Picture checks() {
    return paint(64, 64, [](float x, float y) {
        bool odd = (int(x * 8) + int(y * 8)) % 2 != 0;
        return odd ? Rgb{200, 40, 40} : Rgb{240, 230, 200};
    });
}

// An 8-bit picture: the red of each pixel is its palette index.
std::vector<uint8_t> indicesOf(const imagefile::Picture& p) {
    std::vector<uint8_t> indices;
    for (size_t i = 0; i < p.rgb.size(); i += 3) indices.push_back(p.rgb[i]);
    return indices;
}

std::vector<uint8_t> gradientPalette(Rgb from, Rgb to) {
    std::vector<uint8_t> palette;
    for (int i = 0; i < 256; ++i) {
        Rgb c = mix(from, to, float(i) / 255.0f);
        palette.push_back(toByte(c.r));
        palette.push_back(toByte(c.g));
        palette.push_back(toByte(c.b));
    }
    return palette;
}

bool writeFloor(const std::string& path) {
    imagefile::Picture shades = parquetShades(128);
    return imagefile::writeBytes(
        path, imagefile::bmp8(128, 128, indicesOf(shades),
                              gradientPalette(Rgb{60, 34, 16}, Rgb{214, 160, 96})));
}

bool writeChecks(const std::string& path) {
    imagefile::Picture p = checks();
    std::vector<uint8_t> indices;
    for (size_t i = 0; i < p.rgb.size(); i += 3) indices.push_back(p.rgb[i] == 200 ? 1 : 0);
    return imagefile::writeBytes(path, imagefile::bmp8(64, 64, indices, {240, 230, 200, 200, 40, 40}));
}

}  // namespace

const std::vector<TextureFile>& textureFiles() {
    static const std::vector<TextureFile> files = {
        {"WOOD.JPG", ImageKind::Jpeg},     {"floor.bmp", ImageKind::Bmp8},
        {"wall.jpg", ImageKind::Jpeg},     {"fabric.bmp", ImageKind::Bmp24},
        {"marble.bmp", ImageKind::Bmp24},  {"checker.bmp", ImageKind::Bmp8},
        {"globe.jpg", ImageKind::Jpeg},    {"camo.jpg", ImageKind::Jpeg},
        {"metal.bmp", ImageKind::Bmp24},
    };
    return files;
}

imagefile::Picture texturePicture(const std::string& name) {
    if (name == "WOOD.JPG") return wood();
    if (name == "floor.bmp") return parquetShades(128);
    if (name == "wall.jpg") return wallpaper();
    if (name == "fabric.bmp") return fabric();
    if (name == "marble.bmp") return marble();
    if (name == "checker.bmp") return checks();
    if (name == "globe.jpg") return globe();
    if (name == "camo.jpg") return camouflage();
    if (name == "metal.bmp") return brushedMetal();
    return imagefile::Picture();
}

bool writeTextures(const std::string& dataDir, std::string& error) {
    for (const TextureFile& file : textureFiles()) {
        std::string path = dataDir + "/" + file.name;
        bool ok;
        if (file.name == "floor.bmp")
            ok = writeFloor(path);
        else if (file.name == "checker.bmp")
            ok = writeChecks(path);
        else if (file.kind == ImageKind::Jpeg)
            ok = imagefile::writeJpeg(path, texturePicture(file.name), 90);
        else
            ok = imagefile::writeBytes(path, imagefile::bmp24(texturePicture(file.name)));
        if (!ok) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace samples
