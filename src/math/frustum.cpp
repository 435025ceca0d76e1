#include "math/frustum.h"

#include <algorithm>
#include <cmath>

namespace {

// Row r of a column-major matrix.
void row(const float m[16], int r, float out[4]) {
    for (int c = 0; c < 4; ++c) out[c] = m[4 * c + r];
}

// The plane a x + b y + c z + d >= 0, scaled to a unit normal so that the
// margin below is a distance in world units.
Plane planeOf(const float w[4], const float v[4], float sign) {
    Plane p{w[0] + sign * v[0], w[1] + sign * v[1], w[2] + sign * v[2], w[3] + sign * v[3]};
    const float n = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    if (n > 0.0f && std::isfinite(n)) {
        p.a /= n;
        p.b /= n;
        p.c /= n;
        p.d /= n;
    }
    return p;
}

// How far beyond a plane a box must lie to count as outside it, relative to
// the plane's offset and the box's size: a few float roundings of the
// planes' terms, never a visible distance.
constexpr float kRelativeMargin = 1e-4f;

}  // namespace

void multiplyMatrices(const float a[16], const float b[16], float out[16]) {
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) {
            float s = 0.0f;
            for (int j = 0; j < 4; ++j) s += a[4 * j + k] * b[4 * c + j];
            r[4 * c + k] = s;
        }
    std::copy(r, r + 16, out);
}

Frustum frustumFromMatrix(const float m[16]) {
    float x[4], y[4], z[4], w[4];
    row(m, 0, x);
    row(m, 1, y);
    row(m, 2, z);
    row(m, 3, w);
    Frustum f;
    f.planes[0] = planeOf(w, x, 1.0f);   // -w <= x
    f.planes[1] = planeOf(w, x, -1.0f);  //  x <= w
    f.planes[2] = planeOf(w, y, 1.0f);
    f.planes[3] = planeOf(w, y, -1.0f);
    f.planes[4] = planeOf(w, z, 1.0f);
    f.planes[5] = planeOf(w, z, -1.0f);
    return f;
}

BoxSide classify(const Frustum& frustum, const Box& box) {
    if (box.isEmpty()) return BoxSide::Outside;
    const float size = std::max({box.hi[0] - box.lo[0], box.hi[1] - box.lo[1], box.hi[2] - box.lo[2],
                                 std::fabs(box.lo[0]), std::fabs(box.lo[1]), std::fabs(box.lo[2]), std::fabs(box.hi[0]),
                                 std::fabs(box.hi[1]), std::fabs(box.hi[2])});
    bool inside = true;
    for (const Plane& p : frustum.planes) {
        // The corners farthest along the plane's normal and against it.
        const float far = p.a * (p.a >= 0 ? box.hi[0] : box.lo[0]) + p.b * (p.b >= 0 ? box.hi[1] : box.lo[1]) +
                          p.c * (p.c >= 0 ? box.hi[2] : box.lo[2]) + p.d;
        const float nearest = p.a * (p.a >= 0 ? box.lo[0] : box.hi[0]) + p.b * (p.b >= 0 ? box.lo[1] : box.hi[1]) +
                              p.c * (p.c >= 0 ? box.lo[2] : box.hi[2]) + p.d;
        const float margin = kRelativeMargin * (size + std::fabs(p.d));
        // Written so that a plane or box of NaN leaves the box drawn.
        if (far < -margin) return BoxSide::Outside;
        if (!(nearest >= margin)) inside = false;
    }
    return inside ? BoxSide::Inside : BoxSide::Straddles;
}
