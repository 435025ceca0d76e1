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

bool pointInTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 u = a - p, v = b - p, w = c - p;
    const double sum = angleBetween(u, v) + angleBetween(v, w) + angleBetween(w, u);
    return sum >= kInsideAngleSum;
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
