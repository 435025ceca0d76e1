// Anchors of the bounces and the filter that spreads them to every texel.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <unordered_map>

#include "bake_indirect_local.h"

namespace lightbake {

namespace {

// How far off a texel's plane (a share of the filter's radius) an anchor
// still counts: the tread above a step is another surface than the floor.
constexpr float kPlaneShare = 0.15f;
constexpr float kPlaneCut = 9.0f;
// Anchors lie at most this many texels apart: at the room's finer
// densities (24 to 48 texels a metre) anchors 0.125 m apart gave each
// texel too few in its filter, and the two-seed grain of its pillars,
// woodwork and side-room floor rose to 2.2-3.4 levels (1.0-1.4 at two).
constexpr int kLargestStep = 2;
// Layers wider than this are filtered at the anchors and carried to the
// texels by a tent of the second radius (two anchor spacings: every texel
// has a few anchors of its chart within it).
constexpr float kSpreadDirectly = 0.35f;
constexpr float kCarryRadius = 2.0f * kAnchorSpacing;
// Layers one pass over the anchors spreads at most.
constexpr size_t kMostLayers = 4;

float footprintMetres(const SceneTriangles& scene, const TexelSample& s) {
    return std::max(length(footprintStep(scene, s, 1.0f, 0.0f)), length(footprintStep(scene, s, 0.0f, 1.0f)));
}

using Cell = std::array<int64_t, 3>;

Cell cellOf(Vec3 p, float size) {
    return {static_cast<int64_t>(std::floor(p.x / size)), static_cast<int64_t>(std::floor(p.y / size)),
            static_cast<int64_t>(std::floor(p.z / size))};
}

uint64_t keyOf(const Cell& c) {
    return static_cast<uint64_t>(c[0] * 73856093LL) ^ static_cast<uint64_t>(c[1] * 19349663LL) ^
           static_cast<uint64_t>(c[2] * 83492791LL);
}

}  // namespace

std::vector<int> chooseAnchors(const SceneTriangles& scene, const std::vector<TexelSample>& samples, int atlasWidth) {
    if (samples.empty()) return {};
    // One cell size for the object, from its texels' mean size: a chart's
    // lattice stays regular.
    double size = 0.0;
    for (const TexelSample& s : samples) size += footprintMetres(scene, s);
    size /= static_cast<double>(samples.size());
    const int step = std::clamp(static_cast<int>(std::lround(kAnchorSpacing / std::max(size, 1e-6))), 1, kLargestStep);
    // Per (patch, cell): the sample nearest the cell's middle.
    std::unordered_map<uint64_t, std::pair<int, float>> best;
    for (size_t i = 0; i < samples.size(); ++i) {
        const int x = samples[i].texel % atlasWidth, y = samples[i].texel / atlasWidth;
        const int cx = x / step, cy = y / step;
        const float mx = (static_cast<float>(cx) + 0.5f) * step - 0.5f,
                    my = (static_cast<float>(cy) + 0.5f) * step - 0.5f;
        const float d = (static_cast<float>(x) - mx) * (static_cast<float>(x) - mx) +
                        (static_cast<float>(y) - my) * (static_cast<float>(y) - my);
        const uint64_t key = (static_cast<uint64_t>(samples[i].patch) << 40) ^ (static_cast<uint64_t>(cy) << 20) ^
                             static_cast<uint64_t>(cx);
        auto it = best.find(key);
        if (it == best.end() || d < it->second.second) best[key] = {static_cast<int>(i), d};
    }
    std::vector<int> anchors;
    anchors.reserve(best.size());
    for (const auto& [key, chosen] : best) anchors.push_back(chosen.first);
    std::sort(anchors.begin(), anchors.end());
    return anchors;
}

namespace {

// The spread itself, to any points with a position and a normal (texel
// samples, or the anchors themselves).
template <typename Point>
std::vector<std::vector<Vec3>> spreadTo(const std::vector<Point>& samples, const std::vector<AnchorValue>& anchors,
                                        const std::vector<SpreadLayer>& layers, int threads) {
    const size_t nl = std::min(layers.size(), kMostLayers);
    std::vector<std::vector<Vec3>> out(nl, std::vector<Vec3>(samples.size(), Vec3{0, 0, 0}));
    if (anchors.empty() || nl == 0) return out;
    float widest = 0.0f;
    for (size_t l = 0; l < nl; ++l) widest = std::max(widest, layers[l].radius);
    std::unordered_map<uint64_t, std::vector<int>> grid;
    for (size_t j = 0; j < anchors.size(); ++j)
        grid[keyOf(cellOf(anchors[j].pos, widest))].push_back(static_cast<int>(j));
    auto one = [&](size_t i) {
        const Point& s = samples[i];
        const Cell c = cellOf(s.pos, widest);
        std::array<Vec3, kMostLayers> sum{};
        std::array<float, kMostLayers> wsum{};
        float nearest = std::numeric_limits<float>::max();
        int nearestAnchor = -1;
        for (int64_t dz = -1; dz <= 1; ++dz)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dx = -1; dx <= 1; ++dx) {
                    const auto it = grid.find(keyOf({c[0] + dx, c[1] + dy, c[2] + dz}));
                    if (it == grid.end()) continue;
                    for (int j : it->second) {
                        const AnchorValue& a = anchors[j];
                        const Vec3 to = a.pos - s.pos;
                        const float d2 = dot(to, to);
                        if (d2 >= widest * widest) continue;
                        const float facing = dot(s.normal, a.normal);
                        if (facing <= 0.0f) continue;
                        const float d = std::sqrt(d2);
                        if (d < nearest) {
                            nearest = d;
                            nearestAnchor = j;
                        }
                        const float offPlane = dot(s.normal, to);
                        for (size_t l = 0; l < nl; ++l) {
                            const float r = layers[l].radius;
                            if (d >= r) continue;
                            const float off = offPlane / (kPlaneShare * r);
                            // Beyond three of the plane's widths the weight is under a ten-thousandth.
                            if (off * off > kPlaneCut) continue;
                            const float w = (1.0f - d / r) * facing * facing * std::exp(-off * off);
                            sum[l] += (layers[l].extra ? a.extra : a.value) * w;
                            wsum[l] += w;
                        }
                    }
                }
        for (size_t l = 0; l < nl; ++l) {
            if (wsum[l] > 0.0f)
                out[l][i] = sum[l] * (1.0f / wsum[l]);
            else if (nearestAnchor >= 0)
                out[l][i] = layers[l].extra ? anchors[nearestAnchor].extra : anchors[nearestAnchor].value;
        }
    };
    // Each thread takes one run of samples: the result is the same for any count.
    const int n = std::max(1, threads);
    std::vector<std::thread> pool;
    const size_t per = (samples.size() + n - 1) / n;
    for (int t = 0; t < n; ++t) {
        const size_t begin = t * per, end = std::min(samples.size(), begin + per);
        if (begin >= end) break;
        pool.emplace_back([&, begin, end] {
            for (size_t i = begin; i < end; ++i) one(i);
        });
    }
    for (std::thread& t : pool) t.join();
    return out;
}

}  // namespace

