/*
 * Computes a fixed set of pictures from formulas and noise and writes them to a directory. Most
 * painters hand paint a function that it calls for each pixel with coordinates from 0 up to but
 * not including 1. The 8-bit pictures are built as indices and a palette instead, which are
 * written as they are or expanded when texturePicture is asked for colours. The table in
 * textureFiles decides which names exist and which route each takes. Noise seeds are constants, so
 * repeated runs paint the same pictures.
 */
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

// Clamping t lets painters pass blends that overshoot: the one in wood runs from -0.15 to nearly
// 0.95.
Rgb mix(Rgb a, Rgb b, float t) {
    t = std::min(1.0f, std::max(0.0f, t));
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The clamp must come before the conversion, since a value such as 256 would wrap round to 0.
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
        // The scale of 4 equals the noise period, so the right edge continues at the left.
        // Painters that tile keep the two matched.
        float bend = fractalNoise(x * 4, y * 4, 11, 4, 4);
        float rings = 0.5f + 0.5f * std::sin((y * 18 + bend * 5) * twoPi);
        // Stretching y 32 times more than x draws the noise out into thin streaks along x.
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
        // Each square has four boards. At 128 pixels a board is 8 wide and 32 long, so both
        // limits, 0.06 and 0.03, catch just its first pixel and the seam is one pixel thick.
        float seam = (board * 4 - std::floor(board * 4) < 0.06f || along < 0.03f) ? 0.0f : 1.0f;
        // The offset, from 0 to 24, gives each square its own stretch of grain; 24 + 3 stays below
        // the period of 64, so none repeats.
        float grain = fractalNoise(along * 3 + float(cx * 7 + cy), board * 40, 21, 64, 3);
        // The second coordinate numbers the boards from 0 to 15 down the picture, so each board
        // gets one constant tone. The three weights add up to 1, which keeps v within 255.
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
        // Coarse threads: the viewer samples BMP textures without mipmaps, so a fine weave
        // would shimmer into moire.
        int tx = int(x * 32), ty = int(y * 32);
        bool warp = (tx + ty) % 2 == 0;
        float fx = x * 32 - float(tx), fy = y * 32 - float(ty);
        // Brightness follows a half sine across the thread, dark at its edges and full in the
        // middle, with the direction alternating from cell to cell to suggest a weave.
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
        // The fourth root pushes most values toward white and leaves thin grey veins where the
        // sine crosses zero: 0.0625 already becomes 0.5.
        return mix(grey, white, std::pow(vein, 0.25f) * 0.9f + turbulence * 0.2f);
    });
}

// The world as a map: longitude along x, latitude along y (north at the top row).
imagefile::Picture globe() {
    return paint(512, 256, [](float x, float y) {
        // Six cells with a period of 6 make the map meet itself where the left and right edges
        // join on the globe.
        float land = fractalNoise(x * 6, y * 3, 61, 6, 5);
        float latitude = std::fabs(y - 0.5f) * 2;
        Rgb ocean = mix(Rgb{20, 50, 120}, Rgb{40, 90, 160}, land * 1.5f);
        // Ground shades from green at 0.55 to brown at 0.75, where the blend reaches 1.
        Rgb ground = mix(Rgb{60, 130, 50}, Rgb{170, 150, 90}, (land - 0.55f) * 5);
        Rgb c = land > 0.55f ? ground : ocean;
        // Tested last so that ice covers land and sea alike, from 76.5 degrees to the poles.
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

// A palette picture: indices top row first, and the palette as RGB triples.
struct PalettePicture {
    int width = 0, height = 0;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> palette;
};

// The parquet's shades (grey levels) become indices into a ramp of wood colours.
PalettePicture floorTiles() {
    imagefile::Picture shades = parquetShades(128);
    PalettePicture p;
    p.width = shades.width;
    p.height = shades.height;
    // One channel is enough, as parquetShades sets all three equal.
    for (size_t i = 0; i < shades.rgb.size(); i += 3) p.indices.push_back(shades.rgb[i]);
    Rgb dark{60, 34, 16}, light{214, 160, 96};
    // A full 256 entries are needed because a shade can be any byte.
    for (int i = 0; i < 256; ++i) {
        Rgb c = mix(dark, light, float(i) / 255.0f);
        p.palette.insert(p.palette.end(), {toByte(c.r), toByte(c.g), toByte(c.b)});
    }
    return p;
}

// Two-colour checks for the showcase cube.
PalettePicture checks() {
    PalettePicture p;
    p.width = p.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) p.indices.push_back(uint8_t((x / 8 + y / 8) % 2));
    // Two entries only, so the indices must stay 0 or 1.
    p.palette = {240, 230, 200, 200, 40, 40};
    return p;
}

// Any 8-bit name other than floor.bmp gets the checks, so a new one needs its own case here.
PalettePicture palettePicture(const std::string& name) {
    return name == "floor.bmp" ? floorTiles() : checks();
}

imagefile::Picture withPalette(const PalettePicture& p) {
    imagefile::Picture picture;
    picture.width = p.width;
    picture.height = p.height;
    // Index i takes bytes 3i to 3i + 2, with no range check: the palette must cover every index
    // used.
    for (uint8_t i : p.indices)
        picture.rgb.insert(picture.rgb.end(), p.palette.begin() + 3 * i, p.palette.begin() + 3 * i + 3);
    return picture;
}

// The pointer refers into the static table and stays valid; names are matched with case. An
// unknown name gives null.
const TextureFile* find(const std::string& name) {
    for (const TextureFile& file : textureFiles())
        if (file.name == name) return &file;
    return nullptr;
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
    const TextureFile* file = find(name);
    if (!file) return imagefile::Picture();
    if (file->kind == ImageKind::Bmp8) return withPalette(palettePicture(name));
    if (name == "WOOD.JPG") return wood();
    if (name == "wall.jpg") return wallpaper();
    if (name == "fabric.bmp") return fabric();
    if (name == "marble.bmp") return marble();
    if (name == "globe.jpg") return globe();
    if (name == "camo.jpg") return camouflage();
    // Reached for metal.bmp, and for any later table entry that is given no branch above.
    return brushedMetal();
}

// Stops at the first failure and names that path in error; files written before it remain. On
// success error is left untouched.
bool writeTextures(const std::string& dataDir, std::string& error) {
    for (const TextureFile& file : textureFiles()) {
        std::string path = dataDir + "/" + file.name;
        bool ok;
        if (file.kind == ImageKind::Bmp8) {
            PalettePicture p = palettePicture(file.name);
            ok = imagefile::writeBytes(path, imagefile::bmp8(p.width, p.height, p.indices, p.palette));
        } else if (file.kind == ImageKind::Jpeg) {
            ok = imagefile::writeJpeg(path, texturePicture(file.name), 90);
        } else {
            ok = imagefile::writeBytes(path, imagefile::bmp24(texturePicture(file.name)));
        }
        if (!ok) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace samples
