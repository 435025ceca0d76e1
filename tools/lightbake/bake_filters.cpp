// Filters of a bake's light within and across charts: the direct light's
// edge-stopping filter and the welding of chart seams.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "bake_maps_local.h"

namespace lightbake {

namespace {

// The direct light's filter: its radius (texels), the spread of 8-bit
// levels it treats as grain and the distance off the texel's plane, in
// texels, beyond which a neighbour is another surface.
constexpr int kDirectBlur = 2;
constexpr float kDirectLevels = 3.0f;
constexpr float kDirectPlane = 0.5f;
// ... and how many of the light samples' standard deviations (squared) it
// treats as grain too: penumbrae, where the samples leave grain of several
// levels, are smoothed until it goes, sharp edges between settled texels
// stay.
constexpr float kGrainLevels = 25.0f;
// Texels on a chart's rim that lie within this many texels of a rim texel
// elsewhere in the atlas, on the same surface, take the mean of both.
constexpr float kWeldReach = 1.25f;
// ... when their normals agree this well (a crease is no seam).
constexpr float kWeldFacing = 0.95f;
// ... and, within one chart, when they lie this many times farther apart
// in the atlas than on the surface.
constexpr float kWeldApart = 4.0f;

float footprintSize(const SceneTriangles& scene, const TexelSample& s) {
    return std::max(length(footprintStep(scene, s, 1.0f, 0.0f)), length(footprintStep(scene, s, 0.0f, 1.0f)));
}

}  // namespace

// Welds chart seams: where two charts meet on the surface (or the two ends
// of one, as a lathe's unrolled chart does), the texels on either side were
// baked and filtered apart (each filter sees only its own side), so their
// light differed by several levels and bilinear filtering drew a hard line
// down the seam. Each rim texel meets halfway the rim texels of the object
// that lie at about the same surface point, facing the same way, but not
// beside it in the atlas.
std::vector<Vec3> weldSeams(const ObjectBake& ob, const SceneTriangles& scene, const std::vector<Vec3>& values,
                            const Atlas& atlas) {
    const std::vector<int>& sampleOf = ob.sampleOf;
    auto onRim = [&](const TexelSample& s) {
        const int x = s.texel % atlas.width, y = s.texel / atlas.width;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int xx = x + dx, yy = y + dy;
                if (xx < 0 || yy < 0 || xx >= atlas.width || yy >= atlas.height) return true;
                const int j = sampleOf[static_cast<size_t>(yy) * atlas.width + xx];
                if (j < 0 || ob.samples[j].patch != s.patch) return true;
            }
        return false;
    };
    std::vector<int> rim;
    std::vector<float> reach(ob.samples.size(), 0.0f);
    float cell = 0.0f;
    for (size_t i = 0; i < ob.samples.size(); ++i) {
        if (!onRim(ob.samples[i])) continue;
        rim.push_back(static_cast<int>(i));
        reach[i] = kWeldReach * footprintSize(scene, ob.samples[i]);
        cell = std::max(cell, reach[i]);
    }
    std::vector<Vec3> out = values;
    if (rim.empty() || cell <= 0.0f) return out;
    auto cellOf = [&](Vec3 p) {
        return std::array<int64_t, 3>{static_cast<int64_t>(std::floor(p.x / cell)),
                                      static_cast<int64_t>(std::floor(p.y / cell)),
                                      static_cast<int64_t>(std::floor(p.z / cell))};
    };
    auto key = [](const std::array<int64_t, 3>& c) {
        return static_cast<uint64_t>(c[0] * 73856093LL) ^ static_cast<uint64_t>(c[1] * 19349663LL) ^
               static_cast<uint64_t>(c[2] * 83492791LL);
    };
    std::unordered_map<uint64_t, std::vector<int>> grid;
    for (int i : rim) grid[key(cellOf(ob.samples[i].pos))].push_back(i);
    for (int i : rim) {
        const TexelSample& si = ob.samples[i];
        const int x = si.texel % atlas.width, y = si.texel / atlas.width;
        const auto c = cellOf(si.pos);
        Vec3 sum{0, 0, 0};
        float wsum = 0.0f;
        for (int64_t dz = -1; dz <= 1; ++dz)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dx = -1; dx <= 1; ++dx) {
                    const auto it = grid.find(key({c[0] + dx, c[1] + dy, c[2] + dz}));
                    if (it == grid.end()) continue;
                    for (int j : it->second) {
                        if (j == i) continue;
                        const TexelSample& sj = ob.samples[j];
                        const int xj = sj.texel % atlas.width, yj = sj.texel / atlas.width;
                        if (dot(si.normal, sj.normal) < kWeldFacing) continue;
                        const float d = length(sj.pos - si.pos), r = std::min(reach[i], reach[j]);
                        if (d >= r) continue;
                        // Within one chart only texels far apart in the
                        // atlas but close on the surface are a seam.
                        if (sj.patch == si.patch &&
                            length(footprintStep(scene, si, static_cast<float>(xj - x), static_cast<float>(yj - y))) <
                                kWeldApart * std::max(d, r))
                            continue;
                        const float w = 1.0f - d / r;
                        sum += values[j] * w;
                        wsum += w;
                    }
                }
        // Both sides meet at the mean of the two: the seam's step halves on
        // each side instead of showing whole at the seam.
        if (wsum > 0.0f) out[i] = (values[i] + sum * (1.0f / wsum)) * 0.5f;
    }
    return out;
}

