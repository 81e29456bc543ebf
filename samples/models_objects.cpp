// Objects: the teapot from its bicubic patches, the satellite dish and the showcase.
#include "samples/models.h"

#include <cmath>

namespace samples {

namespace {

// A bicubic Bezier patch: rows of four control points each.
typedef std::array<std::array<V3, 4>, 4> Patch;

// The four weights add up to 1. At t = 0 only weight 0 is left and at t = 1 only weight 3, so a
// patch passes through its corner points and is merely pulled toward the others. At t = 0.5 the
// weights are 1/8, 3/8, 3/8 and 1/8.
float bernstein(int i, float t) {
    float s = 1 - t;
    switch (i) {
    case 0: return s * s * s;
    case 1: return 3 * t * s * s;
    case 2: return 3 * t * t * s;
    default: return t * t * t;
    }
}

// v runs across the rows and u along a row, so evaluate(p, 1, 0) gives p[0][3]. With patches from
// revolve, u therefore goes round the quadrant and v follows the profile.
V3 evaluate(const Patch& p, float u, float v) {
    V3 sum;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) sum = sum + p[size_t(i)][size_t(j)] * (bernstein(i, v) * bernstein(j, u));
    return sum;
}

// The teapot's surfaces of revolution are given by cubic profiles of (radius, height) control
// points; each turns into four patches, one per quadrant, whose rows approximate quarter circles
// with the classic factor 0.56 and run clockwise seen from above.
const float quarterCircle = 0.56f;

// Halfway along a row both x and y measure r * (1/8 + 3/8 + 3/8 * 0.56) = 0.71 r, about 1.004 r
// from the axis, so the ring is 0.4 percent too wide there. A profile point of radius 0 collapses
// its row to one point, as at the end of bottomProfile.
std::vector<Patch> revolve(const std::array<RZ, 4>& profile) {
    std::vector<Patch> patches;
    for (int q = 0; q < 4; ++q) {
        // Each further quarter turn puts the first point of a row where the previous quadrant's
        // row ended, which closes the ring.
        Mat3 turn = rotationZ(-90.0f * float(q));
        Patch p;
        for (size_t i = 0; i < 4; ++i) {
            float r = profile[i].r, z = profile[i].z, k = quarterCircle * r;
            std::array<V3, 4> row = {V3{r, 0, z}, V3{r, -k, z}, V3{k, -r, z}, V3{0, -r, z}};
            for (size_t j = 0; j < 4; ++j) p[i][j] = turn * row[j];
        }
        patches.push_back(p);
    }
    return patches;
}

// The handle and the spout are symmetric about the XZ plane: each row joins an inner point a to
// an outer point b (in x and z) over a bulge of half-width w; the second patch mirrors the first.
struct SweptRow {
    float ax, az, bx, bz, w;
};

// The near patch runs from a to b on the negative y side and the far patch returns from b to a on
// the positive side. Together they go round the section in one direction, so both face the same
// way. The points at w are control points only: the surface reaches 3/4 of w, 0.225 for w = 0.3.
std::vector<Patch> sweep(const std::array<SweptRow, 4>& rows) {
    Patch near, far;
    for (size_t i = 0; i < 4; ++i) {
        const SweptRow& r = rows[i];
        near[i] = {V3{r.ax, 0, r.az}, V3{r.ax, -r.w, r.az}, V3{r.bx, -r.w, r.bz}, V3{r.bx, 0, r.bz}};
        far[i] = {V3{r.bx, 0, r.bz}, V3{r.bx, r.w, r.bz}, V3{r.ax, r.w, r.az}, V3{r.ax, 0, r.az}};
    }
    return {near, far};
}

// From the rim to the bottom, each profile starts at the point where the one before it ends, such
// as (2.0, 0.9) between upper and lower body. Moving one of the two opens a gap. The control
// points on either side of a joint lie in line with it, which keeps the outline free of a crease.
const std::array<RZ, 4> rimProfile = {{{1.4f, 2.4f}, {1.3375f, 2.53125f}, {1.4375f, 2.53125f}, {1.5f, 2.4f}}};
const std::array<RZ, 4> upperBodyProfile = {{{1.5f, 2.4f}, {1.75f, 1.875f}, {2.0f, 1.35f}, {2.0f, 0.9f}}};
const std::array<RZ, 4> lowerBodyProfile = {{{2.0f, 0.9f}, {2.0f, 0.45f}, {1.5f, 0.225f}, {1.5f, 0.15f}}};
const std::array<RZ, 4> bottomProfile = {{{1.5f, 0.15f}, {1.5f, 0.075f}, {1.425f, 0.0f}, {0.0f, 0.0f}}};
// The third radius of 0 does not pinch the knob shut, since it is only a control point: halfway
// down, the radius is 3/8 * 0.8 + 1/8 * 0.2 = 0.325.
const std::array<RZ, 4> knobProfile = {{{0.0f, 3.15f}, {0.8f, 3.15f}, {0.0f, 2.85f}, {0.2f, 2.7f}}};
const std::array<RZ, 4> lidProfile = {{{0.2f, 2.7f}, {0.4f, 2.55f}, {1.3f, 2.55f}, {1.3f, 2.4f}}};

// The last row here is repeated as the first row of lowerHandle, and the spout's two halves join
// in the same way, so such rows must be changed in pairs.
const std::array<SweptRow, 4> upperHandle = {{{-1.6f, 2.025f, -1.5f, 2.25f, 0.3f},
                                              {-2.3f, 2.025f, -2.5f, 2.25f, 0.3f},
                                              {-2.7f, 2.025f, -3.0f, 2.25f, 0.3f},
                                              {-2.7f, 1.8f, -3.0f, 1.8f, 0.3f}}};
const std::array<SweptRow, 4> lowerHandle = {{{-2.7f, 1.8f, -3.0f, 1.8f, 0.3f},
                                              {-2.7f, 1.575f, -3.0f, 1.35f, 0.3f},
                                              {-2.5f, 1.125f, -2.65f, 0.9375f, 0.3f},
                                              {-2.0f, 0.9f, -1.9f, 0.6f, 0.3f}}};
// The first row lies at x = 1.7, inside the body, whose radius is above 1.8 at these heights, so
// no gap shows where the spout leaves it.
const std::array<SweptRow, 4> lowerSpout = {{{1.7f, 1.425f, 1.7f, 0.6f, 0.66f},
                                             {2.6f, 1.425f, 3.1f, 0.825f, 0.66f},
                                             {2.3f, 2.1f, 2.4f, 2.025f, 0.25f},
                                             {2.7f, 2.4f, 3.3f, 2.4f, 0.25f}}};
const std::array<SweptRow, 4> upperSpout = {{{2.7f, 2.4f, 3.3f, 2.4f, 0.25f},
                                             {2.8f, 2.475f, 3.525f, 2.49375f, 0.25f},
                                             {2.9f, 2.475f, 3.45f, 2.5125f, 0.15f},
                                             {2.8f, 2.4f, 3.2f, 2.4f, 0.15f}}};

// All patches are merged before the weld, so that it sees both sides of the edges they share. The
// texture coordinates go first, as each patch has its own set and the teapot's materials have no
// picture.
Part tessellate(const std::vector<Patch>& patches, int steps) {
    Part part;
    for (const Patch& p : patches)
        merge(part, surface(steps, steps, [&p](float u, float v) { return evaluate(p, u, v); }));
    part.uvs.clear();
    weld(part, false);
    return part;
}

std::vector<Patch> joined(std::initializer_list<std::vector<Patch>> groups) {
    std::vector<Patch> all;
    for (const std::vector<Patch>& g : groups) all.insert(all.end(), g.begin(), g.end());
    return all;
}

}  // namespace