std::vector<std::vector<Vec3>> spreadAnchors(const std::vector<TexelSample>& samples,
                                             const std::vector<AnchorValue>& anchors,
                                             const std::vector<SpreadLayer>& layers, int threads) {
    // Wide layers are filtered at the anchors first and then carried to the
    // texels from the anchors close by: a texel's wide filter read some 160
    // anchors per layer, and the spreads cost as much as the second bounce.
    std::vector<std::vector<Vec3>> out(layers.size());
    std::vector<SpreadLayer> narrow, wide;
    std::vector<size_t> narrowAt, wideAt;
    for (size_t l = 0; l < layers.size(); ++l) {
        (layers[l].radius > kSpreadDirectly ? wide : narrow).push_back(layers[l]);
        (layers[l].radius > kSpreadDirectly ? wideAt : narrowAt).push_back(l);
    }
    for (size_t start = 0; start < narrow.size(); start += kMostLayers) {
        const std::vector<SpreadLayer> some(narrow.begin() + start,
                                            narrow.begin() + std::min(narrow.size(), start + kMostLayers));
        std::vector<std::vector<Vec3>> spread = spreadTo(samples, anchors, some, threads);
        for (size_t l = 0; l < some.size(); ++l) out[narrowAt[start + l]] = std::move(spread[l]);
    }
    for (size_t start = 0; start < wide.size(); start += kMostLayers) {
        const std::vector<SpreadLayer> some(wide.begin() + start,
                                            wide.begin() + std::min(wide.size(), start + kMostLayers));
        const std::vector<std::vector<Vec3>> atAnchors = spreadTo(anchors, anchors, some, threads);
        // Two filtered layers at a time ride in an anchor's two values.
        for (size_t l = 0; l < some.size(); l += 2) {
            std::vector<AnchorValue> filtered = anchors;
            for (size_t j = 0; j < anchors.size(); ++j) {
                filtered[j].value = atAnchors[l][j];
                if (l + 1 < some.size()) filtered[j].extra = atAnchors[l + 1][j];
            }
            std::vector<SpreadLayer> carry{{false, kCarryRadius}};
            if (l + 1 < some.size()) carry.push_back({true, kCarryRadius});
            std::vector<std::vector<Vec3>> spread = spreadTo(samples, filtered, carry, threads);
            out[wideAt[start + l]] = std::move(spread[0]);
            if (l + 1 < some.size()) out[wideAt[start + l + 1]] = std::move(spread[1]);
        }
    }
    return out;
}

}  // namespace lightbake