// An edge-stopping filter of the direct light within each chart: a tent
// over the texels that lie in the texel's own plane, face its way and show
// nearly the same 8-bit level. The light samples' grain (a level or two in
// penumbrae and under the sky openings) goes; shadow edges, which differ by
// many levels, and contact with other surfaces stay as sharp as they were.
std::vector<Vec3> smoothDirect(const ObjectBake& ob, const SceneTriangles& scene, const std::vector<Vec3>& values,
                               const std::vector<float>& grain, const Atlas& atlas) {
    const std::vector<int>& sampleOf = ob.sampleOf;
    std::vector<float> level(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        level[i] = toneLevel((values[i].x + values[i].y + values[i].z) * (1.0f / 3.0f));
    std::vector<Vec3> out(values.size());
    for (size_t i = 0; i < ob.samples.size(); ++i) {
        const TexelSample& si = ob.samples[i];
        const int x = si.texel % atlas.width, y = si.texel / atlas.width;
        const float invPlane = 1.0f / std::max(1e-6f, kDirectPlane * footprintSize(scene, si));
        Vec3 sum{0, 0, 0};
        float wsum = 0.0f;
        for (int dy = -kDirectBlur; dy <= kDirectBlur; ++dy) {
            for (int dx = -kDirectBlur; dx <= kDirectBlur; ++dx) {
                const int xx = x + dx, yy = y + dy;
                if (xx < 0 || yy < 0 || xx >= atlas.width || yy >= atlas.height) continue;
                const int j = sampleOf[static_cast<size_t>(yy) * atlas.width + xx];
                if (j < 0 || ob.samples[j].patch != si.patch) continue;
                const TexelSample& sj = ob.samples[j];
                const float facing = std::max(0.0f, dot(si.normal, sj.normal));
                const float f2 = facing * facing, f4 = f2 * f2;
                const float off = dot(si.faceNormal, sj.pos - si.pos) * invPlane;
                const float dl2 =
                    (level[j] - level[i]) * (level[j] - level[i]) /
                    (kDirectLevels * kDirectLevels + kGrainLevels * (grain[i] * grain[i] + grain[j] * grain[j]));
                const float w =
                    static_cast<float>((kDirectBlur + 1 - std::abs(dx)) * (kDirectBlur + 1 - std::abs(dy))) * f4 * f4 *
                    std::exp(-off * off - dl2);
                sum += values[j] * w;
                wsum += w;
            }
        }
        out[i] = sum * (1.0f / wsum);
    }
    return out;
}

// The grain of each texel's direct light in 8-bit levels: the spread of
// its estimate carried through the tone curve.
std::vector<float> grainLevels(const std::vector<Vec3>& values, const std::vector<float>& spread) {
    std::vector<float> out(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const float e = std::max({values[i].x, values[i].y, values[i].z});
        out[i] = 0.5f * (toneLevel(e + spread[i]) - toneLevel(std::max(0.0f, e - spread[i])));
    }
    return out;
}

}  // namespace lightbake
