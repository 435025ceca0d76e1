// Internal: the passes of the swept sphere and the ground probe, written
// once over a source of triangles. The source is called as
// source(S, V, R, visit) and calls visit(triangle, reach, box) (reach: a
// PassReach of this pass, or null; box: the triangle's box as the index
// keeps it, or null) for the triangles of the
// list in list order, leaving out only triangles whose triangleContact with
// (S, V, R) cannot be true, and stopping when visit returns false: every
// source then gives the same result.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "math/box.h"
#include "physics/collision.h"
#include "physics/geometry.h"
#include "math/vector.h"

namespace sweep_detail {

// Travel shares are compared with this much room for rounding.
constexpr float kShareGrowth = 1.0001f;
// A pass starts with no embedded contact: any real squared distance is below.
constexpr float kNoEmbedded = 1e15f;
// Above this, nearest embedded still holds its start value.
constexpr float kNoEmbeddedSeen = 5e14f;
// After a contact the sphere backs off by this share of N (length R), so the
// next pass does not start touching the surface it just met.
constexpr float kBackOff = 0.000001f;
// ... and by at least this many float steps of its largest coordinate: a
// millionth of R is below the coordinates' resolution a few metres from the
// origin, so that back-off would round away and the next pass would start
// embedded in the rim it just met. An embedded rim is left backwards along
// the motion, which in a corner can carry the sphere into the face behind
// it, with no pass left to take it out again.
constexpr float kBackOffSteps = 2.0f;
// A slide whose squared length is at most this is dropped: too short to matter
// and it would only spend passes.
constexpr float kSmallestMotionSquared = 1e-8f;
// Contacts resolved per call at most, which bounds a frame's cost to ten
// passes over the list; what is left after the last is dropped.
constexpr int kMaxPasses = 10;

}  // namespace sweep_detail

// What a pass can reach with the rim: its path's box grown by R, and R
// around its start, both with the rounding allowances (squared for the
// latter). Corners beyond them cannot be touched.
struct PassReach {
    Box box;
    float nearCentre2;
    float reach;  // R, grown by its allowances: how near a contact point lies
};

// Whether a triangle whose box is `box` can still be
// recorded in a pass that has best travel `best` and nearest embedded
// contact `nearest`: an embedded contact lies within the nearer of R and
// sqrt(nearest) of S, a shorter travel within R of the path up to that
// travel (either way along it).
inline bool mayRecord(const PassReach& pass, const Box& box, const Vec3& S, const Vec3& V, float R, const Vec3& best,
                      float nearest) {
    if (!(R > 0.0f)) return true;
    const float s[3] = {S.x, S.y, S.z}, v[3] = {V.x, V.y, V.z};
    const float grow = pass.reach / R;
    const float embedded = grow * std::sqrt(std::min(R * R, nearest));
    if (box.gapSquared(Box{{s[0], s[1], s[2]}, {s[0], s[1], s[2]}}) <= embedded * embedded) return true;
    const float vv = lengthSquared(V);
    if (nearest <= sweep_detail::kNoEmbeddedSeen || !(vv > 0.0f)) return false;
    // Shares of V: forwards up to the best travel, backwards up to R as
    // well (the approach's contact point can lie behind the start).
    const float ahead = std::sqrt(lengthSquared(best) / vv) * sweep_detail::kShareGrowth;
    const float behind = std::min(ahead, R / std::sqrt(vv) * sweep_detail::kShareGrowth);
    Box path;
    for (int k = 0; k < 3; ++k) {
        const float a = s[k] + ahead * v[k], b = s[k] - behind * v[k];
        path.lo[k] = std::min(s[k], std::min(a, b));
        path.hi[k] = std::max(s[k], std::max(a, b));
    }
    return box.gapSquared(path) <= pass.reach * pass.reach;
}

