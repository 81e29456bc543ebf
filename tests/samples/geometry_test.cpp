// The mesh builders of the demo data generator: winding, welding, splitting into file objects.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "samples/geometry.h"

using namespace samples;

namespace {

// The plain mean of the points, so repeated points along a seam pull it towards themselves. For a
// convex part it still lies inside, which is all the winding check needs. The part must have at
// least one point.
V3 centroid(const Part& part) {
    V3 sum;
    for (const V3& p : part.points) sum = sum + p;
    return sum * (1.0f / float(part.points.size()));
}

// Triangles of a convex part whose normal does not point away from the part's centre.
int inwardTriangles(const Part& part) {
    V3 centre = centroid(part);
    int inward = 0;
    for (const Tri& t : part.triangles) {
        V3 a = part.points[t[0]], b = part.points[t[1]], c = part.points[t[2]];
        V3 normal = cross(b - a, c - a);
        // Triangles squeezed to almost nothing, such as those at a pole where points coincide,
        // have no usable direction and are passed over.
        if (length(normal) < 1e-9f) continue;
        V3 middle = (a + b + c) * (1.0f / 3);
        // Seen from the centre of a convex part, an outward normal makes a positive product with
        // the direction to the triangle's middle. Zero counts as inward too.
        if (dot(normal, middle - centre) <= 0) ++inward;
    }
    return inward;
}

// The tolerance is a share of the volume: 0.02 for the ellipsoid allows two per cent, since flat
// faces only approach a curved surface.
struct ConvexCase {
    const char* name;
    Part part;
    double volume;
    double tolerance;
};

std::vector<ConvexCase> convexCases() {
    // Gives the radius sqrt(t(1 - t)): 0 at both ends and 0.5 in the middle, so the tube below is
    // an ellipsoid with half axes 0.5, 0.5 and 1. The minimum keeps rounding from pushing the
    // root's argument above 1.
    auto r = [](float t) { return 0.5f * std::sqrt(std::min(1.0f, t * (1 - t) * 4)); };
    // Expected volumes follow from the shapes: the first box is 3 x 3 x 3 = 27, and the tube is
    // 4/3 pi x 0.5 x 0.5 x 1 = pi/3. The mirrored box shows that a reflection, which turns the
    // winding round, still ends with outward faces.
    return {
        {"box", box(V3{-1, -2, -3}, V3{2, 1, 0}), 27.0, 1e-4},
        {"mirrored box", transformed(box(V3{0, 0, 0}, V3{1, 2, 3}), scaling(-1, 1, 1)), 6.0, 1e-4},
        {"ellipsoid", superellipsoid(1, 2, 0.5f, 1, 64, 32), 4.0 / 3 * M_PI, 0.02},
        {"rounded box", superellipsoid(1, 1, 1, 0.2f, 64, 32), 7.7, 0.04},  // a little under 8
        {"lathe cylinder", lathe({{0, 0}, {1, 0}, {1, 2}, {0, 2}}, 128), 2 * M_PI, 0.01},
        {"tube with closed ends", tube([](float t) { return V3{0, 0, 2 * t}; }, r, r, 64, 64),
         M_PI / 4 * 2 * 2 / 3, 0.05},
        {"turned slab", transformed(slab({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0, 2), rotationX(90)),
         2.0, 1e-4},
    };
}

}  // namespace

TEST(SampleGeometry, ConvexBuildersWindEveryTriangleOutward) {
    for (const ConvexCase& c : convexCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inwardTriangles(c.part), 0);
        EXPECT_NEAR(signedVolume(c.part), c.volume, c.volume * c.tolerance);
    }
}

TEST(SampleGeometry, ConcaveSlabInEitherDirectionFacesOut) {
    // An L of area 3 x 1 + 1 x 1 = 4; with a thickness of 1 the slab's volume is 4 as well. The
    // reversed copy runs clockwise.
    std::vector<std::array<float, 2>> ell = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<std::array<float, 2>> reversed(ell.rbegin(), ell.rend());
    for (const auto& outline : {ell, reversed}) {
        Part p = slab(outline, -0.5f, 0.5f);
        EXPECT_NEAR(signedVolume(p), 4.0, 1e-5);
        // The top cap faces +Z, the bottom cap -Z.
        for (const Tri& t : p.triangles) {
            V3 a = p.points[t[0]], b = p.points[t[1]], c = p.points[t[2]];
            V3 n = cross(b - a, c - a);
            // Exact comparison picks out the caps, whose three corners share one z; a side
            // triangle reaches from one cap to the other.
            if (a.z == b.z && b.z == c.z) {
                // The caps lie at 0.5 and -0.5, so the product is positive when each normal points
                // away from z = 0.
                EXPECT_GT(n.z * a.z, 0) << "cap at z = " << a.z;
            }
        }
    }
}

TEST(SampleGeometry, TriangulationCoversAConcavePolygonCounterClockwise) {
    std::vector<std::array<float, 2>> ell = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<Tri> tris = triangulate(ell);
    // A simple polygon of n corners splits into n - 2 triangles, here 6 - 2.
    ASSERT_EQ(tris.size(), 4u);
    double area = 0;
    for (const Tri& t : tris) {
        auto a = ell[t[0]], b = ell[t[1]], c = ell[t[2]];
        double twice = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        // A positive cross product means counter-clockwise; one triangle turned over fails here
        // even if the total area came out right.
        EXPECT_GT(twice, 0);
        area += twice / 2;
    }
    EXPECT_NEAR(area, 4.0, 1e-6);
}

