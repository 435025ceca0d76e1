// Which texels a chart covers and where on the surface each one lies.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "baker.h"

namespace lightbake {

namespace {

// Texels whose centre lies this close (in texels) outside a triangle still
// get a sample, so bilinear filtering at a chart's edge reads surface light.
constexpr float kEdgeReach = 0.75f;
// Points that fell beyond a triangle's edge are kept this far (metres)
// inside it. Exactly on the edge, a ray leaving a concave corner starts in
// the plane of the surface beside it and meets it or not by rounding: the
// chart's outer row of texels came out tens of levels darker or lighter
// than the row inside it.
constexpr float kEdgeInset = 2e-3f;

float cross2(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }

// Closest point of segment a-b to p, as a parameter along it.
float segmentParam(V2 p, V2 a, V2 b) {
    const V2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    if (len2 <= 0.0f) return 0.0f;
    return std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f);
}

// The point (s, t) of the triangle, moved towards its middle by the inset
// (at most halfway, for slivers).
Vec3 insetPoint(const TriangleCorners& c, float s, float t) {
    const Vec3 p = c.a + (c.b - c.a) * s + (c.c - c.a) * t;
    const Vec3 toMiddle = (c.a + c.b + c.c) * (1.0f / 3.0f) - p;
    const float d = length(toMiddle);
    if (d <= 0.0f) return p;
    return p + toMiddle * std::min(0.5f, kEdgeInset / d);
}

}  // namespace

Vec3 footprintStep(const SceneTriangles& scene, const TexelSample& ts, float dx, float dy) {
    if (ts.triangle < 0) return {0, 0, 0};
    const float s = ts.baryPerX.x * dx + ts.baryPerY.x * dy, t = ts.baryPerX.y * dx + ts.baryPerY.y * dy;
    const TriangleCorners& c = scene.corners[ts.triangle];
    return (c.b - c.a) * s + (c.c - c.a) * t;
}

Vec3 footprintPoint(const SceneTriangles& scene, const TexelSample& ts, float dx, float dy) {
    if (ts.triangle < 0) return ts.pos;
    float s = ts.bary.x + ts.baryPerX.x * dx + ts.baryPerY.x * dy;
    float t = ts.bary.y + ts.baryPerX.y * dx + ts.baryPerY.y * dy;
    // Beyond the triangle's edge the surface may turn or end: stay on it.
    const bool outside = s < 0.0f || t < 0.0f || s + t > 1.0f;
    s = std::max(0.0f, s);
    t = std::max(0.0f, t);
    if (s + t > 1.0f) {
        const float k = 1.0f / (s + t);
        s *= k;
        t *= k;
    }
    const TriangleCorners& c = scene.corners[ts.triangle];
    return outside ? insetPoint(c, s, t) : c.a + (c.b - c.a) * s + (c.c - c.a) * t;
}

std::vector<TexelSample> coverTexels(const BakeScene& world, const SceneTriangles& scene, int object,
                                     const Atlas& atlas) {
    const int w = atlas.width, h = atlas.height;
    std::vector<float> best(static_cast<size_t>(w) * h, std::numeric_limits<float>::max());
    std::vector<int> bestTri(best.size(), -1);
    std::vector<V2> bestBary(best.size());
    std::vector<std::array<V2, 2>> perTexel(best.size());
    for (size_t ti = 0; ti < scene.corners.size(); ++ti) {
        if (scene.object[ti] != object) continue;
        const Patch& p = world.patches[scene.patch[ti]];
        const auto& L = scene.lm[ti];
        const V2 e1 = L[1] - L[0], e2 = L[2] - L[0];
        const float area = cross2(e1, e2);
        if (std::fabs(area) < 1e-9f) continue;
        const std::array<V2, 2> step{V2{e2.y / area, -e1.y / area}, V2{-e2.x / area, e1.x / area}};
        const float minX = std::min({L[0].x, L[1].x, L[2].x}) - 1.0f;
        const float maxX = std::max({L[0].x, L[1].x, L[2].x}) + 1.0f;
        const float minY = std::min({L[0].y, L[1].y, L[2].y}) - 1.0f;
        const float maxY = std::max({L[0].y, L[1].y, L[2].y}) + 1.0f;
        const int x0 = std::max(p.atlasX, static_cast<int>(std::floor(minX)));
        const int x1 = std::min(p.atlasX + p.texW - 1, static_cast<int>(std::ceil(maxX)));
        const int y0 = std::max(p.atlasY, static_cast<int>(std::floor(minY)));
        const int y1 = std::min(p.atlasY + p.texH - 1, static_cast<int>(std::ceil(maxY)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const V2 c{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                const V2 d = c - L[0];
                float s = cross2(d, e2) / area, t = cross2(e1, d) / area;
                float dist = 0.0f;
                if (s < 0.0f || t < 0.0f || s + t > 1.0f) {
                    // Nearest point on the triangle's edges.
                    dist = std::numeric_limits<float>::max();
                    V2 nearest;
                    for (int e = 0; e < 3; ++e) {
                        const V2 a = L[e], b = L[(e + 1) % 3];
                        const float k = segmentParam(c, a, b);
                        const V2 q = a + (b - a) * k;
                        const float dd = std::hypot(q.x - c.x, q.y - c.y);
                        if (dd < dist) {
                            dist = dd;
                            nearest = q;
                        }
                    }
                    if (dist > kEdgeReach) continue;
                    const V2 dq = nearest - L[0];
                    s = std::clamp(cross2(dq, e2) / area, 0.0f, 1.0f);
                    t = std::clamp(cross2(e1, dq) / area, 0.0f, 1.0f - s);
                }
                const size_t idx = static_cast<size_t>(y) * w + x;
                if (dist < best[idx]) {
                    best[idx] = dist;
                    bestTri[idx] = static_cast<int>(ti);
                    bestBary[idx] = {s, t};
                    perTexel[idx] = step;
                }
            }
        }
    }
    std::vector<TexelSample> samples;
    for (size_t idx = 0; idx < best.size(); ++idx) {
        const int ti = bestTri[idx];
        if (ti < 0) continue;
        const TriangleCorners& c = scene.corners[ti];
        const float s = bestBary[idx].x, t = bestBary[idx].y;
        TexelSample ts;
        ts.texel = static_cast<int>(idx);
        ts.patch = scene.patch[ti];
        ts.pos = best[idx] > 0.0f ? insetPoint(c, s, t) : c.a + (c.b - c.a) * s + (c.c - c.a) * t;
        ts.faceNormal = scene.faceNormal[ti];
        ts.normal = unitByReciprocal(SceneTriangles::at(scene.normal[ti], s, t));
        if (length(ts.normal) < 0.5f) ts.normal = ts.faceNormal;
        ts.triangle = ti;
        ts.bary = {s, t};
        ts.baryPerX = perTexel[idx][0];
        ts.baryPerY = perTexel[idx][1];
        samples.push_back(ts);
    }
    return samples;
}

}  // namespace lightbake
