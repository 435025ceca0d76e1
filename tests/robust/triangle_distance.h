// Exact distances to a collision triangle, in double, for checking where
// the collision left a sphere. Header only; shared by the robustness tests.
#pragma once

#include <cmath>

#include "physics/collision.h"

// Squared distance from p to the triangle, by the nearest feature.
inline double distanceSquared(const Vec3& p, const CollisionTriangle& t) {
    // Widening float coordinates to double is exact, so the rounding in the differences and
    // products below stays far under a float's, and callers can compare against limits a hair
    // below the radius.
    const double a[3] = {t.corner0.x, t.corner0.y, t.corner0.z}, b[3] = {t.corner1.x, t.corner1.y, t.corner1.z},
                 c[3] = {t.corner2.x, t.corner2.y, t.corner2.z}, q[3] = {p.x, p.y, p.z};
    double ab[3], ac[3], ap[3];
    for (int i = 0; i < 3; ++i) ab[i] = b[i] - a[i], ac[i] = c[i] - a[i], ap[i] = q[i] - a[i];
    auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    auto at = [&](double v, double w, double out[3]) {
        for (int i = 0; i < 3; ++i) out[i] = a[i] + v * ab[i] + w * ac[i];
    };
    double closest[3];
    // Products of the two edges from corner0 with p as seen from each corner: d1, d2 from corner0,
    // d3, d4 from corner1, d5, d6 from corner2. Their signs tell which feature is nearest.
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    double bp[3], cp[3];
    for (int i = 0; i < 3; ++i) bp[i] = q[i] - b[i], cp[i] = q[i] - c[i];
    const double d3 = dot(ab, bp), d4 = dot(ac, bp), d5 = dot(ab, cp), d6 = dot(ac, cp);
    // Unnormalised barycentric weights of corner0, corner1 and corner2. One at or below zero puts
    // p's foot on or beyond the edge opposite that corner.
    const double va = d3 * d6 - d5 * d4, vb = d5 * d2 - d1 * d6, vc = d1 * d4 - d3 * d2;
    if (d1 <= 0 && d2 <= 0)
        at(0, 0, closest);
    else if (d3 >= 0 && d4 <= d3)
        at(1, 0, closest);
    else if (d6 >= 0 && d5 <= d6)
        at(0, 1, closest);
    else if (vc <= 0 && d1 >= 0 && d3 <= 0)
        at(d1 / (d1 - d3), 0, closest);
    else if (vb <= 0 && d2 >= 0 && d6 <= 0)
        at(0, d2 / (d2 - d6), closest);
    else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        // The fraction of the way from corner1 to corner2: d4 - d3 = 1 and d5 - d6 = 3 give w =
        // 0.25, a point at 0.75 ab + 0.25 ac.
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        at(1 - w, w, closest);
    } else {
        // The foot lies inside the face. For corners (0,0), (1,0), (0,1) and p above (0.25, 0.25)
        // the weights are 0.5, 0.25, 0.25, so v = w = 0.25.
        const double denom = 1.0 / (va + vb + vc);
        at(vb * denom, vc * denom, closest);
    }
    double d = 0;
    for (int i = 0; i < 3; ++i) d += (q[i] - closest[i]) * (q[i] - closest[i]);
    return d;
}

inline double distanceToTriangle(const Vec3& p, const CollisionTriangle& t) { return std::sqrt(distanceSquared(p, t)); }
