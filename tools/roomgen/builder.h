// Shape helpers that add patches to a Room: planar polygons, boxes, beams
// between two points and surfaces of revolution.
//
// Every helper makes triangles counter-clockwise seen from the side their
// normal points to, fills chart coordinates (metres, one chart per patch) and
// base texture coordinates (world-projected tiling for flat faces, unrolled for
// round ones). Faces of a box or a beam are separate patches; a surface of
// revolution is one patch unrolled around its axis.
#pragma once

#include <vector>

#include "room.h"

namespace roomgen {

// Face bits for box(): which of the six sides are made.
enum BoxFace : unsigned { kPosX = 1, kNegX = 2, kPosY = 4, kNegY = 8, kPosZ = 16, kNegZ = 32, kAllFaces = 63 };

// One point of a lathe profile: radius from the axis and height.
struct RingPoint {
    float r, y;
};

class Builder {
public:
    explicit Builder(Room& room) : room_(room) {}

    int object(const ObjectDef& def);

    // Polygons (convex, counter-clockwise in (u, v)) on the plane through o
    // spanned by unit axes u and v; the front faces cross(u, v). One chart.
    void planar(int obj, Vec3 o, Vec3 u, Vec3 v, const std::vector<std::vector<V2>>& polys);
    // The rectangle o + [0, w] u + [0, h] v.
    void rect(int obj, Vec3 o, Vec3 u, Vec3 v, float w, float h);
    // A planar quad given by its corners, counter-clockwise from the front.
    void quad(int obj, Vec3 a, Vec3 b, Vec3 c, Vec3 d);
    // A triangle, counter-clockwise from the front.
    void triangle(int obj, Vec3 a, Vec3 b, Vec3 c);
    // The axis-aligned box [mn, mx], outward faces chosen by mask.
    void box(int obj, Vec3 mn, Vec3 mx, unsigned mask = kAllFaces);
    // A box of cross-section w x h around the segment a-b; "up" is the side of
    // the cross-section nearest world y. Ends closed when caps is set.
    void beam(int obj, Vec3 a, Vec3 b, float w, float h, bool caps = true);
    // A surface of revolution about the vertical axis through centre: the
    // profile runs from bottom to top; outward normals unless inward is set.
    void lathe(int obj, Vec3 centre, const std::vector<RingPoint>& profile, int sides, bool inward = false);
    // A closed-ish sphere, made as a lathe.
    void sphere(int obj, Vec3 centre, float radius, int sides, int rings);

private:
    void finishFlatUv(Patch& p) const;
    Room& room_;
};

}  // namespace roomgen