// triangleContact; with `reach`, the rim tests are skipped where the corners
// lie beyond it, which changes nothing else.
bool triangleContactWithin(const CollisionTriangle& t, const Vec3& S, const Vec3& V, float R, Contact& contact,
                           const PassReach* reach);

// Every triangle of a list, in order.
inline auto everyTriangle(const std::vector<CollisionTriangle>& list) {
    return [&list](const Vec3&, const Vec3&, float, auto&& visit) {
        for (const CollisionTriangle& t : list)
            if (!visit(t, nullptr, nullptr)) return;
    };
}

// The share of N (length R) the sphere at S backs off by after a contact.
inline float backOffShare(const Vec3& S, float R) {
    using namespace sweep_detail;
    if (!(R > 0.0f)) return kBackOff;
    const float largest = std::max(std::fabs(S.x), std::max(std::fabs(S.y), std::fabs(S.z)));
    const float steps = kBackOffSteps * std::numeric_limits<float>::epsilon() * largest / R;
    return steps > kBackOff ? steps : kBackOff;
}

template <typename Source>
Vec3 sweepPasses(Source&& source, const Vec3& destination, const Vec3& start, float R) {
    using namespace sweep_detail;
    Vec3 S = start;
    Vec3 target = destination;
    Vec3 V = target - S;
    const Vec3 V0 = V;
    Vec3 bestTravel = V;
    const float R2 = R * R;

    for (int pass = 0;;) {
        float nearestEmbedded = kNoEmbedded;
        bool recorded = false;
        Vec3 Q, P;
        source(S, V, R, [&](const CollisionTriangle& triangle, const PassReach* reach, const Box* box) {
            // What cannot beat the contact recorded so far is not tried.
            if (reach && box && !mayRecord(*reach, *box, S, V, R, bestTravel, nearestEmbedded)) return true;
            Contact c;
            if (!triangleContactWithin(triangle, S, V, R, c, reach)) return true;
            const float I = lengthSquared(c.polygonPoint - S);
            bool take = false;
            if (I < R2) {
                if (I < nearestEmbedded) {
                    take = true;
                    nearestEmbedded = I;
                }
            } else if (nearestEmbedded > kNoEmbeddedSeen && lengthSquared(c.travel) < lengthSquared(bestTravel)) {
                take = true;
            }
            if (take) {
                recorded = true;
                Q = c.spherePoint;
                P = c.polygonPoint;
                bestTravel = c.travel;
            }
            return true;
        });

        if (!recorded) {
            S = S + bestTravel;  // free: bestTravel is still V
            break;
        }

        const Vec3 N = S - Q;
        const Vec3 X = projectOntoPlane(Q + V, N, N, -dot(N, P));
        Vec3 slide = X - P;
        if (dot(V0, slide) < 0.0f) slide = Vec3();
        S = S + bestTravel;
        S = S + backOffShare(S, R) * N;
        target = S + slide;
        V = target - S;
        bestTravel = V;
        ++pass;
        if (!(lengthSquared(V) > kSmallestMotionSquared && pass < kMaxPasses)) break;
    }
    return S;
}

// The ground probe: the first triangle in source order whose contact with
// the sphere moved down by `probe` lies more than cos(steepest) R below S.
template <typename Source>
bool groundProbe(Source&& source, const Vec3& S, float R, float steepest, float probe) {
    // A contact point lower than this below the centre is under the sphere
    // steeply enough to stand on: cos(slope) x R.
    const float theta = steepest * kRadiansPerDegree;
    const float limit = static_cast<float>(std::cos(static_cast<double>(theta))) * R;
    const Vec3 V(0.0f, -probe, 0.0f);
    bool found = false;
    source(S, V, R, [&](const CollisionTriangle& triangle, const PassReach* reach, const Box*) {
        Contact c;
        found = triangleContactWithin(triangle, S, V, R, c, reach) && S.y - c.spherePoint.y > limit;
        return !found;
    });
    return found;
}
