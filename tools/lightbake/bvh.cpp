/*
 * Answers closest-hit and any-hit ray queries over a set of triangles, either through an Embree
 * scene or through a bounding-box tree of its own. Building empties both and fills the one asked
 * for; the queries go to Embree when its scene exists and walk the tree otherwise. The tree is
 * split recursively, reordering the triangles so that a leaf is a contiguous range, while an inner
 * node has a count of 0 and two children stored side by side. The walk relies on both of these
 * rules. Before anything is built, a query finds no hit.
 */
#include "bvh.h"

#include "embree_scene_local.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lightbake {

namespace {

// Leaves hold at most this many triangles; fewer splits do not pay here.
constexpr int kLeafSize = 4;
// Centroids are sorted into this many slices per axis, which leaves 15 planes to try on each.
constexpr int kBins = 16;

// Half the surface area of the box; the missing factor of 2 would scale every cost alike and
// change no comparison.
float area(Vec3 mn, Vec3 mx) {
    const Vec3 d = mx - mn;
    return d.x * d.y + d.y * d.z + d.z * d.x;
}

}  // namespace

// Each triangle keeps its position in tris as its index, because splitting reorders tris_ and hits
// must still name the caller's triangle.
void Bvh::build(const std::vector<TriangleCorners>& tris, Tracer tracer) {
    tris_.clear();
    nodes_.clear();
    embree_.reset();
    if (tracer == Tracer::embree) {
        embree_ = std::make_shared<const EmbreeScene>(tris);
        return;
    }
    std::vector<Vec3> centroids, mins, maxs;
    for (size_t i = 0; i < tris.size(); ++i) {
        const TriangleCorners& t = tris[i];
        tris_.push_back({t.a, t.b - t.a, t.c - t.a, static_cast<int>(i), t.occluder});
        centroids.push_back((t.a + t.b + t.c) * (1.0f / 3.0f));
        mins.push_back(vmin(t.a, vmin(t.b, t.c)));
        maxs.push_back(vmax(t.a, vmax(t.b, t.c)));
    }
    // Every split leaves both halves non-empty, so n triangles make at most 2n - 1 nodes.
    nodes_.reserve(2 * tris_.size() + 1);
    nodes_.push_back({});
    if (!tris_.empty()) split(0, 0, static_cast<int>(tris_.size()), centroids, mins, maxs);
}

