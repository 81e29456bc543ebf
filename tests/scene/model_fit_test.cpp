// The fit of files opened by name: which vertices it counts, models of extreme size drawn at
// unit scale, and models that would break it (one point, all vertices in one place, the ends of
// float's range, NaN), whose fit and whose view through the orbit camera stay finite; the
// colours of a transparent picture.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include "inspect/background_drawing.h"
#include "inspect/model_fit.h"
#include "inspect/orbit_camera.h"
#include "platform/scripted/scripted.h"

namespace {

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// An object of its own arrays (released with it).
struct Object {
    std::vector<Vec3> verts;
    std::vector<Face> faces;
    MeshObject mesh() {
        MeshObject object;
        object.numVerts = int32_t(verts.size());
        object.verts = verts.empty() ? nullptr : verts.data();
        object.numFaces = int32_t(faces.size());
        object.faces = faces.empty() ? nullptr : faces.data();
        return object;
    }
};

// A unit square (side 2) about (cx, cy, cz) in the XZ plane: vertices 0 to 3, two faces.
Object square(float cx, float cy, float cz) {
    Object o;
    o.verts = {{cx - 1, cy, cz - 1}, {cx + 1, cy, cz - 1}, {cx + 1, cy, cz + 1},
               {cx - 1, cy, cz + 1}};
    o.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
    return o;
}

ModelFit fitOfObject(Object object) {
    FitAccumulator fit;
    MeshObject mesh = object.mesh();
    fit.add(mesh);
    return fit.fit();
}

void expectFitOfSquareAt(const ModelFit& fit, double cx, double cy, double cz) {
    EXPECT_NEAR(cx, fit.centre[0], 1e-6);
    EXPECT_NEAR(cy, fit.centre[1], 1e-6);
    EXPECT_NEAR(cz, fit.centre[2], 1e-6);
    // The square's box has a diagonal of 2 sqrt 2.
    EXPECT_NEAR(fittedRadius / std::sqrt(2.0), fit.scale, 1e-9);
}

TEST(ModelFit, CountsOnlyTheFiniteVerticesThatFacesUse) {
    Object stray = square(3, 4, 5);
    // Ten vertices no face uses, far away (as a real file has, up to 1e35).
    for (int i = 0; i < 10; ++i) stray.verts.push_back({1e35f, -1e35f * float(i), 7});
    expectFitOfSquareAt(fitOfObject(stray), 3, 4, 5);

    Object broken = square(3, 4, 5);
    broken.verts.push_back({nan, 0, 0});
    broken.verts.push_back({0, inf, 0});
    broken.verts.push_back({0, 0, -inf});
    broken.faces.push_back({{4, 5, 6}});
    broken.faces.push_back({{0, 4, 1}});
    // Corners past the vertices are no vertices at all.
    broken.faces.push_back({{0, 1, 99}});
    broken.faces.push_back({{-1, 0, 1}});
    expectFitOfSquareAt(fitOfObject(broken), 3, 4, 5);
}

TEST(ModelFit, AModelWhoseFacesUseNoVertexCountsEveryFiniteVertex) {
    Object loose = square(3, 4, 5);
    loose.faces.clear();
    loose.verts.push_back({nan, nan, nan});
    expectFitOfSquareAt(fitOfObject(loose), 3, 4, 5);
    Object unusable = square(3, 4, 5);
    unusable.faces = {{{7, 8, 9}}};
    expectFitOfSquareAt(fitOfObject(unusable), 3, 4, 5);
}

TEST(ModelFit, ObjectsAddUpAsTheyAreRead) {
    FitAccumulator fit;
    Object left = square(-4, 0, 0), right = square(4, 0, 0);
    MeshObject a = left.mesh(), b = right.mesh();
    fit.add(a);
    fit.add(b);
    double size[3];
    fit.size(size);
    EXPECT_DOUBLE_EQ(10, size[0]);
    EXPECT_DOUBLE_EQ(0, size[1]);
    EXPECT_DOUBLE_EQ(2, size[2]);
    EXPECT_DOUBLE_EQ(0, fit.fit().centre[0]);
}

struct BadCase {
    const char* name;
    Object object;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

Object points(std::vector<Vec3> verts, std::vector<Face> faces) {
    Object o;
    o.verts = verts;
    o.faces = faces;
    return o;
}

// A model far larger or smaller than ordinary ones is drawn at unit scale: its drawn vertices'
// largest coordinate lies in [1, 2), the fit's modelview holds no extreme scale, and it takes
// every drawn vertex to where the fit places the file's vertex. An ordinary model is drawn from
// its own vertices.
TEST(ModelFit, AModelOfExtremeSizeIsDrawnAtUnitScaleWhereTheFitPlacesIt) {
    const struct Case {
        float size;
        bool atUnitScale;
    } cases[] = {{1e-44f, true}, {1e-30f, true}, {1e-5f, false}, {1, false},
                 {1e5f, false},  {1e20f, true},  {1e37f, true}};
    scripted::GlContext context(8, 8);
    ASSERT_TRUE(context.ok());
    for (const Case& c : cases) {
        const float s = c.size;
        Object file = points({{3 * s, 4 * s, 5 * s}, {4 * s, 4 * s, 5 * s}, {4 * s, 5 * s, 6 * s}},
                             {{{0, 1, 2}}});
        ModelFit fit = fitOfObject(file);
        Object drawn = file;
        MeshObject mesh = drawn.mesh();
        scaleForDrawing(mesh, fit);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        applyFit(fit);
        GLdouble m[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        float largest = 0;
        for (const Vec3& v : drawn.verts) largest = std::max({largest, v.x, v.y, v.z});
        if (c.atUnitScale) {
            EXPECT_TRUE(largest >= 1 && largest < 2) << "size " << s << ": drawn up to " << largest;
            EXPECT_TRUE(m[0] > 1e-3 && m[0] < 1e3)
                << "size " << s << ": the modelview scales by " << m[0];
        } else {
            EXPECT_EQ(0, fit.drawnExponent) << "size " << s;
            EXPECT_EQ(0, std::memcmp(drawn.verts.data(), file.verts.data(), sizeof(Vec3) * 3))
                << "size " << s;
        }
        for (size_t i = 0; i < file.verts.size(); ++i) {
            const Vec3 &d = drawn.verts[i], &v = file.verts[i];
            const double placed[3] = {(v.x - fit.centre[0]) * fit.scale,
                                      (v.y - fit.centre[1]) * fit.scale,
                                      (v.z - fit.centre[2]) * fit.scale};
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(placed[k], m[k] * d.x + m[4 + k] * d.y + m[8 + k] * d.z + m[12 + k], 1e-5)
                    << "size " << s << ", vertex " << i << ", axis " << k;
        }
    }
}

std::vector<BadCase> badCases() {
    const float big = 1e38f;
    return {
        {"OnePoint", points({{1, 2, 3}}, {{{0, 0, 0}}})},
        {"OneDegenerateFace", points({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{{0, 1, 2}}})},
        {"AllInOnePlace", points({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}, {{{0, 1, 2}}})},
        {"AtTheEndsOfFloat", points({{-big, -big, -big}, {big, big, big}, {big, -big, 0}},
                                    {{{0, 1, 2}}})},
        {"LargestFloats", points({{-3.4e38f, 0, 0}, {3.4e38f, 0, 0}, {0, 3.4e38f, 3.4e38f}},
                                 {{{0, 1, 2}}})},
        {"NaNInUsedVertices", points({{nan, 0, 0}, {0, nan, 0}, {0, 0, nan}}, {{{0, 1, 2}}})},
        {"SpreadFromTenToTheMinus30ToTenToThe30",
         points({{1e-30f, 1e-30f, 0}, {1e30f, 0, 0}, {0, 1e-30f, 1e30f}}, {{{0, 1, 2}}})},
        {"TinyBelowFloatsNormalRange", points({{0, 0, 0}, {1e-44f, 0, 0}, {0, 1e-44f, 0}},
                                              {{{0, 1, 2}}})},
    };
}

class BadModels : public ::testing::TestWithParam<BadCase> {};

bool allFinite(GLenum matrix) {
    GLdouble m[16];
    glGetDoublev(matrix, m);
    for (double v : m)
        if (!std::isfinite(v)) return false;
    return true;
}

// The fit is finite and positive; the orbit camera's projection and view, the fit applied,
// hold no NaN and no infinity, in the start view and zoomed all the way in.
TEST_P(BadModels, GiveAFiniteFitAndFiniteMatrices) {
    ModelFit fit = fitOfObject(GetParam().object);
    EXPECT_TRUE(std::isfinite(fit.scale) && fit.scale > 0) << fit.scale;
    for (double c : fit.centre) EXPECT_TRUE(std::isfinite(c)) << c;
    scripted::GlContext context(64, 48);
    ASSERT_TRUE(context.ok());
    OrbitCamera camera;
    camera.reset(64, 48);
    for (int zoomed = 0; zoomed < 2; ++zoomed) {
        camera.load(64, 48);
        applyFit(fit);
        EXPECT_TRUE(allFinite(GL_MODELVIEW_MATRIX));
        EXPECT_TRUE(allFinite(GL_PROJECTION_MATRIX));
        for (int i = 0; i < 100; ++i) camera.zoom(0.5, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadModels, ::testing::ValuesIn(badCases()),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// A face covering part of a pixel over the transparent clear leaves its colour times the
// coverage and the coverage in alpha (as a multisampled picture resolves): the picture gets
// the face's own colour back, with the coverage as alpha.
TEST(TransparentPicture, KeepsTheColourOfPartlyCoveredPixelsWithTheCoverageAsAlpha) {
    scripted::GlContext context(4, 2);
    ASSERT_TRUE(context.ok());
    Background none;
    none.kind = Background::Kind::None;
    clearToBackground(none);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 4, 0, 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glColor4ub(100, 50, 24, 128);  // (200, 100, 48) at half coverage
    glVertex2i(0, 0);
    glVertex2i(1, 0);
    glVertex2i(1, 2);
    glVertex2i(0, 2);
    glColor4ub(200, 100, 48, 255);  // fully covered
    glVertex2i(1, 0);
    glVertex2i(2, 0);
    glVertex2i(2, 2);
    glVertex2i(1, 2);
    glEnd();
    std::vector<unsigned char> rgba;
    ASSERT_TRUE(readPicture(none, 4, 2, rgba));
    ASSERT_EQ(4u * 2u * 4u, rgba.size());
    const unsigned char* half = &rgba[0];
    const unsigned char* whole = &rgba[4];
    const unsigned char* empty = &rgba[8];
    EXPECT_NEAR(200, half[0], 2);
    EXPECT_NEAR(100, half[1], 2);
    EXPECT_NEAR(48, half[2], 2);
    EXPECT_EQ(128, half[3]);
    EXPECT_EQ(200, whole[0]);
    EXPECT_EQ(255, whole[3]);
    EXPECT_EQ(0, empty[3]);
    Background gradient;
    gradient.kind = Background::Kind::Gradient;
    EXPECT_EQ(3, pictureChannels(gradient));
    EXPECT_EQ(4, pictureChannels(none));
}

}  // namespace

namespace {

// A fly camera standing at the model's centre, or anywhere else: a projection with a near
// plane in front of the eye, finite.
TEST(FileProjection, KeepsTheNearPlaneInFrontOfTheEyeWherever) {
    scripted::GlContext context(8, 8);
    ASSERT_TRUE(context.ok());
    for (double fromModel : {0.0, 1e-9, 0.5, 5.0, 1e6}) {
        loadFileProjection(8, 8, fromModel, fromModel, false);
        GLdouble m[16];
        glGetDoublev(GL_PROJECTION_MATRIX, m);
        // The near plane n and far plane f give m[10] = -(f + n) / (f - n), m[14] = -2fn / (f - n).
        double near = m[14] / (m[10] - 1), far = m[14] / (m[10] + 1);
        EXPECT_GT(near, 0) << fromModel;
        EXPECT_GT(far, near) << fromModel;
        EXPECT_GE(far, fromModel + fittedRadius) << "the whole model within the far plane";
        EXPECT_TRUE(allFinite(GL_PROJECTION_MATRIX)) << fromModel;
    }
}

}  // namespace

namespace {

// A closed box about (cx, cy, cz) of the given half sizes, twelve faces.
Object box(float cx, float cy, float cz, float hx, float hy, float hz) {
    Object o;
    for (int i = 0; i < 8; ++i)
        o.verts.push_back({cx + (i & 1 ? hx : -hx), cy + (i & 2 ? hy : -hy), cz + (i & 4 ? hz : -hz)});
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        o.faces.push_back(Face{{q[0], q[1], q[2]}});
        o.faces.push_back(Face{{q[0], q[2], q[3]}});
    }
    return o;
}

struct UpCase {
    const char* what;
    std::vector<Object> objects;
    bool localAxes;
    bool yUp;
};

std::vector<UpCase> upCases() {
    return {
        {"a converted long model stands on Y", {box(0, 0, 0, 0.5f, 2, 0.7f)}, false, true},
        {"a modeller's long model keeps Z up", {box(0, 0, 0, 0.5f, 2, 0.7f)}, true, false},
        {"a converted round model keeps Z up", {box(0, 0, 0, 1, 1.2f, 1)}, false, false},
        {"a converted flat model keeps Z up", {box(0, 0, 0, 2, 0.1f, 2)}, false, false},
        {"a converted thin model keeps Z up", {box(0, 0, 0, 0.1f, 3, 0.1f)}, false, false},
        {"a map with relief on its ground lies on Y", {box(0, 0, 0, 100, 0.5f, 80), box(10, 5, 10, 5, 5, 5)}, true, true},
        {"a wall as thick on both sides keeps Z up", {box(0, 0, 0, 100, 2, 80)}, true, false},
        {"a map flat along Z keeps Z up", {box(0, 0, 0, 100, 80, 0.5f), box(10, 10, 5, 5, 5, 5)}, true, false},
        {"a plane without relief keeps Z up", {square(0, 0, 0)}, true, false},
    };
}

}  // namespace

TEST(UpAxisShown, FollowsTheModelsShapeAndData) {
    for (UpCase& c : upCases()) {
        FitAccumulator fit;
        for (Object& object : c.objects) {
            MeshObject mesh = object.mesh();
            mesh.hasLocalAxes = c.localAxes;
            fit.add(mesh);
        }
        EXPECT_EQ(c.yUp, fit.fit().yUpShown) << c.what;
    }
}

namespace {

// The corners of an uneven solid, wider than tall, off the origin: 24 points on an ellipsoid.
std::vector<Vec3> unevenCorners() {
    std::vector<Vec3> corners;
    for (int ring = 0; ring < 4; ++ring)
        for (int i = 0; i < 6; ++i) {
            double a = (i + 0.37 * ring) * 3.14159265358979 / 3, h = -0.8 + 0.53 * ring;
            double r = std::sqrt(1 - h * h);
            corners.push_back(Vec3{float(3 + 4 * r * std::cos(a)), float(1 + 1.5 * r * std::sin(a)),
                                   float(-2 + 0.9 * h)});
        }
    return corners;
}

OrbitCamera framed(const std::vector<Vec3>& points, bool orthographic, double azimuth, double elevation) {
    ModelFit fit;
    fit.centre[0] = 3, fit.centre[1] = 1, fit.centre[2] = -2;
    fit.scale = 0.4;
    fit.points = std::make_shared<const std::vector<Vec3>>(points);
    OrbitCamera camera;
    camera.showModel(&fit, false);
    camera.reset(800, 600);
    camera.orthographic = orthographic;
    camera.lookFrom(azimuth, elevation);
    camera.frameModel(800, 600);
    return camera;
}

// Points inside a model's outline never move the framed eye by a bit, however many there are:
// only the outermost can touch the view's edges. (The inner points are mixtures of three
// corners drawn a tenth of the way toward the middle, so that rounding leaves them inside.)
TEST(FramedEye, PointsWithinTheOutlineLeaveItExactlyWhereTheCornersPutIt) {
    const std::vector<Vec3> corners = unevenCorners();
    std::vector<Vec3> many = corners;
    const Vec3 middle{3, 1, -2};
    unsigned seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) / 4294967296.0; };
    auto corner = [&] { return corners[size_t(next() * double(corners.size()))]; };
    for (int i = 0; i < 20000; ++i) {
        const Vec3 a = corner(), b = corner(), c = corner();
        double u = next(), v = next() * (1 - u), w = 1 - u - v;
        auto mixed = [&](float Vec3::*axis) {
            double inside = u * (a.*axis) + v * (b.*axis) + w * (c.*axis);
            return float(middle.*axis + 0.9 * (inside - middle.*axis));
        };
        many.push_back(Vec3{mixed(&Vec3::x), mixed(&Vec3::y), mixed(&Vec3::z)});
    }
    for (bool orthographic : {false, true})
        for (double azimuth : {0.0, 0.7, 2.2, -1.3})
            for (double elevation : {0.0, 0.4, -1.1}) {
                OrbitCamera fromCorners = framed(corners, orthographic, azimuth, elevation);
                OrbitCamera fromAll = framed(many, orthographic, azimuth, elevation);
                Point3 a = fromCorners.eye(), b = fromAll.eye();
                EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && fromCorners.distance == fromAll.distance)
                    << "azimuth " << azimuth << ", elevation " << elevation
                    << (orthographic ? ", orthographic" : "") << ": (" << a.x << ", " << a.y << ", "
                    << a.z << ") against (" << b.x << ", " << b.y << ", " << b.z << ")";
            }
}

}  // namespace
