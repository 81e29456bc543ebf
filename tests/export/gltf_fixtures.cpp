/*
 * Builds small .3ds files in memory from nested chunks, writes them with their pictures into one
 * folder, and returns what each should hold once converted. The helpers at the top each make one
 * kind of chunk, file() wraps materials and objects into a whole file, and a builder for each
 * scene combines them. writeFixtures runs the builders and returns a table of counts kept by hand,
 * so a builder that gains or loses a face or material needs its row changed too.
 */
#include "tests/export/gltf_fixtures.h"

#include <cmath>
#include <limits>

#include "tests/support/image_writer.h"

namespace gltffixture {

namespace {

using tds::Bytes;

// The body is bare masks with no count, so the caller must give one mask for each face, in the
// order of the face list.
Bytes smoothingGroups(const std::vector<uint32_t>& masks) {
    Bytes body;
    for (uint32_t mask : masks) tds::append(body, tds::u32(mask));
    return tds::chunk(tds::SMOOTH_GROUP, body);
}

// An object of the points, faces (all in the material, unless it is empty) and face chunks.
Bytes object(const std::string& name, const std::vector<tds::Point>& points,
             const std::vector<tds::UV>& uvs, const std::vector<tds::Triangle>& faces,
             std::vector<Bytes> faceChunks) {
    Bytes mesh = tds::vertexList(points);
    if (!uvs.empty()) tds::append(mesh, tds::texCoordList(uvs));
    tds::append(mesh, tds::faceList(faces, faceChunks));
    return tds::chunk(tds::NAMED_OBJECT, {tds::cstr(name), tds::chunk(tds::TRIANGLE_MESH, mesh)});
}

std::vector<uint16_t> facesUpTo(size_t count) {
    std::vector<uint16_t> numbers;
    for (size_t i = 0; i < count; ++i) numbers.push_back(uint16_t(i));
    return numbers;
}

Bytes file(const std::vector<Bytes>& materials, const std::vector<Bytes>& objects) {
    Bytes editor = tds::chunk(tds::MESH_VERSION, tds::u32(3));
    for (const Bytes& block : materials) tds::append(editor, block);
    for (const Bytes& one : objects) tds::append(editor, one);
    return tds::chunk(tds::PRIMARY, {tds::chunk(tds::FILE_VERSION, tds::u32(3)),
                                     tds::chunk(tds::EDITOR_DATA, editor)});
}

// The chunks in more land inside the material block, after the colour: a texture map for the
// decal, transparency and two-sidedness for the glass.
Bytes material(const std::string& name, uint8_t r, uint8_t g, uint8_t b, const Bytes& more = {}) {
    return tds::chunk(tds::MATERIAL_BLOCK,
                      {tds::chunk(tds::MATERIAL_NAME, tds::cstr(name)), tds::diffuse24(r, g, b), more});
}

Bytes textureMap(const std::string& fileName, uint16_t percent, const Bytes& more = {}) {
    return tds::chunk(tds::TEXTURE_MAP, {tds::chunk(tds::INT_PERCENTAGE, tds::u16(percent)),
                                         tds::chunk(tds::MAP_FILENAME, tds::cstr(fileName)), more});
}

// A cube whose faces all carry the masks given (one for each of its sides, two faces each),
// its corners multiplied by scale.
Bytes cubeFile(const std::string& objectName, const std::vector<uint32_t>& sideMasks,
               float scale = 1) {
    // cubeFaces lists the two triangles of a side one after the other, so doubling each mask in
    // place lines them up: {1, 2, ...} becomes {1, 1, 2, 2, ...}. Six side masks give the twelve
    // entries that the twelve faces need.
    std::vector<uint32_t> masks;
    for (uint32_t mask : sideMasks) masks.insert(masks.end(), {mask, mask});
    std::vector<tds::Point> points = cubePoints();
    for (tds::Point& point : points)
        for (float& coordinate : point) coordinate *= scale;
    return file({material("red", 200, 30, 20)},
                {object(objectName, points, {}, cubeFaces(),
                        {tds::faceMaterial("red", facesUpTo(12)), smoothingGroups(masks)})});
}

// A unit square in the z = 0 plane, its texture coordinates the corners of the picture.
std::vector<tds::Point> squarePoints() { return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}; }
// Runs parallel to squarePoints: entry i belongs to point i, and u and v equal its x and y.
std::vector<tds::UV> squareUvs() { return {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; }
std::vector<tds::Triangle> squareFaces() { return {{0, 1, 2}, {0, 2, 3}}; }

// Sign and post share one material, so the row for this file has one material and one image for
// two meshes. The stored picture name has a folder and capitals while writeFixtures writes
// decal.tga beside the model, so the image is found only by its bare name with case ignored.
Bytes tiledFile() {
    Bytes tiling = tds::join({tds::chunk(tds::MAP_U_SCALE, tds::f32(decalUScale)),
                              tds::chunk(tds::MAP_V_SCALE, tds::f32(decalVScale)),
                              tds::chunk(tds::MAP_U_OFFSET, tds::f32(decalUOffset)),
                              tds::chunk(tds::MAP_V_OFFSET, tds::f32(decalVOffset)),
                              tds::chunk(tds::MAP_ROTATION, tds::f32(decalRotation))});
    // The post has no texture coordinates of its own.
    return file({material("decal", 10, 10, 10, textureMap("C:\\MAPS\\DECAL.TGA", 100, tiling))},
                {object("sign", squarePoints(), squareUvs(), squareFaces(),
                        {tds::faceMaterial("decal", {0, 1})}),
                 object("post", {{0, 0, -1}, {0.1f, 0, -1}, {0, 0, 0}}, {}, {{0, 1, 2}},
                        {tds::faceMaterial("decal", {0})})});
}

// Two squares of one picture: shown as it is, and mixed half with a blue.
Bytes woodFile() {
    // The second square is points 4 to 7, moved by 2 in x so that a gap of 1 is left. Its faces
    // are the first square's with 4 added to each corner: {0, 2, 3} becomes {4, 6, 7}.
    std::vector<tds::Point> points = squarePoints();
    for (tds::Point p : squarePoints()) points.push_back({p[0] + 2, p[1], p[2]});
    std::vector<tds::UV> uvs = squareUvs();
    for (tds::UV uv : squareUvs()) uvs.push_back(uv);
    std::vector<tds::Triangle> faces = squareFaces();
    for (tds::Triangle t : squareFaces())
        faces.push_back({uint16_t(t[0] + 4), uint16_t(t[1] + 4), uint16_t(t[2] + 4)});
    // Both materials name the same picture, differing only in case and amount. Two images are
    // expected all the same, because the half-blue mix needs pixels of its own.
    return file({material("wood", 0, 0, 0, textureMap("wood.jpg", 100)),
                 material("stained", 0, 0, 255, textureMap("WOOD.JPG", 50))},
                {object("boards", points, uvs, faces,
                        {tds::faceMaterial("wood", {0, 1}), tds::faceMaterial("stained", {2, 3})})});
}

// Half see-through and two-sided, beside faces in no material.
Bytes glassFile() {
    const Bytes noBody;
    Bytes properties = tds::join({tds::intPercentChunk(tds::TRANSPARENCY, 50),
                                  tds::chunk(tds::TWO_SIDED, noBody)});
    std::vector<tds::Point> points = squarePoints();
    // This fifth point makes an upright triangle with corners 0 and 1. Face 2 is left out of the
    // material's list, which is why two materials are expected from a file that stores one.
    points.push_back({0, 0, 1});
    return file({material("glass", 100, 150, 200, properties)},
                {object("pane", points, {}, {{0, 1, 2}, {0, 2, 3}, {0, 1, 4}},
                        {tds::faceMaterial("glass", {0, 1})})});
}

// One good face; one with a corner not a number, one with a corner twice, a vertex no face uses.
Bytes brokenFile() {
    // Point 3 carries the NaN and point 4 is the unused one. Only face {0, 1, 2} counts in the
    // expected single triangle.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return file({}, {object("broken", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {nan, 0, 0}, {5, 5, 5}}, {},
                            {{0, 1, 2}, {0, 1, 3}, {0, 0, 1}}, {})});
}

}  // namespace