// Works on the range [begin, end), which must not be empty, since the bounds start from its first
// entry. The centroids, mins, maxs and tris_ are parallel arrays and have to be swapped together.
void Bvh::split(int node, int begin, int end, std::vector<Vec3>& centroids, std::vector<Vec3>& mins,
                std::vector<Vec3>& maxs) {
    Vec3 mn = mins[begin], mx = maxs[begin], cmn = centroids[begin], cmx = centroids[begin];
    for (int i = begin; i < end; ++i) {
        mn = vmin(mn, mins[i]);
        mx = vmax(mx, maxs[i]);
        cmn = vmin(cmn, centroids[i]);
        cmx = vmax(cmx, centroids[i]);
    }
    nodes_[node].mn = mn;
    nodes_[node].mx = mx;
    const int n = end - begin;
    if (n <= kLeafSize) {
        nodes_[node].first = begin;
        nodes_[node].count = n;
        return;
    }
    // Binned surface-area heuristic over the centroid bounds.
    float bestCost = std::numeric_limits<float>::max();
    int bestAxis = -1, bestBin = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = component(cmn, axis), hi = component(cmx, axis);
        // Centroids that coincide along this axis cannot be told apart, and the bin formula would
        // divide by almost nothing. If all three axes are skipped, the range is halved by count.
        if (hi - lo < 1e-6f) continue;
        Vec3 bmn[kBins], bmx[kBins];
        int cnt[kBins] = {};
        for (int b = 0; b < kBins; ++b) {
            bmn[b] = Vec3{1e30f, 1e30f, 1e30f};
            bmx[b] = Vec3{-1e30f, -1e30f, -1e30f};
        }
        for (int i = begin; i < end; ++i) {
            int b = static_cast<int>((component(centroids[i], axis) - lo) / (hi - lo) * kBins);
            // The centroid at hi lands on bin 16 and is pulled back to 15. With lo 0 and hi 4, a
            // centroid at 1 falls in bin 4.
            b = std::clamp(b, 0, kBins - 1);
            ++cnt[b];
            bmn[b] = vmin(bmn[b], mins[i]);
            bmx[b] = vmax(bmx[b], maxs[i]);
        }
        for (int s = 1; s < kBins; ++s) {
            Vec3 lmn{1e30f, 1e30f, 1e30f}, lmx{-1e30f, -1e30f, -1e30f}, rmn = lmn, rmx = lmx;
            int lc = 0, rc = 0;
            for (int b = 0; b < s; ++b)
                if (cnt[b]) {
                    lmn = vmin(lmn, bmn[b]);
                    lmx = vmax(lmx, bmx[b]);
                    lc += cnt[b];
                }
            for (int b = s; b < kBins; ++b)
                if (cnt[b]) {
                    rmn = vmin(rmn, bmn[b]);
                    rmx = vmax(rmx, bmx[b]);
                    rc += cnt[b];
                }
            // An empty side still has its inside-out box, whose area overflows, so its cost would
            // mean nothing.
            if (lc == 0 || rc == 0) continue;
            // A larger box is met by more rays, and each of those may test every triangle in it:
            // areas 2 and 5 holding 3 and 1 triangles cost 2 * 3 + 5 * 1 = 11.
            const float cost = area(lmn, lmx) * lc + area(rmn, rmx) * rc;
            if (cost < bestCost) {
                bestCost = cost;
                bestAxis = axis;
                bestBin = s;
            }
        }
    }
    int mid = begin + n / 2;
    if (bestAxis >= 0) {
        const float lo = component(cmn, bestAxis), hi = component(cmx, bestAxis);
        int i = begin, j = end - 1;
        // Has to match the formula that filled the bins, or the partition would not yield the
        // sides whose cost was chosen.
        auto binOf = [&](int k) {
            return std::clamp(static_cast<int>((component(centroids[k], bestAxis) - lo) / (hi - lo) * kBins), 0,
                              kBins - 1);
        };
        while (i <= j) {
            if (binOf(i) < bestBin) {
                ++i;
            } else {
                // The entry swapped in from the back has not been looked at yet, so i stays where
                // it is.
                std::swap(centroids[i], centroids[j]);
                std::swap(mins[i], mins[j]);
                std::swap(maxs[i], maxs[j]);
                std::swap(tris_[i], tris_[j]);
                --j;
            }
        }
        mid = i;
        // An empty half would break the range's precondition and leave the other half as large as
        // before.
        if (mid == begin || mid == end) mid = begin + n / 2;
    }
    // Both children are added before either is split, so the right one is at left + 1 whatever the
    // left subtree adds.
    const int left = static_cast<int>(nodes_.size());
    nodes_.push_back({});
    nodes_.push_back({});
    nodes_[node].first = left;
    nodes_[node].count = 0;
    split(left, begin, mid, centroids, mins, maxs);
    split(left + 1, mid, end, centroids, mins, maxs);
}

