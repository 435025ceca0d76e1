// The swept sphere: first contact with one triangle, then stop-and-slide
// over the gathered list.
#include <algorithm>
#include <cmath>

#include "physics/collision.h"
#include "physics/geometry.h"
#include "physics/sweep_passes_local.h"
#include "math/vector.h"

namespace {

// A plane closer to the centre than this share of the radius cuts into the
// sphere; the margin keeps a sphere resting on a surface, which rounding may
// leave a hair under R from it, on the swept path instead.
constexpr float kEmbeddedShare = 0.9999f;
// dot(S - Q, V) above this is no motion towards the plane: a sphere sliding
// along a surface it touches does not, by rounding, keep hitting it.
constexpr float kTowardsPlaneThreshold = 0.000001f;
// Q = P + t V, in double and stored as float: the point of the sphere, where
// it is now, that reaches P after moving by -t V.
void setRimContact(const Vec3& P, const Vec3& V, double t, Contact& contact) {
    const Vec3 Q(static_cast<float>(P.x + t * V.x), static_cast<float>(P.y + t * V.y),
                 static_cast<float>(P.z + t * V.z));
    contact.polygonPoint = P;
    contact.spherePoint = Q;
    contact.travel = P - Q;
}

struct Touch {
    double tau = 2.0;  // share of V moved when the sphere touches; above 1 while none
    Vec3 point;
};

// The share tau of the motion at which the sphere, clear of the point or line
// now, comes to distance R: the smaller root of a tau^2 + b tau + c = 0 for
// a squared distance that grows as a tau^2 + b tau + c + R^2. False when it
// never does within the motion or is moving away.
bool entryShare(double a, double b, double c, double& tau) {
    if (!(a > 0.0)) return false;
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0) return false;
    const double root = std::sqrt(disc);
    const double exit = (-b + root) / (2.0 * a);
    if (!(exit > 0.0)) return false;
    tau = std::max((-b - root) / (2.0 * a), 0.0);
    return tau <= 1.0;
}

// A corner X: |S + tau V - X| = R.
void touchCorner(const Vec3& S, const Vec3& V, float R, const Vec3& X, Touch& best) {
    const Vec3 d = S - X;
    double tau;
    if (entryShare(dotd(V, V), 2.0 * dotd(V, d), dotd(d, d) - double(R) * R, tau) && tau < best.tau) {
        best.tau = tau;
        best.point = X;
    }
}

// The inside of edge AB: the distance from the line, where the nearest point
// of the line lies strictly between A and B at that moment.
void touchEdge(const Vec3& S, const Vec3& V, float R, const Vec3& A, const Vec3& B, Touch& best) {
    const Vec3 e = B - A, d = S - A;
    const double ee = dotd(e, e);
    if (!(ee > 0.0)) return;
    const double ev = dotd(e, V), ed = dotd(e, d);
    const double a = ee * dotd(V, V) - ev * ev;
    const double b = 2.0 * (ee * dotd(V, d) - ev * ed);
    const double c = ee * (dotd(d, d) - double(R) * R) - ed * ed;
    double tau;
    if (!entryShare(a, b, c, tau) || !(tau < best.tau)) return;
    const double u = (ed + tau * ev) / ee;
    if (!(u > 0.0 && u < 1.0)) return;
    best.tau = tau;
    best.point =
        Vec3(static_cast<float>(A.x + u * e.x), static_cast<float>(A.y + u * e.y), static_cast<float>(A.z + u * e.z));
}

// Where a sphere clear of the triangle's edges first touches one of them
// (corners included) while moving by V.
bool firstRimTouch(const Vec3& S, const Vec3& V, float R, const Vec3& A0, const Vec3& A1, const Vec3& A2,
                   Contact& contact) {
    Touch best;
    touchEdge(S, V, R, A0, A1, best);
    touchEdge(S, V, R, A1, A2, best);
    touchEdge(S, V, R, A2, A0, best);
    touchCorner(S, V, R, A0, best);
    touchCorner(S, V, R, A1, best);
    touchCorner(S, V, R, A2, best);
    if (best.tau > 1.0) return false;
    setRimContact(best.point, V, -best.tau, contact);
    return true;
}

