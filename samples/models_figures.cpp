// Figures: a draped statue on a pedestal (the high-polygon model) and a dog.
#include "samples/models.h"

#include <cmath>

namespace samples {

namespace {

// Rounds the ends of a tube: full radius inside, closing to zero at t = 0 and t = 1.
float capped(float radius, float t, float sharpness = 60) {
    // The square root rounds the end like a dome, and min keeps the middle at full radius. With
    // sharpness 60 the full radius is reached at about t = 0.017, with 12 at about 0.09, so
    // smaller values give longer ends. t must stay within 0 to 1, or the root is taken of a
    // negative number.
    return radius * std::sqrt(std::min(1.0f, t * (1 - t) * sharpness));
}

// The curve starts at a and ends at c, while b just pulls it: halfway it is at a / 4 + b / 2 + c /
// 4.
V3 bezier(V3 a, V3 b, V3 c, float t) {
    float s = 1 - t;
    return a * (s * s) + b * (2 * s * t) + c * (t * t);
}

Part smoothPart(Part p) {
    p.uvs.clear();
    // Seams and poles are joined by position alone, which suits these untextured figures. Working
    // on a copy leaves the caller's part as it was.
    weld(p, false);
    return p;
}

Part ellipsoid(V3 centre, V3 radii, int nu, int nv) {
    Part p = superellipsoid(radii.x, radii.y, radii.z, 1.0f, nu, nv);
    return translate(p, centre);
}

float bump(float dx, float dz, float height, float spreadX, float spreadZ) {
    // Full height at the centre, falling to about 37 percent where the squared distance equals the
    // spread: a spread of 0.008 means about 0.09 units.
    return height * std::exp(-(dx * dx) / spreadX - (dz * dz) / spreadZ);
}

// The pedestal: bands of a moulded profile, each smooth in itself, with hard edges between.
Part pedestal() {
    std::vector<std::vector<RZ>> bands = {
        {{0, -1.8f}, {0.72f, -1.8f}},
        {{0.72f, -1.8f}, {0.72f, -1.7f}},
        {{0.72f, -1.7f}, {0.64f, -1.68f}},
        {},
        {{0.6f, -1.36f}, {0.68f, -1.34f}},
        {{0.68f, -1.34f}, {0.68f, -1.26f}},
        {{0.68f, -1.26f}, {0, -1.26f}},
    };
    for (int i = 0; i <= 24; ++i) {  // a concave cove between the two rings
        float t = float(i) / 24;
        // The cove starts at radius 0.64, height -1.68 and ends at 0.6, -1.36, exactly where the
        // bands before and after it stop and start. Halfway the radius is 0.54. It fills the empty
        // fourth entry above, so the bands stay in order from bottom to top.
        bands[3].push_back(RZ{0.64f - 0.08f * std::sin(pi * t) - 0.04f * t, -1.68f + 0.32f * t});
    }
    Part all;
    for (const std::vector<RZ>& band : bands) {
        // Welding each band before the merge leaves two sets of points where bands meet, and that
        // is what keeps those edges hard. Welding the merged part would round them off in the
        // shading.
        Part p = lathe(band, 360);
        merge(all, smoothPart(p));
    }
    return all;
}

// The lower body in a long robe whose folds fade toward the hips.
Part robe() {
    return surface(200, 160, [](float u, float v) {
        float theta = 2 * pi * u;
        float width = interpolate({{0, 0.5f}, {0.45f, 0.37f}, {0.8f, 0.38f}, {1, 0.42f}}, v);
        float depth = interpolate({{0, 0.4f}, {0.45f, 0.27f}, {0.8f, 0.26f}, {1, 0.27f}}, v);
        // The multiples of theta are whole numbers, so the folds match at u = 0 and u = 1 and the
        // seam closes. The deep folds shrink from 7 percent at the hem to none at the top; the
        // fine 2 percent ones remain. The terms in v make them slant.
        float folds = 1 + 0.07f * (1 - v) * std::sin(9 * theta + 3 * v) +
                      0.02f * std::sin(23 * theta - 5 * v);
        // Runs from the pedestal's top at -1.26 up to -0.16. The torso starts at -0.3, so the two
        // overlap and their open rims need no joint.
        return V3{width * folds * std::cos(theta), depth * folds * std::sin(theta), -1.26f + 1.1f * v};
    });
}

Part torso() {
    return surface(200, 160, [](float u, float v) {
        float theta = 2 * pi * u;
        float width = interpolate({{0, 0.41f}, {0.23f, 0.3f}, {0.55f, 0.35f}, {0.78f, 0.42f}, {0.9f, 0.34f}, {1, 0.08f}}, v);
        float depth = interpolate({{0, 0.27f}, {0.23f, 0.2f}, {0.55f, 0.22f}, {0.78f, 0.2f}, {0.9f, 0.16f}, {1, 0.08f}}, v);
        V3 p{width * std::cos(theta), depth * std::sin(theta), -0.3f + 1.4f * v};
        // The front is toward -Y, so lowering y pushes the surface out; the back half is left
        // alone.
        if (p.y < 0)
            for (float side : {-0.15f, 0.15f}) p.y -= bump(p.x - side, p.z - 0.5f, 0.08f, 0.008f, 0.01f);
        return p;
    });
}

Part head() {
    Part p = superellipsoid(0.16f, 0.18f, 0.21f, 1.0f, 200, 160);
    // The features are placed relative to a head centred on the origin, so the move to its final
    // height has to come last. Subtracting a bump raises the surface at the front, adding one
    // hollows it.
    for (V3& q : p.points)
        if (q.y < 0) {
            q.y -= bump(q.x, q.z + 0.01f, 0.045f, 0.0006f, 0.004f);  // nose
            q.y -= bump(q.x, q.z + 0.14f, 0.02f, 0.004f, 0.002f);    // chin
            for (float side : {-0.06f, 0.06f}) q.y += bump(q.x - side, q.z - 0.05f, 0.015f, 0.0008f, 0.0004f);  // eyes
        }
    return translate(p, V3{0, -0.02f, 1.42f});
}

Part arm(float side) {
    V3 shoulder{side * 0.4f, 0.0f, 0.82f}, elbow{side * 0.52f, 0.02f, 0.3f}, hand{side * 0.3f, -0.2f, -0.12f};
    // The middle control point is chosen so that the curve really passes through elbow at t = 0.5;
    // using elbow itself would only pull the curve toward it. side is 1 or -1 and mirrors the arm
    // in X.
    return tube([=](float t) { return bezier(shoulder, elbow * 2 - (shoulder + hand) * 0.5f, hand, t); },
                [](float t) { return capped(0.08f - 0.035f * t, t, 120); },
                [](float t) { return capped(0.075f - 0.03f * t, t, 120); }, 80, 200, V3{side, 0, 0});
}

Part sash() {
    // The curve ends where it began, so the radii stay constant instead of closing at the ends.
    // The sine term tilts the ring between heights -0.24 and -0.12.
    return tube([](float t) {
                    float a = 2 * pi * t;
                    return V3{0.44f * std::cos(a), 0.3f * std::sin(a), -0.18f + 0.06f * std::sin(a + 1)};
                },
                [](float) { return 0.06f; }, [](float) { return 0.035f; }, 40, 300, V3{0, 0, 1});
}

}  // namespace

ModelSpec venusModel() {
    ModelSpec model;
    model.materials = {material("Stone", 236, 230, 218), material("Plinth", 150, 150, 158)};
    // Added without smoothPart, since another weld would join the bands and lose the hard edges.
    addPiece(model, "Pedestal", "Plinth", pedestal());
    addPiece(model, "Robe", "Stone", smoothPart(robe()));
    addPiece(model, "Sash", "Stone", smoothPart(sash()));
    addPiece(model, "Torso", "Stone", smoothPart(torso()));
    // The neck runs along Z, the same as tube's default side, so the frame falls back to the
    // perpendicular made with X: 0.08 becomes the radius along Y and 0.075 the one along X.
    addPiece(model, "Neck", "Stone",
             smoothPart(tube([](float t) { return V3{0, -0.01f, 0.9f + 0.4f * t}; },
                             [](float) { return 0.08f; }, [](float) { return 0.075f; }, 80, 40)));
    addPiece(model, "Head", "Stone", smoothPart(head()));
    // Hair drawn back over the crown into a knot, and rounded shoulders over the arm joints.
    Part hair = ellipsoid(V3{0, 0.025f, 1.47f}, V3{0.168f, 0.18f, 0.2f}, 120, 80);
    Part kept;
    for (const Tri& t : hair.triangles) {
        V3 c = (hair.points[t[0]] + hair.points[t[1]] + hair.points[t[2]]) * (1.0f / 3);
        // Keeps triangles above a slanted plane or far enough back. The limit is 1.5 at y = 0.025
        // and rises toward the front, to about 1.6 at y = -0.15, which leaves the face free.
        if (c.z > 1.5f - 0.6f * (c.y - 0.025f) || c.y > 0.1f) kept.triangles.push_back(t);
    }
    // The kept triangles still index hair's points, so the points stay in place; toMeshes copies
    // only those that a triangle names.
    hair.triangles = kept.triangles;
    merge(hair, ellipsoid(V3{0, 0.17f, 1.52f}, V3{0.11f, 0.09f, 0.1f}, 100, 60));
    addPiece(model, "Hair", "Stone", smoothPart(hair));
    Part shoulders = ellipsoid(V3{0.37f, 0, 0.8f}, V3{0.095f, 0.09f, 0.09f}, 60, 40);
    merge(shoulders, ellipsoid(V3{-0.37f, 0, 0.8f}, V3{0.095f, 0.09f, 0.09f}, 60, 40));
    addPiece(model, "Shoulders", "Stone", smoothPart(shoulders));
    addPiece(model, "ArmLeft", "Stone", smoothPart(arm(1)));
    addPiece(model, "ArmRight", "Stone", smoothPart(arm(-1)));
    Part hands = ellipsoid(V3{0.29f, -0.21f, -0.18f}, V3{0.05f, 0.04f, 0.09f}, 40, 30);
    merge(hands, ellipsoid(V3{-0.29f, -0.21f, -0.18f}, V3{0.05f, 0.04f, 0.09f}, 40, 30));
    addPiece(model, "Hands", "Stone", smoothPart(hands));
    Part feet = ellipsoid(V3{0.15f, -0.38f, -1.22f}, V3{0.08f, 0.13f, 0.05f}, 40, 30);
    merge(feet, ellipsoid(V3{-0.12f, -0.4f, -1.22f}, V3{0.08f, 0.13f, 0.05f}, 40, 30));
    addPiece(model, "Feet", "Stone", smoothPart(feet));
    // Runs after the last piece is added, so that the whole statue rises together.
    transformModel(model, Mat3{}, V3{0, 0, 0.1f});
    return model;
}

ModelSpec dogModel() {
    ModelSpec model;
    model.materials = {material("Fur", 190, 135, 75), material("Ears", 110, 70, 35),
                       material("Black", 20, 20, 20)};
    // The dog is built lengthwise along X with its head at +X and turned at the end. Its parts
    // overlap instead of being cut to fit, and the weld joins only points at equal positions.
    Part fur = tube([](float t) { return V3{-0.9f + 1.7f * t, 0, 0.1f + 0.05f * t}; },
                    [](float t) { return capped(0.36f + 0.06f * t, t, 12); },
                    [](float t) { return capped(0.3f + 0.04f * t, t, 12); }, 48, 48);
    merge(fur, tube([](float t) { return bezier(V3{0.55f, 0, 0.25f}, V3{0.9f, 0, 0.45f}, V3{1.05f, 0, 0.75f}, t); },
                    [](float t) { return capped(0.22f - 0.04f * t, t, 20); },
                    [](float t) { return capped(0.2f - 0.04f * t, t, 20); }, 32, 24));
    merge(fur, ellipsoid(V3{1.1f, 0, 0.82f}, V3{0.28f, 0.23f, 0.24f}, 48, 24));
    merge(fur, tube([](float t) { return V3{1.2f + 0.42f * t, 0, 0.74f - 0.04f * t}; },
                    [](float t) { return capped(0.13f - 0.03f * t, t, 25); },
                    [](float t) { return capped(0.12f - 0.03f * t, t, 25); }, 32, 24));
    for (float x : {-0.6f, 0.5f})
        for (float y : {-0.17f, 0.17f}) {
            // The legs run almost along Z, where the default side would be nearly parallel to the
            // curve, so X is given instead.
            merge(fur, tube([=](float t) { return V3{x + 0.05f * t, y, 0.05f - 1.07f * t}; },
                            [](float t) { return capped(0.11f - 0.03f * t, t, 30); },
                            [](float t) { return capped(0.11f - 0.03f * t, t, 30); }, 24, 32, V3{1, 0, 0}));
            merge(fur, ellipsoid(V3{x + 0.1f, y, -1.07f}, V3{0.14f, 0.09f, 0.06f}, 24, 12));
        }
    merge(fur, tube([](float t) { return bezier(V3{-0.85f, 0, 0.25f}, V3{-1.2f, 0, 0.3f}, V3{-1.25f, 0, 0.8f}, t); },
                    [](float t) { return capped(0.07f * (1 - 0.6f * t), t, 40); },
                    [](float t) { return capped(0.07f * (1 - 0.6f * t), t, 40); }, 16, 32));
    addPiece(model, "Fur", "Fur", smoothPart(fur));
    Part ears;
    for (float y : {-0.21f, 0.21f}) {
        Part ear = superellipsoid(0.11f, 0.035f, 0.2f, 1.0f, 24, 16);
        // The signs make both ears lean outward: at y > 0, turning by -15 degrees moves the tip
        // about 0.05 toward +Y. The turn happens about the ear's own centre, before the offset.
        merge(ears, transform(ear, rotationX(y > 0 ? -15 : 15), V3{0.98f, y * 1.1f, 0.78f}));
    }
    addPiece(model, "Ears", "Ears", smoothPart(ears));
    Part dark = ellipsoid(V3{1.63f, 0, 0.75f}, V3{0.05f, 0.07f, 0.05f}, 16, 8);
    for (float y : {-0.11f, 0.11f}) merge(dark, ellipsoid(V3{1.31f, y, 0.92f}, V3{0.035f, 0.035f, 0.035f}, 16, 8));
    addPiece(model, "Eyes", "Black", smoothPart(dark));
    // A turn of -35 degrees brings the head from +X partly toward the front at -Y. The offset is
    // added after the turn and is not scaled.
    transformModel(model, rotationZ(-35) * scaling(1.15f, 1.15f, 1.15f), V3{-0.2f, 0, 0});
    return model;
}

}  // namespace samples
