// Files opened by name shaded by their smoothing groups, pixels read back: a cube's sides flat or
// soft by their masks, and a cylinder (soft side, flat caps) against its lighting computed from
// the shape itself.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/scripted/scripted.h"
#include "tests/model/view_from_above.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tds_writer.h"

using namespace tds;

namespace {

const int viewSize = 96;
const char* const modelPath = "m.3ds";
const float pi = 3.14159265f;

// One object without a material (light grey), its face list followed by the masks.
Bytes modelWithMasks(const std::vector<Point>& points, const std::vector<Triangle>& faces,
                     const std::vector<uint32_t>& masks) {
    Bytes maskBody;
    for (uint32_t mask : masks) append(maskBody, u32(mask));
    Bytes object = chunk(NAMED_OBJECT, {cstr("shape"), chunk(TRIANGLE_MESH, {vertexList(points),
                                                                             faceList(faces, {chunk(SMOOTH_GROUP, maskBody)})})});
    return chunk(PRIMARY, {chunk(EDITOR_DATA, {chunk(MESH_VERSION, u32(3)), object})});
}

// An orthographic view of -2 to 2 each way, the model turned by rotateX then rotateZ degrees
// (applied to it in that order: Z first), lit by a light at the eye.
struct View {
    float rotateX = 0, rotateZ = 0;
    GLfloat modelview[16];
};

scripted::Frame draw(Model& model, View& view) {
    viewFromAbove(2, 10);
    glEnable(GL_LIGHTING);
    glRotatef(view.rotateX, 1, 0, 0);
    glRotatef(view.rotateZ, 0, 0, 1);
    glGetFloatv(GL_MODELVIEW_MATRIX, view.modelview);
    model.drawSolid();
    glFinish();
    return scripted::readFrame();
}

struct Vec {
    float x, y, z;
};

// The modelview's turn of a direction (its upper 3 x 3, column major).
Vec turned(const GLfloat m[16], Vec v) {
    return Vec{m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
               m[2] * v.x + m[6] * v.y + m[10] * v.z};
}
// The inverse turn (the transpose).
Vec turnedBack(const GLfloat m[16], Vec v) {
    return Vec{m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
               m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

void pixelOf(const GLfloat m[16], Vec p, int& x, int& y) {
    Vec eye = turned(m, p);
    x = int((eye.x + 2) / 4 * viewSize);
    y = int((eye.y + 2) / 4 * viewSize);
}

// Grey 192 under the default global ambient of 0.2 and a white light from the eye.
float litGrey(Vec eyeNormal) { return std::min(255.0f, 192.0f * (0.2f + std::max(0.0f, eyeNormal.z))); }

int red(unsigned rgb) { return int(rgb >> 16); }

class Shading : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        ASSERT_TRUE(context.ok());
    }
    TempFolder folder;
    scripted::GlContext context{viewSize, viewSize};
};

// The cube of side 2 about the origin: sides -X +X -Y +Y -Z +Z, two faces each.
void cube(std::vector<Point>& points, std::vector<Triangle>& faces) {
    for (int i = 0; i < 8; ++i) points.push_back({i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f});
    const uint16_t sides[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& q : sides) {
        faces.push_back({q[0], q[1], q[2]});
        faces.push_back({q[0], q[2], q[3]});
    }
}

// The three sides facing a view from the corner (1, 1, 1): +X, +Y, +Z, with their centres
// and the two directions along each.
const Vec sideCentres[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const Vec sideAxes[3][2] = {{{0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}}};

TEST_F(Shading, CubeSidesAreFlatBySixGroupsOrZeroMasksAndSoftInOneGroup) {
    std::vector<Point> points;
    std::vector<Triangle> faces;
    cube(points, faces);
    std::vector<uint32_t> sixGroups;
    for (uint32_t side = 0; side < 6; ++side) sixGroups.insert(sixGroups.end(), 2, 1u << side);
    struct Case {
        const char* name;
        std::vector<uint32_t> masks;
        bool flat;
    } cases[] = {{"six groups", sixGroups, true},
                 {"mask 0", std::vector<uint32_t>(12, 0), true},
                 {"one group", std::vector<uint32_t>(12, 8), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write(modelPath, modelWithMasks(points, faces, c.masks));
        Model model((folder.path() + "/" + modelPath).c_str(), fileModelOptions());
        View view;
        view.rotateX = -60;
        view.rotateZ = -115;
        scripted::Frame frame = draw(model, view);
        std::vector<int> colours;
        for (int side = 0; side < 3; ++side) {
            int lowest = 255, highest = 0;
            for (float a : {-0.7f, 0.f, 0.7f})
                for (float b : {-0.7f, 0.f, 0.7f}) {
                    const Vec& o = sideCentres[side];
                    const Vec &u = sideAxes[side][0], &v = sideAxes[side][1];
                    int x, y;
                    pixelOf(view.modelview, Vec{o.x + a * u.x + b * v.x, o.y + a * u.y + b * v.y, o.z + a * u.z + b * v.z}, x, y);
                    int value = red(frame.rgbAt(x, y));
                    lowest = std::min(lowest, value);
                    highest = std::max(highest, value);
                }
            EXPECT_GT(lowest, 0) << "side " << side << " is drawn";
            if (c.flat) {
                EXPECT_LE(highest - lowest, 1) << "side " << side << " is one colour";
                // The side's own normal under the light.
                EXPECT_NEAR(lowest, litGrey(turned(view.modelview, sideCentres[side])), 2) << "side " << side;
                colours.push_back(lowest);
            } else {
                EXPECT_GT(highest - lowest, 20) << "side " << side << " shades across, as its corners point away";
            }
        }
        std::sort(colours.begin(), colours.end());
        if (c.flat) {
            EXPECT_TRUE(std::adjacent_find(colours.begin(), colours.end()) == colours.end()) << "three sides, three colours";
        }
    }
}

// A cylinder of radius 1 from z = -1 to 1: its side of `segments` faces pairs in one group,
// each cap (a fan around its centre) in a group of its own.
void cylinder(int segments, std::vector<Point>& points, std::vector<Triangle>& faces,
              std::vector<uint32_t>& masks) {
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < segments; ++i) {
            float a = 2 * pi * float(i) / float(segments);
            points.push_back({std::cos(a), std::sin(a), ring ? 1.f : -1.f});
        }
    points.push_back({0, 0, -1});
    points.push_back({0, 0, 1});
    const uint16_t n = uint16_t(segments), bottom = uint16_t(2 * n), top = uint16_t(2 * n + 1);
    for (uint16_t i = 0; i < n; ++i) {
        uint16_t next = uint16_t((i + 1) % n);
        faces.push_back({i, next, uint16_t(n + next)});
        faces.push_back({i, uint16_t(n + next), uint16_t(n + i)});
        faces.push_back({top, uint16_t(n + i), uint16_t(n + next)});
        faces.push_back({bottom, next, i});
        masks.insert(masks.end(), {1, 1, 2, 4});
    }
}

// What a view ray through pixel (x, y) meets first on the true cylinder: 0 nothing, 1 the side,
// 2 a cap; with the normal there in eye space.
int surfaceAt(const GLfloat m[16], int x, int y, Vec& eyeNormal) {
    float ex = (float(x) + 0.5f) / viewSize * 4 - 2, ey = (float(y) + 0.5f) / viewSize * 4 - 2;
    Vec o = turnedBack(m, Vec{ex, ey, 0}), d = turnedBack(m, Vec{0, 0, 1});
    // The viewer looks down -z in eye space: the nearest point has the largest t.
    float best = -1e9f;
    int kind = 0;
    float a = d.x * d.x + d.y * d.y, b = 2 * (o.x * d.x + o.y * d.y), c = o.x * o.x + o.y * o.y - 1;
    float disc = b * b - 4 * a * c;
    if (a > 1e-6f && disc >= 0) {
        float t = (-b + std::sqrt(disc)) / (2 * a);
        float z = o.z + t * d.z;
        if (z >= -1 && z <= 1) {
            best = t;
            kind = 1;
            eyeNormal = turned(m, Vec{o.x + t * d.x, o.y + t * d.y, 0});
        }
    }
    for (float capZ : {-1.f, 1.f}) {
        if (std::fabs(d.z) < 1e-6f) continue;
        float t = (capZ - o.z) / d.z;
        float px = o.x + t * d.x, py = o.y + t * d.y;
        if (px * px + py * py <= 1 && t > best) {
            best = t;
            kind = 2;
            eyeNormal = turned(m, Vec{0, 0, capZ});
        }
    }
    return kind;
}

TEST_F(Shading, CylinderMatchesTheLightingOfItsTrueShape) {
    std::vector<Point> points;
    std::vector<Triangle> faces;
    std::vector<uint32_t> masks;
    cylinder(64, points, faces, masks);
    folder.write(modelPath, modelWithMasks(points, faces, masks));
    Model model((folder.path() + "/" + modelPath).c_str(), fileModelOptions());
    View view;
    view.rotateX = -60;
    view.rotateZ = 20;
    scripted::Frame frame = draw(model, view);
    int compared = 0, worst = 0, worstX = 0, worstY = 0;
    for (int y = 2; y < viewSize - 2; ++y)
        for (int x = 2; x < viewSize - 2; ++x) {
            // Only pixels whose neighbours all meet the same surface: edges are the rasteriser's.
            Vec normal, other;
            int kind = surfaceAt(view.modelview, x, y, normal);
            if (kind == 0) continue;
            bool inside = true;
            for (int dy = -2; dy <= 2 && inside; ++dy)
                for (int dx = -2; dx <= 2 && inside; ++dx)
                    inside = surfaceAt(view.modelview, x + dx, y + dy, other) == kind;
            if (!inside) continue;
            int difference = std::abs(red(frame.rgbAt(x, y)) - int(std::lround(litGrey(normal))));
            ++compared;
            if (difference > worst) worst = difference, worstX = x, worstY = y;
        }
    EXPECT_GT(compared, 2000);
    EXPECT_LE(worst, 4) << "at " << worstX << ", " << worstY;
}

}  // namespace