// The corners' box is farther than the reach from the point.
bool cornersBeyond(const Vec3& A0, const Vec3& A1, const Vec3& A2, const Vec3& S, float reach2) {
    const float p[3] = {S.x, S.y, S.z};
    const float a[3] = {A0.x, A0.y, A0.z}, b[3] = {A1.x, A1.y, A1.z}, c[3] = {A2.x, A2.y, A2.z};
    float d2 = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float lo = std::min(a[k], std::min(b[k], c[k])), hi = std::max(a[k], std::max(b[k], c[k]));
        const float g = std::max(0.0f, std::max(lo - p[k], p[k] - hi));
        d2 += g * g;
    }
    return d2 > reach2;
}

// The corners' box and the box misses: some axis separates them.
bool cornersOutside(const Vec3& A0, const Vec3& A1, const Vec3& A2, const Box& box) {
    const float a[3] = {A0.x, A0.y, A0.z}, b[3] = {A1.x, A1.y, A1.z}, c[3] = {A2.x, A2.y, A2.z};
    for (int k = 0; k < 3; ++k)
        if (std::max(a[k], std::max(b[k], c[k])) < box.lo[k] || std::min(a[k], std::min(b[k], c[k])) > box.hi[k])
            return true;
    return false;
}

}  // namespace

bool triangleContact(const CollisionTriangle& t, const Vec3& S, const Vec3& V, float R, Contact& contact) {
    return triangleContactWithin(t, S, V, R, contact, nullptr);
}

bool triangleContactWithin(const CollisionTriangle& t, const Vec3& S, const Vec3& V, float R, Contact& contact,
                           const PassReach* reach) {
    const Vec3& A0 = t.corner0;
    const Vec3& A1 = t.corner1;
    const Vec3& A2 = t.corner2;
    const Vec3& n = t.normal;

    const float D = -dot(n, A0);
    const float a = dot(n, S) + D;
    Vec3 Q = a > 0.0f ? S - R * n : S + R * n;

    Vec3 W;
    if (kEmbeddedShare * R > std::fabs(a)) {
        W = S - a * n;
    } else {
        if (dot(S - Q, V) > -kTowardsPlaneThreshold) return false;
        const float h = dot(n, Q) + D;
        const float lenV = length(V);
        const float k = dot(n, divide(V, lenV));
        float s = 0.0f;
        if (k != 0.0f) {
            s = -(h / k) / lenV;
            if (s > 1.0f) return false;
        }
        if (s < -R / lenV) return false;
        W = Q + s * V;
    }

    if (pointInTriangle(W, A0, A1, A2)) {
        contact.polygonPoint = W;
        contact.spherePoint = Q;
        contact.travel = W - Q;
        return true;
    }

    // Only the rim can be touched. A sphere already over the rim is put back
    // on the surface through the rim point nearest the foot W; one clear of
    // it meets the rim where its path first comes within R of an edge.
    if (reach) {
        // The same outcome, without the edge tests where the corners are
        // out of reach: of the centre, and of the whole path.
        const bool touches = !cornersBeyond(A0, A1, A2, S, reach->nearCentre2) && sphereTouchesEdge(S, R, A0, A1, A2);
        if (!touches) return !cornersOutside(A0, A1, A2, reach->box) && firstRimTouch(S, V, R, A0, A1, A2, contact);
    } else if (!sphereTouchesEdge(S, R, A0, A1, A2)) {
        return firstRimTouch(S, V, R, A0, A1, A2, contact);
    }

    // Ties go to the later edge.
    const Vec3 E01 = closestPointOnSegment(W, A0, A1);
    const Vec3 E12 = closestPointOnSegment(W, A1, A2);
    const Vec3 E20 = closestPointOnSegment(W, A2, A0);
    const float d01 = lengthSquared(W - E01);
    const float d12 = lengthSquared(W - E12);
    const float d20 = lengthSquared(W - E20);
    Vec3 P;
    if (d01 >= d12)
        P = d20 <= d12 ? E20 : E12;
    else
        P = d20 <= d01 ? E20 : E01;

    double t1 = 0.0, t2 = 0.0;
    if (intersectRaySphere(P, V, S, R, t1, t2) == 0) return false;
    double tt;
    if (t1 > 0.0) {
        if (t2 >= 0.0) return false;                    // moving away from P
        tt = std::fabs(t1) >= std::fabs(t2) ? t2 : t1;  // P is inside: the smaller move
    } else {
        if (t2 >= 0.0) return false;
        if (t1 < -1.0) return false;  // reached only after more than the whole motion
        tt = t1;
    }
    setRimContact(P, V, tt, contact);
    return true;
}

Vec3 sweepSphere(const std::vector<CollisionTriangle>& list, const Vec3& destination, const Vec3& start, float R) {
    return sweepPasses(everyTriangle(list), destination, start, R);
}
