// Mesh building for the demo models: parametric surfaces, lathes, tubes along curves, boxes and
// slabs, transforms, merging and welding. Every builder winds its triangles counter-clockwise
// seen from outside, so the viewer's normals point out.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/tds_writer.h"

namespace samples {

struct V3 {
    float x = 0, y = 0, z = 0;
};

V3 operator+(V3 a, V3 b);
V3 operator-(V3 a, V3 b);
V3 operator*(V3 a, float s);
V3 cross(V3 a, V3 b);
float dot(V3 a, V3 b);
float length(V3 a);
V3 normalized(V3 a);

const float pi = 3.14159265358979f;
float radians(float degrees);

// A 3 x 3 matrix, rows first.
struct Mat3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
Mat3 rotationX(float degrees);
Mat3 rotationY(float degrees);
Mat3 rotationZ(float degrees);
Mat3 scaling(float sx, float sy, float sz);
Mat3 operator*(const Mat3& a, const Mat3& b);
V3 operator*(const Mat3& a, V3 v);

typedef std::array<uint32_t, 3> Tri;

// A piece of geometry with 32-bit indices; split into file objects when written.
struct Part {
    std::vector<V3> points;
    std::vector<tds::UV> uvs;  // one per point, or empty for an untextured part
    std::vector<Tri> triangles;
};

// A grid of (nu + 1) x (nv + 1) points f(u, v) for u, v in [0, 1], texture coordinates (u, v).
// The outside is the side toward which df/du x df/dv points.
Part surface(int nu, int nv, const std::function<V3(float u, float v)>& f);

// Turns a profile of (radius, height) points about the Z axis. A profile running from the bottom
// to the top along the outer contour faces out.
struct RZ {
    float r, z;
};
Part lathe(const std::vector<RZ>& profile, int segments);

// An ellipsoid-like closed surface with radii (a, b, c) about the origin; exponent 1 gives an
// ellipsoid, smaller values a box with rounded edges.
Part superellipsoid(float a, float b, float c, float exponent, int nu, int nv);

// A closed tube around a curve: the cross-section at t is an ellipse with the radii rx(t) (along
// the frame's normal, which starts as the projection of `side`) and ry(t); a zero radius at an end
// closes it there.
Part tube(const std::function<V3(float t)>& centre, const std::function<float(float t)>& rx,
          const std::function<float(float t)>& ry, int around, int along, V3 side = V3{0, 0, 1});

// One flat quad from origin along e1 and e2, facing e1 x e2; texture coordinates as for box.
Part quad(V3 origin, V3 e1, V3 e2, float uvPerUnit = 0);

// An axis-aligned box with hard edges. Texture coordinates: each face spans [0, 1] when
// uvPerUnit is 0, otherwise they run uvPerUnit times the face's size (for repeating textures).
Part box(V3 low, V3 high, float uvPerUnit = 0);

// A prism over a simple polygon in the XY plane (either direction), from z0 to z1, hard-edged; texture coordinates are x and y times uvPerUnit.
Part slab(const std::vector<std::array<float, 2>>& outline, float z0, float z1,
          float uvPerUnit = 1);

// The polygon's triangles (ear clipping), as index triples into the outline.
std::vector<Tri> triangulate(const std::vector<std::array<float, 2>>& outline);

// A value given at stations along [0, 1], eased smoothly between them.
struct Station {
    float t, value;
};
float interpolate(const std::vector<Station>& stations, float t);

// In-place transforms; a mirroring matrix keeps the winding outward.
Part& transform(Part& part, const Mat3& m, V3 offset = V3{});
Part& translate(Part& part, V3 offset);
Part& flip(Part& part);
Part transformed(Part part, const Mat3& m, V3 offset = V3{});
// Appends more to into; texture coordinates are kept when both have them.
void merge(Part& into, const Part& more);
// Merges points at equal positions (and equal texture coordinates when keepUv), then drops
// triangles that name one point twice: closes seams and poles so that shading runs smooth.
void weld(Part& part, bool keepUv);

// Signed volume enclosed by the part; positive for a closed part that faces out.
double signedVolume(const Part& part);

// One named object of a model: a part and the name of its material.
struct Piece {
    std::string name;
    std::string material;
    Part part;
};

struct ModelSpec {
    std::vector<tds::Material> materials;
    std::vector<Piece> pieces;
};

// The file objects of a piece: consecutive runs of triangles with at most 65,535 points and
// 65,535 faces each, named name, name.1, name.2, ...
std::vector<tds::Mesh> toMeshes(const Piece& piece);
tds::Bytes encode(const ModelSpec& model);

}  // namespace samples
