// Furniture: the chair, the couch and the room that holds both kinds.
#include "samples/models.h"

#include <algorithm>
#include <cmath>

namespace samples {

tds::Material material(const std::string& name, uint8_t r, uint8_t g, uint8_t b,
                       const std::string& textureFile) {
    tds::Material m;
    m.name = name;
    m.r = r;
    m.g = g;
    m.b = b;
    m.textureFile = textureFile;
    return m;
}

void addPiece(ModelSpec& model, const std::string& name, const std::string& materialName,
              Part part) {
    model.pieces.push_back(Piece{name, materialName, std::move(part)});
}

void transformModel(ModelSpec& model, const Mat3& m, V3 offset) {
    for (Piece& p : model.pieces) transform(p.part, m, offset);
}

// The list is a copy owned by this function, so its pieces can be changed and moved out without
// touching the caller's.
void placePieces(ModelSpec& model, std::vector<Piece> pieces, const Mat3& m, V3 offset) {
    for (Piece& p : pieces) {
        transform(p.part, m, offset);
        model.pieces.push_back(std::move(p));
    }
}

std::vector<Piece> chairPieces(const std::string& prefix) {
    const float legTop = -0.08f, floor = -1.15f, half = 0.5f, leg = 0.045f;
    Part frame = box(V3{-half, -half, legTop}, V3{half, half, 0});
    // leg is half the thickness, so centres at 0.455 put the outer sides flush with the seat's
    // edge at 0.5.
    for (float x : {-half + leg, half - leg})
        for (float y : {-half + leg, half - leg}) {
            // The rear legs, at y > 0, continue above the seat to 1.3 and serve as posts for the
            // backrest rails and slats.
            float top = y > 0 ? 1.3f : legTop;
            merge(frame, box(V3{x - leg, y - leg, floor}, V3{x + leg, y + leg, top}));
        }
    merge(frame, box(V3{-half, half - 0.07f, 1.05f}, V3{half, half - 0.01f, 1.25f}));
    merge(frame, box(V3{-half, half - 0.07f, 0.35f}, V3{half, half - 0.02f, 0.45f}));
    for (float x : {-0.22f, 0.0f, 0.22f})
        merge(frame, box(V3{x - 0.05f, half - 0.06f, 0.45f}, V3{x + 0.05f, half - 0.03f, 1.05f}));
    for (float y : {-half + leg, half - leg})  // stretchers between the legs
        merge(frame, box(V3{-half + leg, y - 0.025f, -0.8f}, V3{half - leg, y + 0.025f, -0.74f}));
    Part cushion = superellipsoid(0.44f, 0.44f, 0.07f, 0.35f, 48, 24);
    // Joins by position, so a welded seam point keeps the coordinates of its first copy. That
    // would distort a texture, but both models using these pieces give Cushion none.
    weld(cushion, false);
    // The cushion is 0.07 high to each side of its centre, so its underside sinks 0.01 into the
    // seat instead of lying in the same plane.
    translate(cushion, V3{0, -0.02f, 0.06f});
    return {Piece{prefix + "Frame", "Wood", frame}, Piece{prefix + "Cushion", "Cushion", cushion}};
}

ModelSpec chairModel() {
    ModelSpec model;
    model.materials = {material("Wood", 180, 120, 70, "WOOD.JPG"),
                       material("Cushion", 170, 40, 40)};
    placePieces(model, chairPieces(""), rotationZ(-30), V3{0, 0, 0});
    return model;
}

namespace {

// A seat or back cushion: a box with rounded edges, its fabric repeating every half unit.
Part cushion(V3 centre, V3 halfSize) {
    Part p = superellipsoid(halfSize.x, halfSize.y, halfSize.z, 0.3f, 64, 32);
    for (tds::UV& uv : p.uvs) {
        // The factor is the perimeter of the cushion's rectangle: half sizes 0.5 and 0.55 let u
        // run to 4.2.
        uv[0] *= 4 * (halfSize.x + halfSize.y);
        uv[1] *= 4 * halfSize.z;
    }
    // Keeping coordinates apart leaves the seam open between u = 0 and its full value; joined, the
    // last column of cells would run the whole texture backwards. The poles stay split too, as
    // their points differ in u.
    weld(p, true);
    return translate(p, centre);
}

}  // namespace

ModelSpec couchModel() {
    ModelSpec model;
    model.materials = {material("Fabric", 70, 100, 140, "fabric.bmp"),
                       material("Feet", 60, 40, 25)};
    const float w = 1.8f, d = 0.7f, seat = -0.45f;
    // All parts merged into frame must carry texture coordinates, because one without them would
    // make merge clear those of the whole body.
    Part frame = box(V3{-w + 0.3f, -d, -0.95f}, V3{w - 0.3f, d, seat - 0.2f}, 2);
    merge(frame, box(V3{-w + 0.3f, d - 0.3f, seat - 0.2f}, V3{w - 0.3f, d, 0.25f}, 2));
    for (float side : {-1.0f, 1.0f}) {
        float inner = side * (w - 0.3f), outer = side * w;
        // On the left side inner is -1.5 and outer -1.8, so min and max restore the corner order
        // that box needs to face out.
        merge(frame, box(V3{std::min(inner, outer), -d, -0.95f},
                         V3{std::max(inner, outer), d, -0.1f}, 2));
        auto radius = [](float t) { return 0.15f * std::sqrt(std::min(1.0f, t * (1 - t) * 40)); };
        // The roll runs along Y and sticks out 0.02 beyond the armrest at front and back; its
        // radius falls to 0 at both ends, which closes it.
        Part roll = tube([=](float t) { return V3{(inner + outer) / 2, -d - 0.02f + (2 * d + 0.04f) * t, -0.1f}; },
                         radius, radius, 32, 40);
        for (tds::UV& uv : roll.uvs) uv[1] *= 3;
        merge(frame, roll);
    }
    for (int i = 0; i < 3; ++i) {
        // Gives centres at -1, 0 and 1. With a half width of 0.5 the three cushions just touch and
        // fill the space between the armrests.
        float x = -w + 0.3f + (2 * w - 0.6f) * (float(i) + 0.5f) / 3;
        merge(frame, cushion(V3{x, -0.1f, seat - 0.05f}, V3{0.5f, 0.55f, 0.14f}));
        // Built at the origin so that the tilt turns it about its own centre. -12 degrees moves
        // the top toward +Y, against the backrest.
        Part back = cushion(V3{0, 0, 0}, V3{0.5f, 0.13f, 0.38f});
        merge(frame, transform(back, rotationX(-12), V3{x, d - 0.42f, -0.05f}));
    }
    addPiece(model, "Body", "Fabric", frame);
    Part feet;
    for (float x : {-w + 0.15f, w - 0.15f})
        for (float y : {-d + 0.15f, d - 0.15f}) {
            // The profile starts and ends on the axis, which closes the foot below and above. Its
            // top at -0.95 meets the underside of the frame.
            Part foot = lathe({{0, -1.2f}, {0.06f, -1.2f}, {0.09f, -0.95f}, {0, -0.95f}}, 24);
            merge(feet, translate(foot, V3{x, y, 0}));
        }
    addPiece(model, "Feet", "Feet", feet);
    for (Piece& p : model.pieces) transform(p.part, rotationZ(-20), V3{0, 0, 0.2f});
    return model;
}

ModelSpec roomModel() {
    ModelSpec model;
    model.materials = {material("Floor", 160, 110, 60, "floor.bmp"),
                       material("Walls", 220, 210, 180, "wall.jpg"),
                       material("Ceiling", 235, 235, 230),
                       material("Wood", 180, 120, 70, "WOOD.JPG"),
                       material("Cushion", 40, 90, 60),
                       material("Lamp", 250, 230, 160),
                       material("Window", 150, 200, 240)};
    const float x0 = -5, x1 = 5, y0 = -7, y1 = 5, z0 = -1.5f, z1 = 2.5f, h = z1 - z0;
    // The room is seen from inside, so its quads face inward: here X x Y points up. At 0.5 repeats
    // per unit the 10 by 12 floor shows the texture 5 by 6 times.
    addPiece(model, "Floor", "Floor", quad(V3{x0, y0, z0}, V3{x1 - x0, 0, 0}, V3{0, y1 - y0, 0}, 0.5f));
    // Each wall picks its start corner and direction so that e1 x e2 points into the room; here X
    // x Z gives -Y. Without uvPerUnit the texture spans each wall once.
    Part walls = quad(V3{x0, y1, z0}, V3{x1 - x0, 0, 0}, V3{0, 0, h});
    merge(walls, quad(V3{x1, y0, z0}, V3{x0 - x1, 0, 0}, V3{0, 0, h}));
    merge(walls, quad(V3{x0, y0, z0}, V3{0, y1 - y0, 0}, V3{0, 0, h}));
    merge(walls, quad(V3{x1, y1, z0}, V3{0, y0 - y1, 0}, V3{0, 0, h}));
    addPiece(model, "Walls", "Walls", walls);
    addPiece(model, "Ceiling", "Ceiling", quad(V3{x0, y1, z1}, V3{x1 - x0, 0, 0}, V3{0, y0 - y1, 0}));
    addPiece(model, "Window", "Window",
             quad(V3{x1 - 0.01f, 2.5f, -0.2f}, V3{0, -3, 0}, V3{0, 0, 1.8f}));

    // A table with a lamp, two chairs, and a shelf against the back wall.
    Part table = box(V3{-1.2f, -0.2f, -0.45f}, V3{1.2f, 1.6f, -0.35f});
    for (float x : {-1.1f, 1.0f})
        for (float y : {-0.1f, 1.4f}) merge(table, box(V3{x, y, z0}, V3{x + 0.1f, y + 0.1f, -0.45f}));
    Part shelf;
    for (float z : {-1.4f, -0.6f, 0.2f, 1.0f}) merge(shelf, box(V3{-4.6f, 4.5f, z}, V3{-2.4f, 4.95f, z + 0.06f}));
    for (float x : {-4.6f, -2.46f}) merge(shelf, box(V3{x, 4.5f, z0}, V3{x + 0.06f, 4.95f, 1.06f}));
    addPiece(model, "Table", "Wood", table);
    addPiece(model, "Shelf", "Wood", shelf);
    // The profile starts at -0.35, the height of the table top, so the lamp stands on it after a
    // move in X and Y alone.
    Part lamp = lathe({{0, -0.35f}, {0.25f, -0.35f}, {0.25f, -0.3f}, {0.04f, -0.28f}, {0.04f, 0.1f},
                       {0.35f, 0.05f}, {0.18f, 0.4f}, {0, 0.4f}},
                      40);
    weld(lamp, false);
    addPiece(model, "Lamp", "Lamp", translate(lamp, V3{0.3f, 0.8f, 0}));
    // Scaled by 0.75 the chair's feet lie 0.8625 below its seat, so an offset of -0.64 puts them
    // at about -1.5, the floor. Changing the scale means changing this offset too.
    placePieces(model, chairPieces("ChairA"), scaling(0.75f, 0.75f, 0.75f) * rotationZ(0),
                V3{-0.5f, 2.2f, -0.64f});
    // The turn of -80 degrees points the chair's front from -Y to nearly -X, toward the table.
    placePieces(model, chairPieces("ChairB"), scaling(0.75f, 0.75f, 0.75f) * rotationZ(-80),
                V3{2.2f, 0.6f, -0.64f});
    return model;
}

}  // namespace samples
