#include "physics/geometry.h"

#include <cmath>

#include "physics/vector.h"

Vec3 closestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec3 d = b - a;
    const float len = length(d);
    // normalize(d) with the length already in hand.
    if (len > 0.0f)
        d = Vec3(d.x / len, d.y / len, d.z / len);
    else
        d = Vec3();
    const float t = dot(d, p - a);
    if (t <= 0.0f) return a;
    if (t >= len) return b;
    return a + t * d;
}

namespace {

// The angle sum is the perimeter of the spherical triangle of the three
// directions. Two cheap bounds decide it without arccosines wherever it is
// far from the limit (2 pi - kInsideAngleSum = 0.0628), and leave the rest
// to the sum itself. Both are worked in double on the very vectors the sum
// takes, whose products of floats are exact, so their own rounding (about
// 1e-15 relative) and the sum's (below 1e-7) are far inside the margins.
//
// Outside: directions all within a cap of angular radius rho (cosine at
// least kCapCosine about one axis) have a perimeter below the cap's
// circumference, 2 pi sin rho = 2 pi sqrt(1 - 0.15^2) = 6.2122 < 6.2204.
constexpr double kCapCosine = 0.15;
// Inside: when the directions, dropped into a plane, surround the point
// (each pair's triple product with the plane's normal positive, by a margin
// far above the products' rounding), the dropped directions sum to exactly
// 2 pi; each direction tilted out of that plane by at most asin(kTilt)
// takes at most twice its tilt off the sum: 6 x 0.008 = 0.048 < 0.0628.
constexpr double kTilt = 0.008;
constexpr double kSurroundMargin = 1e-9;
// Below these (squared lengths, squared doubled areas) the bounds are not
// tried: their products would underflow towards 0.
constexpr double kTiny = 1e-60, kTinyArea = 1e-200;

enum class Side { kInside, kOutside, kUnsure };

struct D3 {
    double x, y, z;
};
inline D3 widen(const Vec3& v) { return D3{v.x, v.y, v.z}; }
inline double dot3(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline D3 cross3(const D3& a, const D3& b) {
    return D3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline D3 minus3(const D3& a, const D3& b) { return D3{a.x - b.x, a.y - b.y, a.z - b.z}; }

Side classify(const Vec3& fu, const Vec3& fv, const Vec3& fw) {
    const D3 u = widen(fu), v = widen(fv), w = widen(fw);
    const double uu = dot3(u, u), vv = dot3(v, v), ww = dot3(w, w);
    // A corner at the point, lengths so small that the products below could
    // lose their sign in underflow, or anything not finite: the sum decides.
    if (!(uu > kTiny && vv > kTiny && ww > kTiny && uu + vv + ww < INFINITY)) return Side::kUnsure;

    // The cap about a coordinate axis along which all three point the same
    // way: no square roots (a point beside the triangle's box).
    const double c2 = kCapCosine * kCapCosine;
    const double cu[3] = {u.x, u.y, u.z}, cv[3] = {v.x, v.y, v.z}, cw[3] = {w.x, w.y, w.z};
    for (int k = 0; k < 3; ++k) {
        const bool sameWay = (cu[k] > 0.0 && cv[k] > 0.0 && cw[k] > 0.0) || (cu[k] < 0.0 && cv[k] < 0.0 && cw[k] < 0.0);
        if (sameWay && cu[k] * cu[k] >= c2 * uu && cv[k] * cv[k] >= c2 * vv && cw[k] * cw[k] >= c2 * ww)
            return Side::kOutside;
    }

    const D3 N = cross3(minus3(v, u), minus3(w, u));
    const double NN = dot3(N, N);
    if (NN > kTinyArea) {
        const double t1 = dot3(N, cross3(u, v)), t2 = dot3(N, cross3(v, w)), t3 = dot3(N, cross3(w, u));
        const double m2 = kSurroundMargin * kSurroundMargin * NN;
        const bool surround = t1 > 0.0 && t2 > 0.0 && t3 > 0.0 && t1 * t1 > m2 * uu * vv && t2 * t2 > m2 * vv * ww &&
                              t3 * t3 > m2 * ww * uu;
        if (surround) {
            const double nu = dot3(N, u), nv = dot3(N, v), nw = dot3(N, w);
            const double k2 = kTilt * kTilt * NN;
            if (nu * nu <= k2 * uu && nv * nv <= k2 * vv && nw * nw <= k2 * ww) return Side::kInside;
        }
    }

    const double lu = std::sqrt(uu), lv = std::sqrt(vv), lw = std::sqrt(ww);
    const D3 m{u.x / lu + v.x / lv + w.x / lw, u.y / lu + v.y / lv + w.y / lw, u.z / lu + v.z / lv + w.z / lw};
    const double limit = kCapCosine * std::sqrt(dot3(m, m));
    if (dot3(m, u) / lu >= limit && dot3(m, v) / lv >= limit && dot3(m, w) / lw >= limit) return Side::kOutside;
    return Side::kUnsure;
}

}  // namespace

double angleSum(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 u = a - p, v = b - p, w = c - p;
    return angleBetween(u, v) + angleBetween(v, w) + angleBetween(w, u);
}

bool pointInTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Side side = classify(a - p, b - p, c - p);
    if (side != Side::kUnsure) return side == Side::kInside;
    return angleSum(p, a, b, c) >= kInsideAngleSum;
}

bool sphereTouchesEdge(const Vec3& p, float r, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3* const edges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
    for (const auto& edge : edges) {
        const Vec3 q = closestPointOnSegment(p, *edge[0], *edge[1]);
        if (length(p - q) < r) return true;
    }
    return false;
}

Vec3 projectOntoPlane(const Vec3& X, const Vec3& nA, const Vec3& nB, float D) {
    const float len = length(nA);
    // A zero nA has no direction to move along; dividing by its length would
    // only produce a den that is not a number, with the same outcome.
    if (!(len > 0.0f)) return X;
    const Vec3 u = divide(nA, len);
    const float den = dot(u, nB);
    if (den == 0.0f || std::isnan(den)) return X;
    const float m = (dot(X, nB) + D) / den;
    return X - m * u;
}

int intersectRaySphere(const Vec3& P, const Vec3& V, const Vec3& S, float R, double& t1, double& t2) {
    const double A = dotd(V, V);
    const double B = 2.0 * (double(V.x) * (double(P.x) - S.x) + double(V.y) * (double(P.y) - S.y) +
                            double(V.z) * (double(P.z) - S.z));
    const double C = dotd(S, S) + dotd(P, P) - 2.0 * dotd(S, P) - double(R) * R;
    const double disc = B * B - 4.0 * A * C;
    if (disc < 0.0 || A == 0.0) {
        t1 = t2 = 0.0;
        return 0;
    }
    if (disc == 0.0) {
        t1 = t2 = -B / (2.0 * A);
        return 1;
    }
    const double root = std::sqrt(disc);
    t1 = (root - B) / (2.0 * A);
    t2 = (-B - root) / (2.0 * A);
    return 2;
}
