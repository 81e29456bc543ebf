// Icon 103: a wire-frame cube seen from above and to the right, its three visible faces shaded
// in blues, its edges yellow, the hidden edges showing through the faces. The pictures are
// drawn here in code and stored in the layout of an icon file.
#include "resources/icon.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace resources {

namespace {

// rowBytes, dibImage and iconFile use this constant directly, so a Picture given to them must be
// 32 pixels a side. Inside Picture the member of the same name hides it.
const int side = 32;  // of the icon resource's images; the pictures are drawn at any size

struct Rgb {
    uint8_t r, g, b;
    // Orders by red, then green, then blue, so that a colour can be the key of the map in
    // fullColourImage.
    bool operator<(const Rgb& o) const {
        return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b;
    }
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// What a pixel of the picture shows, before it gets a colour.
enum Role { Empty, FrontFace, TopFace, RightFace, HiddenEdge, Edge, Corner };

struct Pixel {
    // A pixel that nothing is drawn on stays Empty, and Empty is what later makes it transparent
    // in the mask and in the alpha channel.
    Role role = Empty;
    float shade = 0;  // 0 (lit) to 1 (dark) across the face
};

struct Point {
    int x, y;  // y grows downwards
};

// The cube's corners on a 32-pixel picture: front face lower left, back face up and to the
// right of it. Larger and smaller pictures scale them.
const Point frontTopLeft{3, 11}, frontTopRight{20, 11}, frontBottomLeft{3, 28},
    frontBottomRight{20, 28};
const Point backTopLeft{12, 3}, backTopRight{29, 3}, backBottomLeft{12, 20},
    backBottomRight{29, 20};

struct Picture {
    explicit Picture(int side) : side(side), pixels(size_t(side) * size_t(side)) {}
    // Pixels are stored row by row, the top row first. There is no range check here; stamp clips
    // before it calls this.
    Pixel& at(int x, int y) { return pixels[size_t(y) * size_t(side) + size_t(x)]; }
    const Pixel& at(int x, int y) const { return pixels[size_t(y) * size_t(side) + size_t(x)]; }
    // A square of pen x pen pixels centred on (x, y), clipped to the picture.
    void stamp(Point p, int pen, Pixel pixel) {
        // An odd pen is centred, while an even one reaches one pixel further up and left: pen 2 at
        // x = 10 covers columns 9 and 10.
        for (int y = p.y - pen / 2; y < p.y - pen / 2 + pen; ++y)
            for (int x = p.x - pen / 2; x < p.x - pen / 2 + pen; ++x)
                if (x >= 0 && y >= 0 && x < side && y < side) at(x, y) = pixel;
    }
    int side;
    std::vector<Pixel> pixels;
};

// Integer division rounds down, so corners can move by part of a pixel: y = 11 becomes 16 in a
// 48-pixel picture, not 16.5. At 32 pixels nothing changes.
Point scaled(Point p, int pictureSide) { return {p.x * pictureSide / 32, p.y * pictureSide / 32}; }

// True when (x, y) lies in the parallelogram with the corner a and its two neighbours b and c;
// `along` tells how far across it the point is, from 0 at a to 1 at the opposite corner.
bool inside(Point a, Point b, Point c, int x, int y, float& along) {
    // Solves (x, y) = a + s * (b - a) + t * (c - a) by Cramer's rule. For the front face at 32
    // pixels det is 17 * 17 = 289, and the corner opposite a gives s = t = 1. A negative det, as
    // on the top face, cancels out in the division; a zero one would mean a flat face.
    float ux = float(b.x - a.x), uy = float(b.y - a.y);
    float vx = float(c.x - a.x), vy = float(c.y - a.y);
    float det = ux * vy - uy * vx;
    float px = float(x - a.x), py = float(y - a.y);
    float s = (px * vy - py * vx) / det;
    float t = (ux * py - uy * px) / det;
    along = (s + t) / 2;
    return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

// Borders count as inside, so neighbouring faces both claim their shared line and the face filled
// last keeps it.
void fillFace(Picture& picture, Role role, Point a, Point b, Point c) {
    a = scaled(a, picture.side);
    b = scaled(b, picture.side);
    c = scaled(c, picture.side);
    for (int y = 0; y < picture.side; ++y)
        for (int x = 0; x < picture.side; ++x) {
            float along;
            if (inside(a, b, c, x, y, along)) picture.at(x, y) = Pixel{role, along};
        }
}

// The pen grows with the picture: 1 pixel up to side 63, 2 at 64 and 8 at 256. The maximum keeps
// lines visible at side 16, where the division gives 0.
int penOf(const Picture& picture) { return std::max(1, picture.side / 32); }

void drawLine(Picture& picture, Role role, Point from, Point to) {
    from = scaled(from, picture.side);
    to = scaled(to, picture.side);
    int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    int stepX = from.x < to.x ? 1 : -1, stepY = from.y < to.y ? 1 : -1;
    // Bresenham's line in whole numbers, with dy held negative so that one error term serves every
    // direction. From (3, 11) to (12, 3), dx is 9, dy is -8 and error starts at 1; twice is then
    // 2, which passes both tests below, so the first step is diagonal to (4, 10).
    int error = dx + dy;
    Point p = from;
    for (;;) {
        picture.stamp(p, penOf(picture), Pixel{role, 0});
        // Tested after the stamp, so both end points are drawn and a line of zero length still
        // leaves one dot.
        if (p.x == to.x && p.y == to.y) break;
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.x += stepX;
        }
        // Compares the value of twice taken before the x step; using the changed error here would
        // bend the line.
        if (twice <= dx) {
            error += dx;
            p.y += stepY;
        }
    }
}

void drawCube(Picture& picture) {
    // Later drawing overwrites earlier drawing, so the order is the depth order: faces, hidden
    // edges over them, visible edges over those, and corner dots last. backBottomLeft gets no dot
    // because all three of its edges are hidden.
    fillFace(picture, TopFace, frontTopLeft, frontTopRight, backTopLeft);
    fillFace(picture, RightFace, frontTopRight, frontBottomRight, backTopRight);
    fillFace(picture, FrontFace, frontTopLeft, frontTopRight, frontBottomLeft);
    const Point hidden[][2] = {{backBottomLeft, backTopLeft},
                               {backBottomLeft, backBottomRight},
                               {backBottomLeft, frontBottomLeft}};
    for (const auto& edge : hidden) drawLine(picture, HiddenEdge, edge[0], edge[1]);
    const Point visible[][2] = {
        {frontTopLeft, frontTopRight},     {frontTopRight, frontBottomRight},
        {frontBottomRight, frontBottomLeft}, {frontBottomLeft, frontTopLeft},
        {backTopLeft, backTopRight},       {backTopRight, backBottomRight},
        {frontTopLeft, backTopLeft},       {frontTopRight, backTopRight},
        {frontBottomRight, backBottomRight}};
    for (const auto& edge : visible) drawLine(picture, Edge, edge[0], edge[1]);
    const Point corners[] = {frontTopLeft, frontTopRight, frontBottomLeft, frontBottomRight,
                             backTopLeft, backTopRight, backBottomRight};
    for (Point corner : corners)
        picture.stamp(scaled(corner, picture.side), penOf(picture), Pixel{Corner, 0});
}

// ---- Colours ----

// The sixteen colours of a 4-bit display, in their customary order.
const Rgb sixteenColours[16] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Returns an index into sixteenColours and ignores the shade, so each face is one flat colour: 12
// is blue for the front, 14 cyan for the top and 4 dark blue for the right.
uint8_t sixteenColourIndex(Role role) {
    switch (role) {
    case FrontFace: return 12;
    case TopFace: return 14;
    case RightFace: return 4;
    case HiddenEdge: return 6;
    case Edge: return 11;
    case Corner: return 15;
    default: return 0;
    }
}

uint8_t mix(int lit, int dark, float shade) {
    // A shade of exactly 1 would give step 8, hence the limit of 7. For lit 80, dark 16 and shade
    // 0.5, step is 4 and the result is 80 - 256 / 7 = 44.
    int step = std::min(7, int(shade * 8));  // eight steps keep the palette small
    return uint8_t(lit + (dark - lit) * step / 7);
}

Rgb fullColour(const Pixel& pixel) {
    float s = pixel.shade;
    switch (pixel.role) {
    case FrontFace: return {mix(80, 16, s), mix(140, 40, s), mix(250, 150, s)};
    case TopFace: return {mix(190, 90, s), mix(230, 170, s), mix(255, 240, s)};
    case RightFace: return {mix(40, 10, s), mix(80, 20, s), mix(190, 90, s)};
    case HiddenEdge: return {150, 170, 210};
    case Edge: return {255, 200, 40};
    case Corner: return {255, 255, 255};
    default: return {0, 0, 0};
    }
}

// ---- The icon file layout ----

void put16(std::vector<uint8_t>& out, unsigned value) {
    // Low byte first, the byte order of icon files; put32 builds on this and writes the low half
    // first.
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Rows are padded to a multiple of 4 bytes: 32 pixels take 16 bytes at 4 bits, 32 at 8 bits and 4
// for the mask.
int rowBytes(int bitsPerPixel) { return (side * bitsPerPixel + 31) / 32 * 4; }

// One image: the DIB header (height counting both masks), colour table, colour rows and the
// transparency mask, rows bottom first.
std::vector<uint8_t> dibImage(const Picture& picture, int bitsPerPixel,
                              const std::vector<Rgb>& palette,
                              const std::vector<uint8_t>& indices) {
    std::vector<uint8_t> out;
    const int colourRow = rowBytes(bitsPerPixel), maskRow = rowBytes(1);
    put32(out, 40);
    put32(out, side);
    put32(out, 2 * side);
    put16(out, 1);
    put16(out, unsigned(bitsPerPixel));
    put32(out, 0);
    put32(out, uint32_t((colourRow + maskRow) * side));
    for (int i = 0; i < 4; ++i) put32(out, 0);
    // The header leaves its count of used colours at 0, which means a full table, so a short
    // palette is padded with black up to 16 or 256 entries. Without the padding a reader would
    // look for the pixels in the wrong place.
    for (int i = 0; i < (1 << bitsPerPixel); ++i) {
        Rgb c = i < int(palette.size()) ? palette[i] : Rgb{0, 0, 0};
        out.insert(out.end(), {c.b, c.g, c.r, 0});
    }
    const int perByte = 8 / bitsPerPixel;
    for (int y = side - 1; y >= 0; --y) {
        std::vector<uint8_t> row(colourRow, 0);
        for (int x = 0; x < side; ++x) {
            // The leftmost pixel takes the highest bits: at 4 bits, x = 0 is shifted by 4 and x =
            // 1 by 0. This needs a depth that divides 8 and indices that fit in it.
            int shift = (perByte - 1 - x % perByte) * bitsPerPixel;
            row[x / perByte] |= uint8_t(indices[y * side + x] << shift);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = side - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRow, 0);
        for (int x = 0; x < side; ++x)
            if (picture.at(x, y).role == Empty) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<uint8_t> sixteenColourImage(const Picture& picture) {
    std::vector<uint8_t> indices;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) indices.push_back(sixteenColourIndex(picture.at(x, y).role));
    return dibImage(picture, 4, std::vector<Rgb>(sixteenColours, sixteenColours + 16), indices);
}

std::vector<uint8_t> fullColourImage(const Picture& picture) {
    // Black is entered first, so Empty pixels get index 0. Three faces of at most eight shades,
    // three line and dot colours and black make at most 28 entries, well within a one-byte index.
    std::vector<Rgb> palette{{0, 0, 0}};
    std::map<Rgb, uint8_t> indexOf{{{0, 0, 0}, 0}};
    std::vector<uint8_t> indices;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            Rgb colour = fullColour(picture.at(x, y));
            auto found = indexOf.find(colour);
            if (found == indexOf.end()) {
                found = indexOf.emplace(colour, uint8_t(palette.size())).first;
                palette.push_back(colour);
            }
            indices.push_back(found->second);
        }
    return dibImage(picture, 8, palette, indices);
}

std::vector<uint8_t> iconFile(const std::vector<std::vector<uint8_t>>& images,
                              const std::vector<int>& bitsPerPixel) {
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1);
    put16(out, unsigned(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image. With two images
    // the first lies at 38 and, being 744 bytes long, puts the second at 782.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        int bits = bitsPerPixel[i];
        uint8_t colours = uint8_t(bits < 8 ? 1 << bits : 0);  // 0 stands for 256
        out.insert(out.end(), {uint8_t(side), uint8_t(side), colours, 0});
        put16(out, 1);
        put16(out, unsigned(bits));
        put32(out, uint32_t(images[i].size()));
        put32(out, offset);
        offset += uint32_t(images[i].size());
    }
    for (const std::vector<uint8_t>& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

std::vector<uint8_t> buildProgramIcon() {
    Picture picture(side);
    drawCube(picture);
    // The depths must stand in the same order as the images, since iconFile pairs them by
    // position.
    return iconFile({sixteenColourImage(picture), fullColourImage(picture)}, {4, 8});
}

// ---- Reading ----

struct Reader {
    const std::vector<uint8_t>& bytes;
    bool has(size_t offset, size_t count) const {
        // Compares by subtraction because offset + count could wrap around for huge values read
        // from the bytes.
        return offset <= bytes.size() && count <= bytes.size() - offset;
    }
    // Does no range check, so callers must have asked has about these bytes first.
    uint32_t u16(size_t at) const { return bytes[at] | (bytes[at + 1] << 8); }
    uint32_t u32(size_t at) const { return u16(at) | (u16(at + 2) << 16); }
};

}  // namespace

IconImage programIconPicture(int pictureSide) {
    IconImage image;
    // The refused sizes return zero width and height and no pixels, so callers can tell by the
    // empty rgba.
    if (pictureSide < 16 || pictureSide > 256) return image;
    Picture picture(pictureSide);
    drawCube(picture);
    image.width = image.height = pictureSide;
    image.bitsPerPixel = 32;
    for (const Pixel& pixel : picture.pixels) {
        Rgb colour = fullColour(pixel);
        image.rgba.insert(image.rgba.end(),
                          {colour.r, colour.g, colour.b, uint8_t(pixel.role == Empty ? 0 : 255)});
    }
    return image;
}

const std::vector<uint8_t>& iconResource(int id) {
    static const std::vector<uint8_t> none;
    // Built on the first call, whatever the id, and kept for the whole run, so the returned
    // reference stays valid.
    static const std::vector<uint8_t> programIcon = buildProgramIcon();
    return id == programIconId ? programIcon : none;
}

int iconImageCount(const std::vector<uint8_t>& icon) {
    Reader in{icon};
    if (!in.has(0, 6) || in.u16(0) != 0 || in.u16(2) != 1) return 0;
    int count = int(in.u16(4));
    // The whole directory must be present: two images need 6 + 32 = 38 bytes.
    return in.has(6, size_t(count) * 16) ? count : 0;
}

bool decodeIconImage(const std::vector<uint8_t>& icon, int index, IconImage& image) {
    Reader in{icon};
    if (index < 0 || index >= iconImageCount(icon)) return false;
    size_t entry = 6 + size_t(index) * 16;
    size_t size = in.u32(entry + 8), offset = in.u32(entry + 12);
    // The tests run in this order because the header size may be read only once the image is known
    // to lie within the bytes. Every refusal comes before image is written, so it keeps its old
    // content on false.
    if (!in.has(offset, size) || size < 40 || in.u32(offset) < 40) return false;
    // The stored height counts colour rows and mask rows together, so 64 means 32. A negative
    // height, used for top-down images, fails the range test below.
    int32_t width = int32_t(in.u32(offset + 4)), height = int32_t(in.u32(offset + 8)) / 2;
    int bits = int(in.u16(offset + 14));
    uint32_t used = in.u32(offset + 32);
    if (width < 1 || width > 256 || height < 1 || height > 256 || in.u16(offset + 12) != 1 ||
        in.u32(offset + 16) != 0 || (bits != 1 && bits != 4 && bits != 8))
        return false;
    size_t colours = used != 0 ? used : 1u << bits;
    if (colours > (1u << bits)) return false;
    size_t palette = offset + in.u32(offset);
    size_t colourRow = size_t(width * bits + 31) / 32 * 4, maskRow = size_t(width + 31) / 32 * 4;
    size_t pixels = palette + colours * 4, mask = pixels + colourRow * height;
    // The colour table, colour rows and mask follow one another, so the end of the mask is the
    // furthest byte needed and one comparison covers all three.
    if (mask + maskRow * height > offset + size) return false;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = bits;
    image.rgba.assign(size_t(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        size_t row = size_t(height - 1 - y);  // rows are stored bottom first
        for (int x = 0; x < width; ++x) {
            size_t bit = size_t(x) * bits;
            // Moves the pixel's bits to the bottom of the byte and masks off the rest: at 4 bits,
            // x = 1 starts at bit 4 and is shifted by 0, while x = 0 is shifted by 4.
            int value = (icon[pixels + row * colourRow + bit / 8] >> (8 - bits - bit % 8)) &
                        ((1 << bits) - 1);
            bool transparent = (icon[mask + row * maskRow + x / 8] >> (7 - x % 8)) & 1;
            uint8_t* out = &image.rgba[(size_t(y) * width + x) * 4];
            // A table may hold fewer colours than the depth allows; an index past its end leaves
            // the pixel black from the assign above.
            if (size_t(value) < colours) {
                const uint8_t* bgr = &icon[palette + size_t(value) * 4];
                out[0] = bgr[2];
                out[1] = bgr[1];
                out[2] = bgr[0];
            }
            out[3] = transparent ? 0 : 255;
        }
    }
    return true;
}

}  // namespace resources
