// The box around the vertices of a model that its faces draw, gathered object by object as the
// objects are read: the finite vertices that faces use, or, in a model whose faces use none,
// every finite vertex.
#pragma once

#include "import3ds/model_data.h"

class VertexBox {
public:
    void add(const MeshObject& object);
    // No vertex counted at all.
    bool empty() const { return !counted().any; }
    // The lowest and the highest corner, in the file's coordinates (zero when empty).
    void corners(double low[3], double high[3]) const;
    // The size along each axis (zero when empty).
    void size(double extent[3]) const;

private:
    struct Box {
        double low[3] = {0, 0, 0};
        double high[3] = {0, 0, 0};
        bool any = false;
        void add(const Vec3& point);
    };
    Box used;
    Box every;
    const Box& counted() const { return used.any ? used : every; }
};
