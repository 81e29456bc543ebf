// Two jet aircraft: a swing-wing fighter with widely spaced engines and a twin-tail fighter
// with canted fins and wing-root extensions. Both are built nose toward +X, then banked toward
// the viewer.
#include "samples/models.h"

#include <algorithm>
#include <cmath>

namespace samples {

namespace {

typedef std::vector<std::array<float, 2>> Outline;

// A body of revolution-like shape along -X from `nose`, `length` long, with half-heights and
// half-widths from the stations.
Part body(V3 nose, float length, const std::vector<Station>& height, const std::vector<Station>& width,
          int around, int steps) {
    return tube([=](float t) { return nose + V3{-length * t, 0, 0}; },
                [=](float t) { return interpolate(height, t); }, [=](float t) { return interpolate(width, t); },
                around, steps, V3{0, 0, 1});
}

// A thin surface from a planform outline in the XY plane, thickness t about z = 0. Its texture
// coordinates map the square of side 5.4 about the origin onto the whole picture, which the
// viewer clamps at the edges for JPEG textures.
Part planform(const Outline& outline, float thickness) {
    Part p = slab(outline, -thickness / 2, thickness / 2, 1 / 5.4f);
    for (tds::UV& uv : p.uvs) uv = tds::UV{uv[0] + 0.5f, uv[1] + 0.5f};
    return p;
}

// The outline mirrored to the other side (y to -y), still counter-clockwise.
Outline mirrored(const Outline& outline) {
    Outline m;
    for (auto it = outline.rbegin(); it != outline.rend(); ++it) m.push_back({(*it)[0], -(*it)[1]});
    return m;
}

// A fin: an outline in x (along the body) and height, standing up from the XY plane, turned
// outward by `cant` degrees about the X axis, with its root at (0, y, z).
Part fin(const Outline& outline, float thickness, float cant, V3 root) {
    Part p = planform(outline, thickness);
    return transform(p, rotationX(cant) * rotationX(90), root);
}

void bankTowardViewer(ModelSpec& model, float yaw) {
    Mat3 m = rotationZ(yaw) * rotationX(38) * scaling(0.8f, 0.8f, 0.8f);
    for (Piece& p : model.pieces) transform(p.part, m, V3{0, 0, 0.1f});
}

}  // namespace

ModelSpec swingWingJetModel() {
    ModelSpec model;
    model.materials = {material("Hull", 175, 182, 190), material("Canopy", 40, 60, 90),
                       material("Nozzle", 70, 70, 75), material("Marking", 200, 50, 40)};
    Part hull = body(V3{2.3f, 0, 0.05f}, 4.3f,
                     {{0, 0}, {0.12f, 0.13f}, {0.35f, 0.2f}, {0.7f, 0.17f}, {0.97f, 0.1f}, {1, 0}},
                     {{0, 0}, {0.12f, 0.13f}, {0.35f, 0.22f}, {0.7f, 0.3f}, {0.97f, 0.2f}, {1, 0}}, 40, 80);
    weld(hull, false);
    Part engines, nozzles;
    for (float y : {-0.42f, 0.42f}) {
        Part e = body(V3{1.0f, y, -0.05f}, 3.0f, {{0, 0}, {0.03f, 0.11f}, {0.1f, 0.17f}, {0.9f, 0.17f}, {0.98f, 0.15f}, {1, 0}},
                      {{0, 0}, {0.03f, 0.13f}, {0.1f, 0.2f}, {0.9f, 0.2f}, {0.98f, 0.15f}, {1, 0}}, 32, 48);
        merge(engines, e);
        Part n = lathe({{0, -0.25f}, {0.13f, -0.25f}, {0.15f, 0}}, 24);
        merge(nozzles, transform(n, rotationY(90), V3{-2.0f, y, -0.05f}));
    }
    merge(hull, engines);
    // Wings swept well back, horizontal tails and the two upright fins.
    Outline wing = {{0.9f, -0.55f}, {-0.6f, -2.7f}, {-1.0f, -2.7f}, {-0.5f, -0.55f}};
    Outline tail = {{-1.2f, -0.5f}, {-1.95f, -1.45f}, {-2.25f, -1.45f}, {-2.1f, -0.5f}};
    Outline glove = {{1.6f, -0.3f}, {0.9f, -0.6f}, {-0.5f, -0.6f}, {-0.5f, -0.3f}};
    for (const Outline& o : {wing, tail, glove}) {
        merge(hull, planform(o, 0.06f));
        merge(hull, planform(mirrored(o), 0.06f));
    }
    Outline finShape = {{-1.1f, 0}, {-2.15f, 0}, {-2.25f, 1.0f}, {-1.85f, 1.0f}};
    for (float y : {-0.42f, 0.42f}) merge(hull, fin(finShape, 0.05f, y > 0 ? -6 : 6, V3{0, y, 0.1f}));
    addPiece(model, "Hull", "Hull", hull);
    Part canopy = superellipsoid(0.5f, 0.14f, 0.13f, 1.0f, 32, 16);
    weld(canopy, false);
    addPiece(model, "Canopy", "Canopy", translate(canopy, V3{1.35f, 0, 0.17f}));
    addPiece(model, "Nozzles", "Nozzle", nozzles);
    Part stripe;
    for (float y : {-0.42f, 0.42f}) merge(stripe, fin({{-1.9f, 0.55f}, {-2.13f, 0.55f}, {-2.16f, 0.75f}, {-1.93f, 0.75f}}, 0.06f, y > 0 ? -6 : 6, V3{0, y, 0.1f}));
    addPiece(model, "Marking", "Marking", stripe);
    bankTowardViewer(model, -20);
    return model;
}

ModelSpec twinTailJetModel() {
    ModelSpec model;
    model.materials = {material("Camouflage", 140, 150, 160, "camo.jpg"), material("Canopy", 200, 160, 60),
                       material("Nozzle", 60, 60, 65), material("Radome", 110, 115, 120)};
    Part hull = body(V3{2.3f, 0, 0}, 4.2f,
                     {{0, 0.0f}, {0.1f, 0.1f}, {0.3f, 0.19f}, {0.8f, 0.2f}, {0.97f, 0.16f}, {1, 0}},
                     {{0, 0.0f}, {0.1f, 0.11f}, {0.3f, 0.2f}, {0.6f, 0.34f}, {0.9f, 0.34f}, {0.97f, 0.3f}, {1, 0}}, 40, 96);
    weld(hull, true);
    Outline wing = {{0.3f, -0.3f}, {-0.55f, -2.1f}, {-0.95f, -2.1f}, {-1.1f, -0.3f}};
    Outline lex = {{1.6f, -0.15f}, {0.4f, -0.45f}, {-0.2f, -0.45f}, {-0.2f, -0.15f}};
    Outline tail = {{-1.35f, -0.3f}, {-1.85f, -1.1f}, {-2.1f, -1.1f}, {-2.0f, -0.3f}};
    for (const Outline& o : {wing, lex, tail}) {
        merge(hull, planform(o, 0.06f));
        merge(hull, planform(mirrored(o), 0.06f));
    }
    Outline finShape = {{-0.9f, 0}, {-1.75f, 0}, {-1.95f, 0.9f}, {-1.55f, 0.9f}};
    for (float y : {-0.28f, 0.28f}) merge(hull, fin(finShape, 0.05f, y > 0 ? -20 : 20, V3{0, y, 0.12f}));
    addPiece(model, "Hull", "Camouflage", hull);
    Part canopy = superellipsoid(0.55f, 0.13f, 0.14f, 1.0f, 32, 16);
    weld(canopy, false);
    addPiece(model, "Canopy", "Canopy", translate(canopy, V3{1.2f, 0, 0.16f}));
    Part nozzles;
    for (float y : {-0.14f, 0.14f}) {
        Part n = lathe({{0, -0.3f}, {0.12f, -0.3f}, {0.15f, 0}}, 24);
        merge(nozzles, transform(n, rotationY(90), V3{-1.8f, y, 0}));
    }
    addPiece(model, "Nozzles", "Nozzle", nozzles);
    Part radome = body(V3{2.55f, 0, 0}, 0.3f, {{0, 0}, {1, 0.1f}}, {{0, 0}, {1, 0.11f}}, 24, 12);
    weld(radome, false);
    addPiece(model, "Radome", "Radome", radome);
    bankTowardViewer(model, 25);
    return model;
}

}  // namespace samples
