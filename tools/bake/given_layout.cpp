// The atlas size for a scene's own lightmap coordinates, from their layout.
//
// The layout says how far apart its islands lie, not how many texels it
// was made for; its surface does not say either (a room laid out for
// 1024 x 512 at its density came out 128 x 128 at the bake's default
// texel). Below the size at which each gutter is a couple of texels wide,
// dilation cannot keep two islands' light apart and bilinear filtering
// reads one's light on the other's rim.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "charts_local.h"
#include "model/model.h"

namespace bake {

namespace {

struct Segment {
    V2 a, b;
    int island;
};

float cross2(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
float dot2(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }

float pointSegment(V2 p, V2 a, V2 b) {
    const V2 ab = b - a, ap = p - a;
    const float len2 = dot2(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(dot2(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const V2 d = ap - ab * t;
    return std::sqrt(dot2(d, d));
}

float segmentDistance(const Segment& s, const Segment& t) {
    const V2 r = s.b - s.a, q = t.b - t.a;
    const float d1 = cross2(r, t.a - s.a), d2 = cross2(r, t.b - s.a);
    const float d3 = cross2(q, s.a - t.a), d4 = cross2(q, s.b - t.a);
    if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) return 0.0f;  // they cross
    return std::min({pointSegment(s.a, t.a, t.b), pointSegment(s.b, t.a, t.b), pointSegment(t.a, s.a, s.b),
                     pointSegment(t.b, s.a, s.b)});
}

// The islands' outlines: texture edges that one face alone uses.
std::vector<Segment> outlines(const Mesh& m, const std::vector<int>& islandOf) {
    std::unordered_map<long long, int> uses;
    auto key = [&](int a, int b) { return static_cast<long long>(std::min(a, b)) * m.tvertCount1 + std::max(a, b); };
    for (int f = 0; f < m.faceCount; ++f) {
        const int c[3] = {m.tfaces1[f].a, m.tfaces1[f].b, m.tfaces1[f].c};
        for (int k = 0; k < 3; ++k) ++uses[key(c[k], c[(k + 1) % 3])];
    }
    std::vector<Segment> out;
    for (int f = 0; f < m.faceCount; ++f) {
        const int c[3] = {m.tfaces1[f].a, m.tfaces1[f].b, m.tfaces1[f].c};
        for (int k = 0; k < 3; ++k) {
            const int a = c[k], b = c[(k + 1) % 3];
            if (uses[key(a, b)] != 1) continue;
            out.push_back({{m.tverts1[a].u, m.tverts1[a].v}, {m.tverts1[b].u, m.tverts1[b].v}, islandOf[a]});
        }
    }
    return out;
}

// Whether every two islands lie kGivenGutter texels apart or more at w x h
// (islands that touch, or overlap, aside).
bool guttersHold(const std::vector<Segment>& lines, int w, int h) {
    const float cell = kGivenGutter;
    const V2 scale{static_cast<float>(w), static_cast<float>(h)};
    auto texels = [&](V2 p) { return V2{p.x * scale.x, p.y * scale.y}; };
    std::unordered_map<uint64_t, std::vector<int>> grid;
    auto cellKey = [](long long x, long long y) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
    };
    std::vector<Segment> scaled(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        scaled[i] = {texels(lines[i].a), texels(lines[i].b), lines[i].island};
        const Segment& s = scaled[i];
        const long long x0 = static_cast<long long>(std::floor(std::min(s.a.x, s.b.x) / cell));
        const long long x1 = static_cast<long long>(std::floor(std::max(s.a.x, s.b.x) / cell));
        const long long y0 = static_cast<long long>(std::floor(std::min(s.a.y, s.b.y) / cell));
        const long long y1 = static_cast<long long>(std::floor(std::max(s.a.y, s.b.y) / cell));
        for (long long y = y0; y <= y1; ++y)
            for (long long x = x0; x <= x1; ++x) grid[cellKey(x, y)].push_back(static_cast<int>(i));
    }
    // Two outlines closer than a gutter share a cell or lie in neighbouring ones.
    for (const auto& [k, here] : grid) {
        const long long x = static_cast<int32_t>(k >> 32), y = static_cast<int32_t>(k & 0xffffffffu);
        for (long long dy = -1; dy <= 1; ++dy)
            for (long long dx = -1; dx <= 1; ++dx) {
                const auto there = grid.find(cellKey(x + dx, y + dy));
                if (there == grid.end()) continue;
                for (int i : here)
                    for (int j : there->second) {
                        if (j <= i || scaled[i].island == scaled[j].island) continue;
                        const float d = segmentDistance(scaled[i], scaled[j]);
                        // Touching islands (a gap of rounding) share their texels on purpose.
                        if (d > 1e-4f && d < kGivenGutter) return false;
                    }
            }
    }
    return true;
}

// The width-to-height ratio at which the layout's texels come out square:
// metres per unit of u over metres per unit of v, across its faces (a
// geometric mean weighted by surface).
float squareTexels(const Mesh& m) {
    double sum = 0.0, weight = 0.0;
    for (int f = 0; f < m.faceCount; ++f) {
        const Face& face = m.faces[f];
        const Face& t = m.tfaces1[f];
        const Vec3 &p0 = m.vertices[face.a], &p1 = m.vertices[face.b], &p2 = m.vertices[face.c];
        const Vec3 e1{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z}, e2{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
        const TexVert &t0 = m.tverts1[t.a], &t1 = m.tverts1[t.b], &t2 = m.tverts1[t.c];
        const float du1 = t1.u - t0.u, dv1 = t1.v - t0.v, du2 = t2.u - t0.u, dv2 = t2.v - t0.v;
        const float det = du1 * dv2 - du2 * dv1;
        if (std::fabs(det) < 1e-12f) continue;
        const float alongU = length((e1 * dv2 - e2 * dv1) * (1.0f / det));
        const float alongV = length((e2 * du1 - e1 * du2) * (1.0f / det));
        const double area = 0.5 * length(cross(e1, e2));
        if (alongU <= 0.0f || alongV <= 0.0f || area <= 0.0) continue;
        sum += area * std::log(alongU / alongV);
        weight += area;
    }
    return weight > 0.0 ? static_cast<float>(std::exp(sum / weight)) : 1.0f;
}

}  // namespace

std::pair<int, int> givenAtlasSize(const Mesh& m, const std::vector<int>& islandOf, long long leastTexels,
                                   int maxSide) {
    // Sizes whose shape keeps the layout's texels within 2:1 of square, so
    // that the texel size asked for holds along both sides; by area, then by
    // how near square the texels come out, then the wider.
    const float aspect = std::log2(squareTexels(m));
    auto offSquare = [&](std::pair<int, int> s) {
        return std::fabs(std::log2(static_cast<float>(s.first) / static_cast<float>(s.second)) - aspect);
    };
    std::vector<std::pair<int, int>> sizes;
    for (int w = 16; w <= maxSide; w *= 2)
        for (int h = 16; h <= maxSide; h *= 2)
            if (w <= 8 * h && h <= 8 * w && offSquare({w, h}) <= 1.001f) sizes.push_back({w, h});
    std::stable_sort(sizes.begin(), sizes.end(), [&](auto a, auto b) {
        const long long aa = 1LL * a.first * a.second, bb = 1LL * b.first * b.second;
        if (aa != bb) return aa < bb;
        if (offSquare(a) != offSquare(b)) return offSquare(a) < offSquare(b);
        return a.first > b.first;
    });
    if (sizes.empty()) return {maxSide, maxSide};
    const std::vector<Segment> lines = outlines(m, islandOf);
    for (auto [w, h] : sizes)
        if (1LL * w * h >= leastTexels && guttersHold(lines, w, h)) return {w, h};
    // The largest, of the squarest texels.
    const long long largest = 1LL * sizes.back().first * sizes.back().second;
    for (auto s : sizes)
        if (1LL * s.first * s.second == largest) return s;
    return sizes.back();
}

}  // namespace bake
