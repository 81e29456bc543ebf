/*
 * Builds triangle meshes mostly as grids of points joined by one shared index pattern, then
 * reshapes, joins and converts them into file objects. A builder fills a Part, and transform,
 * merge and weld change it afterwards. At the end encode passes each Piece to toMeshes, which
 * renumbers the 32-bit indices into meshes small enough for 16 bits, and gives the collected list
 * to tds::modelFile. Texture coordinates run parallel to the points or are empty, and much of the
 * code below depends on that. Nothing is shared between calls, so the order of work is up to the
 * caller.
 */
#include "samples/geometry.h"

#include <cmath>
#include <map>
#include <tuple>

namespace samples {

V3 operator+(V3 a, V3 b) { return V3{a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return V3{a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return V3{a.x * s, a.y * s, a.z * s}; }
V3 cross(V3 a, V3 b) { return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(V3 a) { return std::sqrt(dot(a, a)); }

V3 normalized(V3 a) {
    float l = length(a);
    // A zero vector comes back unchanged instead of being divided by zero; tube passes one in when
    // two neighbouring centres coincide.
    return l > 0 ? a * (1.0f / l) : a;
}

float radians(float degrees) { return degrees * pi / 180.0f; }

Mat3 rotationX(float degrees) {
    float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    // Mat3 starts as the identity, so just the four entries of the turning plane are set. At 90
    // degrees (0, 1, 0) becomes (0, 0, 1).
    Mat3 r;
    r.m[1][1] = c;
    r.m[1][2] = -s;
    r.m[2][1] = s;
    r.m[2][2] = c;
    return r;
}

Mat3 rotationY(float degrees) {
    float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    Mat3 r;
    r.m[0][0] = c;
    // The sine signs sit the other way round than in the X and Z versions, because a positive turn
    // about Y takes Z toward X.
    r.m[0][2] = s;
    r.m[2][0] = -s;
    r.m[2][2] = c;
    return r;
}

Mat3 rotationZ(float degrees) {
    float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    Mat3 r;
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
}

Mat3 scaling(float sx, float sy, float sz) {
    Mat3 r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

// The product applied to a vector acts as b first and then a, so rotation * scaling scales before
// it turns.
Mat3 operator*(const Mat3& a, const Mat3& b) {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

V3 operator*(const Mat3& a, V3 v) {
    return V3{a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
              a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
              a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}

namespace {

// The sign tells transform whether the matrix mirrors.
float determinant(const Mat3& a) {
    return a.m[0][0] * (a.m[1][1] * a.m[2][2] - a.m[1][2] * a.m[2][1]) -
           a.m[0][1] * (a.m[1][0] * a.m[2][2] - a.m[1][2] * a.m[2][0]) +
           a.m[0][2] * (a.m[1][0] * a.m[2][1] - a.m[1][1] * a.m[2][0]);
}

// Two triangles per cell of a grid whose point (i, j) has index j * (nu + 1) + i.
void addGridTriangles(Part& part, uint32_t first, int nu, int nv) {
    uint32_t row = uint32_t(nu + 1);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            uint32_t a = first + uint32_t(j) * row + uint32_t(i);
            // With nu = 2 and first = 0 a row holds 3 points, so cell (0, 0) has corners 0, 1, 4,
            // 3 and gives triangles (0, 1, 4) and (0, 4, 3). Both run counter-clockwise when u
            // points right and v up.
            uint32_t b = a + 1, c = a + row + 1, d = a + row;
            part.triangles.push_back(Tri{a, b, c});
            part.triangles.push_back(Tri{a, c, d});
        }
}

// Rounding leaves cos(pi / 2) a tiny negative number, which a small exponent would blow up
// into a fold at the poles; such values count as zero.
float signedPower(float x, float e) {
    if (std::fabs(x) < 1e-6f) return 0;
    // std::pow gives NaN for a negative base with a fractional exponent, so the power is taken of
    // the magnitude and the sign put back: x = -0.25 with e = 0.5 gives -0.5.
    float p = std::pow(std::fabs(x), e);
    return x < 0 ? -p : p;
}

}  // namespace

Part surface(int nu, int nv, const std::function<V3(float, float)>& f) {
    Part part;
    // Both loops include their upper bound, so a surface that closes on itself stores its seam
    // twice, with u = 0 and u = 1; weld can join the two later. nu and nv are divisors and must be
    // at least 1.
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            float u = float(i) / float(nu), v = float(j) / float(nv);
            part.points.push_back(f(u, v));
            part.uvs.push_back(tds::UV{u, v});
        }
    addGridTriangles(part, 0, nu, nv);
    return part;
}

// The profile needs two points or more, since rows - 1 divides the v coordinate and counts the
// bands. A radius of 0 puts the whole row on the axis, which leaves degenerate triangles there
// until weld drops them.
Part lathe(const std::vector<RZ>& profile, int segments) {
    Part part;
    int rows = int(profile.size());
    for (int k = 0; k < rows; ++k)
        for (int i = 0; i <= segments; ++i) {
            float angle = 2 * pi * float(i) / float(segments);
            const RZ& p = profile[size_t(k)];
            part.points.push_back(V3{p.r * std::cos(angle), p.r * std::sin(angle), p.z});
            part.uvs.push_back(tds::UV{float(i) / float(segments), float(k) / float(rows - 1)});
        }
    addGridTriangles(part, 0, segments, rows - 1);
    return part;
}

Part superellipsoid(float a, float b, float c, float exponent, int nu, int nv) {
    return surface(nu, nv, [=](float u, float v) {
        // theta goes once round the Z axis while phi climbs from the lower pole to the upper. At
        // the poles ring is 0, so nu + 1 points share one position. An exponent below 1 pushes
        // values outward: 0.5 to the power 0.35 is about 0.78.
        float theta = 2 * pi * u, phi = -pi / 2 + pi * v;
        float ring = signedPower(std::cos(phi), exponent);
        return V3{a * ring * signedPower(std::cos(theta), exponent),
                  b * ring * signedPower(std::sin(theta), exponent),
                  c * signedPower(std::sin(phi), exponent)};
    });
}

Part tube(const std::function<V3(float)>& centre, const std::function<float(float)>& rx,
          const std::function<float(float)>& ry, int around, int along, V3 side) {
    std::vector<V3> centres, tangents;
    for (int j = 0; j <= along; ++j) centres.push_back(centre(float(j) / float(along)));
    for (int j = 0; j <= along; ++j) {
        // The tangent is the direction between the two neighbours of a centre; at the ends the
        // centre itself stands in for the missing neighbour. Hence all centres are computed before
        // the first tangent, and along must be at least 1.
        V3 ahead = centres[size_t(j < along ? j + 1 : j)];
        V3 behind = centres[size_t(j > 0 ? j - 1 : j)];
        tangents.push_back(normalized(ahead - behind));
    }
    // Parallel transport keeps the cross-sections from twisting along the curve.
    V3 normal = side - tangents[0] * dot(side, tangents[0]);
    // When side is parallel to the start of the curve its projection vanishes, and a perpendicular
    // made with the X axis replaces it.
    if (length(normal) < 1e-6f) normal = cross(tangents[0], V3{1, 0, 0});
    normal = normalized(normal);
    Part part;
    for (int j = 0; j <= along; ++j) {
        V3 t = tangents[size_t(j)];
        // The normal of the previous ring is carried on and loses just the part along the new
        // tangent, so it turns no more than the curve does. The rings must therefore be built in
        // order.
        normal = normalized(normal - t * dot(normal, t));
        V3 binormal = cross(t, normal);
        float param = float(j) / float(along);
        float a = rx(param), b = ry(param);
        for (int i = 0; i <= around; ++i) {
            float angle = 2 * pi * float(i) / float(around);
            // Angle 0 lies on the normal and the ring turns toward t x normal, which makes the
            // grid's winding face away from the curve.
            V3 p = centres[size_t(j)] + normal * (a * std::cos(angle)) +
                   binormal * (b * std::sin(angle));
            part.points.push_back(p);
            part.uvs.push_back(tds::UV{float(i) / float(around), param});
        }
    }
    addGridTriangles(part, 0, around, along);
    return part;
}

namespace {

void addQuad(Part& part, V3 origin, V3 e1, V3 e2, float uvPerUnit) {
    // Taken before the points are added, so the indices fit a part that already has content. The
    // quad gets four points of its own, which keeps its edges hard until someone welds by
    // position.
    uint32_t first = uint32_t(part.points.size());
    part.points.push_back(origin);
    part.points.push_back(origin + e1);
    part.points.push_back(origin + e1 + e2);
    part.points.push_back(origin + e2);
    float su = uvPerUnit > 0 ? length(e1) * uvPerUnit : 1;
    float sv = uvPerUnit > 0 ? length(e2) * uvPerUnit : 1;
    part.uvs.push_back(tds::UV{0, 0});
    part.uvs.push_back(tds::UV{su, 0});
    part.uvs.push_back(tds::UV{su, sv});
    part.uvs.push_back(tds::UV{0, sv});
    part.triangles.push_back(Tri{first, first + 1, first + 2});
    part.triangles.push_back(Tri{first, first + 2, first + 3});
}

}  // namespace

Part quad(V3 origin, V3 e1, V3 e2, float uvPerUnit) {
    Part part;
    addQuad(part, origin, e1, e2, uvPerUnit);
    return part;
}

Part box(V3 lo, V3 hi, float uvPerUnit) {
    // The corners must be ordered, lo below hi on each axis; one swapped axis would mirror the box
    // and turn its faces inward. The edge pairs below are chosen so that e1 x e2 points out, for
    // example dy x dz = +X on the hi.x face.
    V3 dx{hi.x - lo.x, 0, 0}, dy{0, hi.y - lo.y, 0}, dz{0, 0, hi.z - lo.z};
    Part part;
    addQuad(part, V3{hi.x, lo.y, lo.z}, dy, dz, uvPerUnit);
    addQuad(part, V3{lo.x, hi.y, lo.z}, dy * -1, dz, uvPerUnit);
    addQuad(part, V3{hi.x, hi.y, lo.z}, dx * -1, dz, uvPerUnit);
    addQuad(part, V3{lo.x, lo.y, lo.z}, dx, dz, uvPerUnit);
    addQuad(part, V3{lo.x, lo.y, hi.z}, dx, dy, uvPerUnit);
    addQuad(part, V3{lo.x, hi.y, lo.z}, dx, dy * -1, uvPerUnit);
    return part;
}

namespace {

typedef std::array<float, 2> P2;

// Positive when the path o, a, b turns left: (0, 0), (1, 0), (0, 1) gives 1.
float cross2(P2 o, P2 a, P2 b) { return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]); }

bool insideTriangle(P2 p, P2 a, P2 b, P2 c) {
    // Expects a, b, c counter-clockwise. Points on an edge count as inside, so an outline point
    // lying on the cut blocks the ear.
    return cross2(a, b, p) >= 0 && cross2(b, c, p) >= 0 && cross2(c, a, p) >= 0;
}

bool isEar(const std::vector<P2>& outline, const std::vector<uint32_t>& left, size_t k) {
    size_t n = left.size();
    // Adding n before subtracting 1 keeps the unsigned index from wrapping at k = 0.
    P2 a = outline[left[(k + n - 1) % n]], b = outline[left[k]], c = outline[left[(k + 1) % n]];
    if (cross2(a, b, c) <= 0) return false;
    for (size_t m = 0; m < n; ++m) {
        // The ear's own corners would pass the inclusive test and reject it, so they are skipped.
        if (m == k || m == (k + 1) % n || m == (k + n - 1) % n) continue;
        if (insideTriangle(outline[left[m]], a, b, c)) return false;
    }
    return true;
}

}  // namespace

// The outline must run counter-clockwise, as slab ensures. Each pass cuts one corner, so n points
// give n - 2 triangles and fewer than three give none. The unit square from (0, 0) yields (3, 0,
// 1) and then (1, 2, 3).
std::vector<Tri> triangulate(const std::vector<P2>& outline) {
    std::vector<uint32_t> left;
    for (uint32_t i = 0; i < outline.size(); ++i) left.push_back(i);
    std::vector<Tri> result;
    while (left.size() > 3) {
        size_t n = left.size(), k = 0;
        while (k < n && !isEar(outline, left, k)) ++k;
        if (k == n) k = 0;  // not a simple polygon: cut anyway rather than loop forever
        result.push_back(Tri{left[(k + n - 1) % n], left[k], left[(k + 1) % n]});
        left.erase(left.begin() + long(k));
    }
    if (left.size() == 3) result.push_back(Tri{left[0], left[1], left[2]});
    return result;
}

namespace {

// The shoelace sum: 1 for a counter-clockwise unit square, -1 for the same square reversed.
double signedArea(const std::vector<P2>& outline) {
    double sum = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const P2& a = outline[i];
        const P2& b = outline[(i + 1) % outline.size()];
        sum += double(a[0]) * b[1] - double(b[0]) * a[1];
    }
    return sum / 2;
}

}  // namespace

Part slab(const std::vector<P2>& given, float z0, float z1, float uvPerUnit) {
    std::vector<P2> outline(given);
    if (signedArea(outline) < 0) outline.assign(given.rbegin(), given.rend());
    Part part;
    uint32_t n = uint32_t(outline.size());
    // The top ring takes indices 0 to n - 1 and the bottom ring n to 2n - 1. The cap triangles
    // below rely on this order: top ones are used as they come, bottom ones are shifted by n with
    // two corners swapped to face down, so (3, 0, 1) with n = 4 becomes (7, 5, 4).
    for (float z : {z1, z0})
        for (const P2& p : outline) {
            part.points.push_back(V3{p[0], p[1], z});
            part.uvs.push_back(tds::UV{p[0] * uvPerUnit, p[1] * uvPerUnit});
        }
    for (const Tri& t : triangulate(outline)) {
        part.triangles.push_back(t);
        part.triangles.push_back(Tri{t[0] + n, t[2] + n, t[1] + n});
    }
    for (uint32_t i = 0; i < n; ++i) {
        const P2& a = outline[i];
        const P2& b = outline[(i + 1) % n];
        // On a counter-clockwise outline, edge x up points away from the polygon, so the walls
        // face out as long as z1 is above z0.
        addQuad(part, V3{a[0], a[1], z0}, V3{b[0] - a[0], b[1] - a[1], 0}, V3{0, 0, z1 - z0},
                uvPerUnit);
    }
    return part;
}

// Stations must be non-empty and ascending in t, and t should not lie before the first one. Past
// the last station its value holds.
float interpolate(const std::vector<Station>& stations, float t) {
    for (size_t i = 1; i < stations.size(); ++i)
        if (t <= stations[i].t) {
            const Station& a = stations[i - 1];
            const Station& b = stations[i];
            float s = (t - a.t) / (b.t - a.t);
            // The slope is zero at both ends, so neighbouring spans meet without a kink. Between
            // (0, 0.5) and (0.45, 0.37), t = 0.225 gives s = 0.5 and the value 0.435.
            s = s * s * (3 - 2 * s);
            return a.value + (b.value - a.value) * s;
        }
    return stations.back().value;
}

Part& flip(Part& part) {
    for (Tri& t : part.triangles) std::swap(t[1], t[2]);
    return part;
}

Part& transform(Part& part, const Mat3& m, V3 offset) {
    for (V3& p : part.points) p = m * p + offset;
    // Mirroring, as with scaling(-1, 1, 1), reverses the winding of the moved points, so the index
    // order is reversed too.
    if (determinant(m) < 0) flip(part);
    return part;
}

Part& translate(Part& part, V3 offset) { return transform(part, Mat3{}, offset); }

Part transformed(Part part, const Mat3& m, V3 offset) {
    transform(part, m, offset);
    return part;
}

void merge(Part& into, const Part& more) {
    // An empty target has 0 coordinates for 0 points and counts as textured, so merging into a
    // fresh Part adopts the coordinates of the first addition. If one side lacks them the result
    // has none, which keeps the one-per-point rule.
    bool textured = !more.uvs.empty() && (into.uvs.size() == into.points.size());
    if (!textured) into.uvs.clear();
    uint32_t first = uint32_t(into.points.size());
    into.points.insert(into.points.end(), more.points.begin(), more.points.end());
    if (textured) into.uvs.insert(into.uvs.end(), more.uvs.begin(), more.uvs.end());
    for (const Tri& t : more.triangles)
        into.triangles.push_back(Tri{t[0] + first, t[1] + first, t[2] + first});
}

void weld(Part& part, bool keepUv) {
    typedef std::tuple<long, long, long, long, long> Key;
    std::map<Key, uint32_t> seen;
    std::vector<uint32_t> remap(part.points.size());
    Part welded;
    bool textured = part.uvs.size() == part.points.size() && !part.uvs.empty();
    for (size_t i = 0; i < part.points.size(); ++i) {
        const V3& p = part.points[i];
        long u = 0, v = 0;
        if (keepUv && textured) {
            u = std::lround(part.uvs[i][0] * 1e4);
            v = std::lround(part.uvs[i][1] * 1e4);
        }
        // Equality means the same rounded cell of 0.00001 units: 0.1234561 and 0.1234558 both give
        // 12346. Near neighbours on either side of a rounding boundary stay apart.
        Key key{std::lround(p.x * 1e5), std::lround(p.y * 1e5), std::lround(p.z * 1e5), u, v};
        auto found = seen.find(key);
        if (found != seen.end()) {
            remap[i] = found->second;
            continue;
        }
        uint32_t index = uint32_t(welded.points.size());
        seen.emplace(key, index);
        remap[i] = index;
        // The first point of a cell wins, with its own coordinates even when keepUv is false.
        // Points that no triangle names are kept as well.
        welded.points.push_back(p);
        if (textured) welded.uvs.push_back(part.uvs[i]);
    }
    for (const Tri& t : part.triangles) {
        Tri r{remap[t[0]], remap[t[1]], remap[t[2]]};
        if (r[0] != r[1] && r[1] != r[2] && r[0] != r[2]) welded.triangles.push_back(r);
    }
    part = std::move(welded);
}

double signedVolume(const Part& part) {
    double sum = 0;
    for (const Tri& t : part.triangles) {
        V3 a = part.points[t[0]], b = part.points[t[1]], c = part.points[t[2]];
        // Adds up the signed tetrahedra between the origin and each triangle, at six times their
        // volume.
        sum += double(dot(a, cross(b, c)));
    }
    return sum / 6.0;
}

namespace {

// With this many items the highest index is 65534, so the casts to uint16_t below lose nothing.
const uint32_t fileLimit = 65535;

tds::Mesh emptyMesh(const Piece& piece, size_t number) {
    tds::Mesh mesh;
    mesh.name = number == 0 ? piece.name : piece.name + "." + std::to_string(number);
    return mesh;
}

void finishMesh(tds::Mesh& mesh, const Piece& piece, std::vector<tds::Mesh>& out) {
    tds::MaterialGroup group;
    group.material = piece.material;
    for (size_t f = 0; f < mesh.faces.size(); ++f) group.faces.push_back(uint16_t(f));
    mesh.groups.push_back(group);
    // The mesh is moved out, so toMeshes must assign a fresh one before using it again.
    out.push_back(std::move(mesh));
}

}  // namespace

std::vector<tds::Mesh> toMeshes(const Piece& piece) {
    const Part& part = piece.part;
    bool textured = !part.uvs.empty();
    std::vector<tds::Mesh> out;
    // Maps a point of the part to its index in the current mesh; UINT32_MAX means it has not been
    // copied there yet.
    std::vector<uint32_t> local(part.points.size(), UINT32_MAX);
    std::vector<uint32_t> used;  // global indices of the current mesh's points
    tds::Mesh mesh = emptyMesh(piece, 0);
    for (const Tri& t : part.triangles) {
        // Room is reserved for three new points even if the triangle shares some: 65,532 used
        // points still accept it, 65,533 start a new mesh. Points on the border between meshes are
        // copied into both.
        if (used.size() + 3 > fileLimit || mesh.faces.size() == fileLimit) {
            // Just the entries this mesh set are reset, which avoids refilling the whole map at
            // each split.
            for (uint32_t g : used) local[g] = UINT32_MAX;
            used.clear();
            finishMesh(mesh, piece, out);
            mesh = emptyMesh(piece, out.size());
        }
        tds::Triangle face;
        for (int k = 0; k < 3; ++k) {
            uint32_t g = t[size_t(k)];
            if (local[g] == UINT32_MAX) {
                local[g] = uint32_t(mesh.points.size());
                used.push_back(g);
                const V3& p = part.points[g];
                mesh.points.push_back(tds::Point{p.x, p.y, p.z});
                if (textured) mesh.uvs.push_back(part.uvs[g]);
            }
            face[size_t(k)] = uint16_t(local[g]);
        }
        mesh.faces.push_back(face);
    }
    if (!mesh.faces.empty()) finishMesh(mesh, piece, out);
    return out;
}

namespace {

bool isTextured(const ModelSpec& model, const std::string& materialName) {
    // The first material of that name decides; an unknown name counts as untextured.
    for (const tds::Material& m : model.materials)
        if (m.name == materialName) return !m.textureFile.empty();
    return false;
}

}  // namespace

tds::Bytes encode(const ModelSpec& model) {
    std::vector<tds::Mesh> meshes;
    for (const Piece& piece : model.pieces)
        for (tds::Mesh& m : toMeshes(piece)) {
            // Builders supply coordinates whatever the material, so they are dropped here when no
            // texture would use them.
            if (!isTextured(model, piece.material)) m.uvs.clear();
            meshes.push_back(std::move(m));
        }
    return tds::modelFile(model.materials, meshes);
}

}  // namespace samples