TEST(SampleGeometry, WeldingClosesSeamAndPolesOfASphere) {
    Part sphere = superellipsoid(1, 1, 1, 1, 16, 8);
    // Taken before welding, to show afterwards that joining points did not change the shape.
    double volume = signedVolume(sphere);
    weld(sphere, false);
    // 7 rings of 16 points between the poles, and the two poles.
    EXPECT_EQ(sphere.points.size(), 7u * 16 + 2);
    // The grid of 16 by 8 cells has 256 triangles. Each of the 16 cells touching either pole loses
    // the one that collapses to a line, which leaves 224.
    EXPECT_EQ(sphere.triangles.size(), 2u * 16 * 8 - 2 * 16);
    std::set<std::tuple<float, float, float>> positions;
    for (const V3& p : sphere.points) positions.insert(std::make_tuple(p.x, p.y, p.z));
    // A set drops repeats, so equal sizes prove that no two remaining points share a position.
    EXPECT_EQ(positions.size(), sphere.points.size());
    for (const Tri& t : sphere.triangles) {
        EXPECT_NE(t[0], t[1]);
        EXPECT_NE(t[1], t[2]);
        EXPECT_NE(t[0], t[2]);
    }
    EXPECT_NEAR(signedVolume(sphere), volume, 1e-5);
    EXPECT_EQ(inwardTriangles(sphere), 0);
}

TEST(SampleGeometry, WeldingWithTextureKeepsPointsOfDifferentCoordinates) {
    Part part = quad(V3{0, 0, 0}, V3{1, 0, 0}, V3{0, 1, 0});
    merge(part, quad(V3{1, 0, 0}, V3{1, 0, 0}, V3{0, 1, 0}));  // its left edge has u = 0, not 1
    merge(part, quad(V3{0, 0, 0}, V3{1, 0, 0}, V3{0, 1, 0}));  // an exact copy of the first
    weld(part, true);
    // Of twelve points, the four of the copy join the first quad's. The two places where the first
    // and second quads touch keep two points each, as their u differs.
    EXPECT_EQ(part.points.size(), 8u);
    EXPECT_EQ(part.uvs.size(), 8u);
    // Welding joins points only: the copied quad's two triangles stay although they now repeat the
    // first's.
    EXPECT_EQ(part.triangles.size(), 6u);
}

TEST(SampleGeometry, LargePartsSplitIntoObjectsWithinTheFileLimits) {
    Piece piece{"Big", "Stone", surface(300, 300, [](float u, float v) { return V3{u, v, u * v}; })};
    std::vector<tds::Mesh> meshes = toMeshes(piece);
    // The surface has about 180000 triangles, and at 65535 to an object two objects cannot hold
    // them.
    ASSERT_GE(meshes.size(), 3u);
    // The running number is not reset between objects, so the pieces in sequence must give the
    // original triangles in their original order.
    size_t faces = 0, triangle = 0;
    for (size_t m = 0; m < meshes.size(); ++m) {
        const tds::Mesh& mesh = meshes[m];
        EXPECT_EQ(mesh.name, m == 0 ? std::string("Big") : "Big." + std::to_string(m));
        // The 3DS format stores these counts in 16 bits, so 65535 is the most an object can hold.
        EXPECT_LE(mesh.points.size(), 65535u);
        EXPECT_LE(mesh.faces.size(), 65535u);
        EXPECT_EQ(mesh.uvs.size(), mesh.points.size());
        ASSERT_EQ(mesh.groups.size(), 1u);
        EXPECT_EQ(mesh.groups[0].material, "Stone");
        EXPECT_EQ(mesh.groups[0].faces.size(), mesh.faces.size());
        for (const tds::Triangle& f : mesh.faces) {
            const Tri& original = piece.part.triangles[triangle++];
            for (int k = 0; k < 3; ++k) {
                const tds::Point& p = mesh.points[f[size_t(k)]];
                const V3& q = piece.part.points[original[size_t(k)]];
                // Corners are compared by position because each object numbers its points anew;
                // the coordinates themselves must come through exactly.
                ASSERT_TRUE(p[0] == q.x && p[1] == q.y && p[2] == q.z) << "face " << triangle - 1;
            }
        }
        faces += mesh.faces.size();
    }
    // The loop alone would not notice triangles missing at the end; the total does.
    EXPECT_EQ(faces, piece.part.triangles.size());
}

TEST(SampleGeometry, InterpolationHitsItsStationsAndEasesBetween) {
    // Each station pairs a position with a value. Halfway between the first two, at 0.25, the
    // value is midway between 1 and 3.
    std::vector<Station> s = {{0, 1}, {0.5f, 3}, {1, 2}};
    EXPECT_FLOAT_EQ(interpolate(s, 0), 1);
    EXPECT_FLOAT_EQ(interpolate(s, 0.5f), 3);
    EXPECT_FLOAT_EQ(interpolate(s, 1), 2);
    EXPECT_FLOAT_EQ(interpolate(s, 0.25f), 2);
    EXPECT_LT(interpolate(s, 0.1f), 1.5f);  // eased: slow near a station
}