ModelSpec teapotModel() {
    ModelSpec model;
    model.materials = {material("Porcelain", 235, 235, 245), material("Glaze", 60, 90, 170)};
    const int steps = 20;
    addPiece(model, "Body", "Porcelain",
             tessellate(joined({revolve(rimProfile), revolve(upperBodyProfile),
                                revolve(lowerBodyProfile), revolve(bottomProfile)}),
                        steps));
    addPiece(model, "Lid", "Glaze", tessellate(joined({revolve(knobProfile), revolve(lidProfile)}), steps));
    addPiece(model, "Handle", "Glaze", tessellate(joined({sweep(upperHandle), sweep(lowerHandle)}), steps));
    addPiece(model, "Spout", "Porcelain", tessellate(joined({sweep(lowerSpout), sweep(upperSpout)}), steps));
    Mat3 place = rotationZ(-20) * scaling(0.62f, 0.62f, 0.62f);
    for (Piece& p : model.pieces) transform(p.part, place, V3{0, 0, 0});
    // Adding place * offset equals shifting by the offset before turning and scaling. The teapot
    // stands from z = 0 to 3.15, so -1.575 centres its height on the origin.
    for (Piece& p : model.pieces) translate(p.part, place * V3{-0.26f, 0, -1.575f});
    return model;
}