// With AnyHit the first accepted triangle ends the walk and hit may be null; otherwise each hit
// shortens tMax, so that only nearer ones replace it.
template <bool AnyHit>
bool Bvh::traverse(Vec3 o, Vec3 d, float tMax, RayHit* hit, bool includeAll) const {
    if (nodes_.empty() || tris_.empty()) return false;
    // A zero direction component would make 0 * infinity in the slab test.
    auto recip = [](float c) { return 1.0f / (std::fabs(c) > 1e-20f ? c : 1e-20f); };
    const Vec3 inv{recip(d.x), recip(d.y), recip(d.z)};
    auto slab = [&](const Node& nd, float& tEnter) {
        float t0 = 0.0f, t1 = tMax;
        for (int a = 0; a < 3; ++a) {
            const float oa = component(o, a), ia = component(inv, a);
            float tn = (component(nd.mn, a) - oa) * ia, tf = (component(nd.mx, a) - oa) * ia;
            // A ray going down the axis meets the far plane first: from 5 towards a box from 2 to
            // 4 with inverse -1, the distances come out as 3 and 1.
            if (tn > tf) std::swap(tn, tf);
            t0 = std::max(t0, tn);
            t1 = std::min(t1, tf);
        }
        tEnter = t0;
        return t0 <= t1;
    };
    int stack[64];
    int sp = 0;
    stack[sp++] = 0;
    bool found = false;
    while (sp > 0) {
        const Node& nd = nodes_[stack[--sp]];
        float tEnter;
        // The box is tested again after its push, since a hit found meanwhile may have shortened
        // tMax to before it.
        if (!slab(nd, tEnter)) continue;
        if (nd.count > 0) {
            for (int i = nd.first; i < nd.first + nd.count; ++i) {
                const Tri& t = tris_[i];
                if (!t.occluder && !includeAll) continue;
                // Möller-Trumbore test: solves o + t d = a + u e1 + v e2, leaving as soon as one
                // value is out of range.
                const Vec3 p = cross(d, t.e2);
                const float det = dot(t.e1, p);
                // The ray runs along the triangle's plane, or the triangle has no area.
                if (std::fabs(det) < 1e-12f) continue;
                const float invDet = 1.0f / det;
                const Vec3 s = o - t.a;
                const float u = dot(s, p) * invDet;
                if (u < 0.0f || u > 1.0f) continue;
                const Vec3 q = cross(s, t.e1);
                const float v = dot(d, q) * invDet;
                if (v < 0.0f || u + v > 1.0f) continue;
                const float tt = dot(t.e2, q) * invDet;
                if (tt <= 0.0f || tt >= tMax) continue;
                if (AnyHit) return true;
                tMax = tt;
                hit->t = tt;
                hit->triangle = t.index;
                hit->u = u;
                hit->v = v;
                // det is the negated dot product of d and cross(e1, e2), so it is negative when
                // the ray travels along the front's normal.
                hit->backFace = det < 0.0f;
                found = true;
            }
        } else {
            // Visit the nearer child first so closest hits shrink tMax early.
            const Node& l = nodes_[nd.first];
            const Node& r = nodes_[nd.first + 1];
            float tl, tr;
            const bool hl = slab(l, tl), hr = slab(r, tr);
            if (hl && hr) {
                if (tl <= tr) {
                    // The stack hands back the last entry first, so the farther child is pushed
                    // before the nearer.
                    stack[sp++] = nd.first + 1;
                    stack[sp++] = nd.first;
                } else {
                    stack[sp++] = nd.first;
                    stack[sp++] = nd.first + 1;
                }
            } else if (hl) {
                stack[sp++] = nd.first;
            } else if (hr) {
                stack[sp++] = nd.first + 1;
            }
        }
    }
    return found;
}

bool Bvh::closestHit(Vec3 origin, Vec3 dir, float tMax, RayHit& hit, bool includeAll) const {
    if (embree_) return embree_->closestHit(origin, dir, tMax, hit, includeAll);
    return traverse<false>(origin, dir, tMax, &hit, includeAll);
}

// Triangles that are not occluders are passed over here, with no way to include them as closestHit
// has.
bool Bvh::occluded(Vec3 origin, Vec3 dir, float tMax) const {
    if (embree_) return embree_->occluded(origin, dir, tMax);
    return traverse<true>(origin, dir, tMax, nullptr, false);
}

}  // namespace lightbake