std::vector<tds::Point> cubePoints() {
    return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
}

// Keep the triangles of a side next to each other: cubeFile hands out its masks by that pairing.
// The sides come in the order z = 0, z = 1, y = 0, y = 1, x = 0, x = 1.
std::vector<tds::Triangle> cubeFaces() {
    return {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
            {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
}

tds::Bytes roundCubeFile(float scale) { return cubeFile("round", {1, 1, 1, 1, 1, 1}, scale); }

// Red rises 0, 60, 120, 180 along a row and green is 200 in row 0 and 100 in row 1, so each pixel
// differs and a flipped picture can be told from the right one.
picturefile::Image decalImage() {
    return picturefile::makeImage(4, 2, [](int x, int y) {
        return picturefile::Rgba{uint8_t(60 * x), uint8_t(200 - 100 * y), 90, uint8_t(x < 2 ? 0 : 255)};
    });
}

std::vector<Fixture> writeFixtures(const std::string& folder) {
    auto at = [&](const std::string& name) { return folder + "/" + name; };
    // The object's name is stored in Windows-1250: "Štefan's cube".
    tds::writeFile(at("six_masks.3ds"), cubeFile("\x8Atefan's cube", {1, 2, 4, 8, 16, 32}));
    // Faces are smoothed together where their masks share a bit. Masks 1 to 32 in the file above
    // share none between sides, all ones join every side, and zero joins nothing.
    tds::writeFile(at("one_mask.3ds"), cubeFile("round", {1, 1, 1, 1, 1, 1}));
    tds::writeFile(at("mask_zero.3ds"), cubeFile("flat", {0, 0, 0, 0, 0, 0}));
    tds::writeFile(at("tiled.3ds"), tiledFile());
    picturefile::TgaKind withAlpha;
    withAlpha.bits = 32;
    imagefile::writeBytes(at("decal.tga"), picturefile::tga(decalImage(), withAlpha));
    tds::writeFile(at("wood.3ds"), woodFile());
    imagefile::Picture wood;
    wood.width = 8;
    wood.height = 8;
    wood.rgb.assign(8 * 8 * 3, 0);
    // The largest values are 120 + 70 = 190 in red and 80 + 35 = 115 in green, so nothing wraps in
    // a byte.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) wood.set(x, y, uint8_t(120 + 10 * x), uint8_t(80 + 5 * y), 40);
    imagefile::writeJpeg(at("wood.jpg"), wood, 90);
    tds::writeFile(at("glass.3ds"), glassFile());
    tds::writeFile(at("broken.3ds"), brokenFile());
    return {
        {"six_masks", 1, 12, 1, 0}, {"one_mask", 1, 12, 1, 0}, {"mask_zero", 1, 12, 1, 0},
        {"tiled", 2, 3, 1, 1},      {"wood", 1, 4, 2, 2},      {"glass", 1, 3, 2, 0},
        {"broken", 1, 1, 1, 0},
    };
}

}  // namespace gltffixture