namespace {

// A straight round bar from a to b, closed at both ends.
Part bar(V3 a, V3 b, float radius, int around = 12) {
    // The radius is 0 at t = 0 and t = 1, which closes the ends, and is full once t * (1 - t)
    // reaches 1/60, at about t = 0.017. The first of 24 steps, t = 0.042, is already past that.
    auto r = [radius](float t) { return radius * std::sqrt(std::min(1.0f, t * (1 - t) * 60)); };
    // The last argument is a reference direction that must not run along the bar. Bars within
    // about 26 degrees of vertical (cosine above 0.9) take X instead of Z.
    Part p = tube([=](float t) { return a + (b - a) * t; }, r, r, around, 24,
                  std::fabs(b.z - a.z) > 0.9f * length(b - a) ? V3{1, 0, 0} : V3{0, 0, 1});
    return p;
}

}  // namespace

ModelSpec satelliteDishModel() {
    ModelSpec model;
    model.materials = {material("Reflector", 240, 240, 240), material("Metal", 170, 170, 180, "metal.bmp"),
                       material("Mount", 90, 95, 105), material("Feed", 200, 60, 40)};
    const float radius = 1.3f, focus = 0.7f, thickness = 0.05f;
    // A parabola with its focus at height 0.7 above the pole. At the rim the depth is 1.69 / 2.8,
    // about 0.604, so the focus lies just above the rim plane.
    auto depth = [=](float r) { return r * r / (4 * focus); };
    std::vector<RZ> inner, back;
    for (int i = 0; i <= 32; ++i) {
        float r = radius * float(i) / 32;
        inner.push_back(RZ{radius - r, depth(radius - r)});  // rim inward: faces the focus
        back.push_back(RZ{r, depth(r) - thickness});          // pole outward: faces away
    }
    // The flat lip goes to the front of inner but to the end of back, because the two lists run in
    // opposite directions.
    inner.insert(inner.begin(), RZ{radius + 0.03f, depth(radius)});
    back.push_back(RZ{radius + 0.03f, depth(radius) - thickness});
    Part reflector = lathe(inner, 96);
    weld(reflector, false);
    Part shell = lathe(back, 96);
    weld(shell, true);
    Part rim = lathe({{radius + 0.03f, depth(radius) - thickness}, {radius + 0.03f, depth(radius)}}, 96);
    // The rim joins after the reflector's weld, so the outer edge stays a crease.
    merge(reflector, rim);

    Part struts;
    for (int k = 0; k < 3; ++k) {
        float a = radians(90.0f + 120.0f * float(k));
        // Each foot lies on the paraboloid itself at 95 percent of the radius; the other end, at z
        // = 0.6, is hidden inside the feed, which spans 0.5 to 0.75.
        V3 foot{0.95f * radius * std::cos(a), 0.95f * radius * std::sin(a), depth(0.95f * radius)};
        merge(struts, bar(foot, V3{0, 0, focus - 0.1f}, 0.025f));
    }
    Part feed = lathe({{0, focus - 0.2f}, {0.08f, focus - 0.2f}, {0.08f, focus - 0.02f},
                       {0.14f, focus + 0.05f}, {0, focus + 0.05f}},
                      24);
    weld(feed, false);
    Part hub = lathe({{0, -0.45f}, {0.18f, -0.45f}, {0.2f, -0.05f}, {0, -0.05f}}, 32);
    weld(hub, false);

    // Aim the dish up and toward the viewer, then stand it on its mount.
    Mat3 aim = rotationZ(-25) * rotationX(55);
    V3 pivot{0, 0, 0.5f};
    std::vector<Piece> dish = {{"Reflector", "Reflector", reflector}, {"Back", "Metal", shell},
                               {"Struts", "Mount", struts}, {"Feed", "Feed", feed}, {"Hub", "Mount", hub}};
    // The offset cancels the hub's rear end at (0, 0, -0.45), which lands exactly on the pivot
    // whatever the aim. The pivot in turn lies within the mount's box, so the dish can be re-aimed
    // without coming off its mount.
    placePieces(model, dish, aim, pivot + aim * V3{0, 0, 0.45f});
    Part mount = lathe({{0, -1.5f}, {0.7f, -1.5f}, {0.7f, -1.35f}, {0.15f, -1.3f}, {0.12f, 0.4f}, {0, 0.4f}}, 48);
    weld(mount, false);
    // The box is added after the weld to keep its edges hard; it covers the top of the shaft at
    // 0.4.
    merge(mount, box(V3{-0.3f, -0.12f, 0.25f}, V3{0.3f, 0.12f, 0.55f}));
    addPiece(model, "Mount", "Mount", mount);
    transformModel(model, scaling(0.72f, 0.72f, 0.72f), V3{0, 0, -0.15f});
    return model;
}

