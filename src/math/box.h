// An axis-aligned box: its low and high corner per axis (0 x, 1 y, 2 z),
// metres. The corners stay float arrays so that loops over the axes read as
// the formulas do; the operations are the ones the collision code and the view's culling use, each
// doing the very comparisons and roundings it did by hand, so every result is
// the same to the bit.
//
// A box whose lo exceeds its hi on an axis is empty: `empty()` is the one
// that adding to gives the box added; it meets nothing and lies inside all.
#pragma once

#include <algorithm>
#include <cmath>

#include "math/vec3.h"

struct Box {
    float lo[3];
    float hi[3];

    // The empty box: lo +infinity, hi -infinity.
    static Box empty() { return Box{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}}; }

    // Grows to take in `other` as well.
    void add(const Box& other) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], other.lo[k]);
            hi[k] = std::max(hi[k], other.hi[k]);
        }
    }
    void add(const Vec3& p) {
        const float v[3] = {p.x, p.y, p.z};
        add(v);
    }
    // Grows to take in the point v[0..2].
    void add(const float v[3]) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    }

    bool isEmpty() const { return !(lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2]); }

    float centre(int k) const { return 0.5f * (lo[k] + hi[k]); }

    // Whether the two share a point (touching faces count).
    bool meets(const Box& other) const {
        return other.lo[0] <= hi[0] && other.lo[1] <= hi[1] && other.lo[2] <= hi[2] && other.hi[0] >= lo[0] &&
               other.hi[1] >= lo[1] && other.hi[2] >= lo[2];
    }
    // Whether `inner` lies within this box, faces included.
    bool contains(const Box& inner) const {
        bool inside = true;
        for (int k = 0; k < 3; ++k) inside = inside && inner.lo[k] >= lo[k] && inner.hi[k] <= hi[k];
        return inside;
    }

    // Squared distance from p to the box, 0 inside.
    float distanceSquared(const Vec3& p) const {
        const float c[3] = {p.x, p.y, p.z};
        float d2 = 0.0f;
        for (int k = 0; k < 3; ++k) {
            float d = 0.0f;
            if (c[k] < lo[k])
                d = lo[k] - c[k];
            else if (c[k] > hi[k])
                d = c[k] - hi[k];
            d2 += d * d;
        }
        return d2;
    }
    // Squared distance between the two boxes, 0 where they overlap.
    float gapSquared(const Box& other) const {
        float d2 = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float g = std::max(0.0f, std::max(lo[k] - other.hi[k], other.lo[k] - hi[k]));
            d2 += g * g;
        }
        return d2;
    }
    // Half the surface area: the cost measure of a split.
    float halfArea() const {
        const float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
        return x * y + y * z + z * x;
    }
};
