// Texel noise of a baked lightmap: how far texels stray from their
// neighbourhood, a measure of the grain that too few rays leave.
#include <algorithm>
#include <array>
#include <cmath>

#include "baker.h"

namespace lightbake {

// The bake's covered texels are found again through coverTexels, so atlases and lightmaps must be
// indexed like world.objects and each lightmap laid out as its atlas. Emissive objects, and
// objects where no texel has enough neighbours, keep 0.
std::vector<float> texelNoise(const BakeScene& world, const SceneTriangles& scene, const std::vector<Atlas>& atlases,
                              const std::vector<Picture>& lightmaps) {
    std::vector<float> noise(world.objects.size(), 0.0f);
    for (size_t o = 0; o < world.objects.size(); ++o) {
        if (world.objects[o].emissive) continue;
        const Atlas& atlas = atlases[o];
        const std::vector<TexelSample> samples = coverTexels(world, scene, static_cast<int>(o), atlas);
        // Uncovered texels hold -1, which matches no sample's patch, so gutter colours stay out of
        // the medians.
        std::vector<int> patchOf(static_cast<size_t>(atlas.width) * atlas.height, -1);
        for (const TexelSample& s : samples) patchOf[s.texel] = s.patch;
        double sum = 0.0;
        long long count = 0;
        for (const TexelSample& s : samples) {
            const int x = s.texel % atlas.width, y = s.texel / atlas.width;
            // At most nine neighbours: fixed arrays, not a vector per texel.
            std::array<std::array<int, 9>, 3> values;
            int found = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= atlas.width || yy >= atlas.height) continue;
                    // Charts side by side in the atlas may lie far apart on the surface, so only
                    // texels of the same patch count. The texel itself passes, so found is at
                    // least 1 afterwards.
                    if (patchOf[static_cast<size_t>(yy) * atlas.width + xx] != s.patch) continue;
                    const uint8_t* p = lightmaps[o].at(xx, yy);
                    for (int c = 0; c < 3; ++c) values[c][found] = p[c];
                    ++found;
                }
            if (found < 3) continue;  // a sliver: no neighbourhood to speak of
            const uint8_t* p = lightmaps[o].at(x, y);
            for (int c = 0; c < 3; ++c) {
                int* v = values[c].data();
                // This reorders the scratch values, which is why the texel's own level is read
                // again from the lightmap. An even count takes the upper middle: 10, 12, 20, 30
                // gives 20.
                std::nth_element(v, v + found / 2, v + found);
                sum += std::abs(p[c] - v[found / 2]);
            }
            count += 3;
        }
        noise[o] = count > 0 ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
    }
    return noise;
}

// Both bakes scatter about the same light, so their difference has twice the variance of one;
// halving the mean square before the root gives the spread of a single bake. Levels of 100 and 104
// throughout give sqrt(0.5 * 16), about 2.8.
std::vector<float> texelGrain(const BakeScene& world, const SceneTriangles& scene, const std::vector<Atlas>& atlases,
                              const std::vector<Picture>& a, const std::vector<Picture>& b) {
    std::vector<float> grain(world.objects.size(), 0.0f);
    for (size_t o = 0; o < world.objects.size(); ++o) {
        if (world.objects[o].emissive) continue;
        double sum = 0.0;
        long long count = 0;
        for (const TexelSample& s : coverTexels(world, scene, static_cast<int>(o), atlases[o])) {
            const int x = s.texel % atlases[o].width, y = s.texel / atlases[o].width;
            const uint8_t *p = a[o].at(x, y), *q = b[o].at(x, y);
            // The bytes promote to int before subtracting, so a negative difference does not wrap.
            for (int c = 0; c < 3; ++c) sum += (p[c] - q[c]) * (p[c] - q[c]);
            count += 3;
        }
        grain[o] = count > 0 ? static_cast<float>(std::sqrt(0.5 * sum / static_cast<double>(count))) : 0.0f;
    }
    return grain;
}

}  // namespace lightbake