ModelSpec showcaseModel() {
    ModelSpec model;
    model.materials = {material("Marble", 230, 228, 220, "marble.bmp"),
                       material("Globe", 255, 255, 255, "globe.jpg"),
                       material("Checks", 255, 255, 255, "checker.bmp"),
                       material("Wood", 180, 120, 70, "WOOD.JPG"),
                       material("Gold", 220, 170, 40),
                       material("Jade", 60, 160, 110),
                       material("Ruby", 190, 30, 50)};
    // A stepped marble plinth with hard edges.
    Part plinth = box(V3{-1.9f, -1.0f, -1.5f}, V3{1.9f, 1.0f, -1.2f}, 0.8f);
    merge(plinth, box(V3{-1.7f, -0.85f, -1.2f}, V3{1.7f, 0.85f, -1.05f}, 0.8f));
    addPiece(model, "Plinth", "Marble", plinth);

    // A globe on a wooden stand with a golden ring.
    Part globe = superellipsoid(0.6f, 0.6f, 0.6f, 1.0f, 64, 32);
    weld(globe, true);
    addPiece(model, "Globe", "Globe", transform(globe, rotationZ(200), V3{-1.0f, 0.1f, 0.15f}));
    Part stand = lathe({{0, -1.05f}, {0.35f, -1.05f}, {0.35f, -0.95f}, {0.06f, -0.9f}, {0.05f, -0.5f}, {0, -0.5f}}, 40);
    weld(stand, true);
    addPiece(model, "Stand", "Wood", translate(stand, V3{-1.0f, 0.1f, 0}));
    // The ring's inner radius of 0.65 clears the globe's 0.6. Its path stays in the XZ plane, so
    // the reference direction Y is perpendicular to it all the way round.
    Part ring = tube([](float t) { return V3{0.68f * std::cos(2 * pi * t), 0, 0.68f * std::sin(2 * pi * t)}; },
                     [](float) { return 0.03f; }, [](float) { return 0.03f; }, 12, 96, V3{0, 1, 0});
    ring.uvs.clear();
    weld(ring, false);
    addPiece(model, "Ring", "Gold", transform(ring, rotationZ(30), V3{-1.0f, 0.1f, 0.15f}));

    // A checked cube balanced on one corner edge, a jade torus and a ruby vase.
    Part cube = box(V3{-0.35f, -0.35f, -0.35f}, V3{0.35f, 0.35f, 0.35f});
    // The tilt about Y comes first, then the turn about the vertical, so the lower edge stays
    // level. It lies 0.35 * 1.414 = 0.495 below the centre, at -1.045, just above the plinth's top
    // at -1.05.
    addPiece(model, "Cube", "Checks", transform(cube, rotationZ(35) * rotationY(45), V3{0.35f, -0.2f, -0.55f}));
    Part torus = surface(96, 32, [](float u, float v) {
        float a = 2 * pi * u, b = 2 * pi * v, r = 0.38f + 0.14f * std::cos(b);
        return V3{r * std::cos(a), r * std::sin(a), 0.14f * std::sin(b)};
    });
    torus.uvs.clear();
    weld(torus, false);
    addPiece(model, "Torus", "Jade", transform(torus, rotationX(70), V3{0.35f, -0.1f, 0.55f}));
    std::vector<RZ> vase;
    for (int i = 0; i <= 40; ++i) {
        float t = float(i) / 40;
        // The factor 0.9 stops the sine short of 0 at the top, leaving a neck radius of about
        // 0.147; a full half wave would give 0.07, narrower than the inner wall at 0.1.
        vase.push_back(RZ{0.12f + 0.25f * std::sin(pi * t * 0.9f) + 0.05f * std::cos(3 * pi * t), -1.05f + 1.6f * t});
    }
    // The profile starts and ends on the axis, which closes the vase below and inside the neck.
    vase.insert(vase.begin(), RZ{0, -1.05f});
    vase.push_back(RZ{0.15f, 0.58f});  // the lip turns inward into the neck
    vase.push_back(RZ{0.1f, 0.3f});
    vase.push_back(RZ{0, 0.3f});
    Part vaseBody = lathe(vase, 64);
    weld(vaseBody, false);
    addPiece(model, "Vase", "Ruby", translate(vaseBody, V3{1.25f, 0.2f, 0}));
    transformModel(model, scaling(0.9f, 0.9f, 0.9f), V3{0, 0, 0.25f});
    return model;
}

}  // namespace samples
