// The reflectance of each texel from its object's base picture: what the
// bounces carry off a patterned surface, texel by texel.
#include <algorithm>
#include <cmath>

#include "bake_maps_local.h"

namespace lightbake {

namespace {

// Points of a texel's footprint averaged, a side: a texel of the lightmap
// spans many pixels of a base picture, and the bounce light is smoothed
// over tens of centimetres after, so a few points a side show the colour.
constexpr int kFootprintSide = 4;

// The picture's pixel at base coordinates (u, v), repeating.
Vec3 pixelAt(const AlbedoPicture& p, V2 uv) {
    const float fx = uv.x - std::floor(uv.x), fy = uv.y - std::floor(uv.y);
    const int x = std::min(p.width - 1, static_cast<int>(fx * static_cast<float>(p.width)));
    const int y = std::min(p.height - 1, static_cast<int>(fy * static_cast<float>(p.height)));
    return p.rgb[static_cast<size_t>(y) * p.width + x];
}

}  // namespace

std::vector<Vec3> texelAlbedo(const SceneTriangles& scene, const std::vector<TexelSample>& samples,
                              const AlbedoPicture& picture) {
    std::vector<Vec3> out(samples.size(), Vec3{0, 0, 0});
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() < static_cast<size_t>(picture.width) * picture.height)
        return out;
    for (size_t i = 0; i < samples.size(); ++i) {
        const TexelSample& s = samples[i];
        if (s.triangle < 0) continue;
        const auto& uv = scene.uv[s.triangle];
        Vec3 sum{0, 0, 0};
        for (int a = 0; a < kFootprintSide; ++a)
            for (int b = 0; b < kFootprintSide; ++b) {
                const float dx = (static_cast<float>(a) + 0.5f) / kFootprintSide - 0.5f;
                const float dy = (static_cast<float>(b) + 0.5f) / kFootprintSide - 0.5f;
                // Barycentric weights at the offset, held on the triangle.
                float u = s.bary.x + s.baryPerX.x * dx + s.baryPerY.x * dy;
                float v = s.bary.y + s.baryPerX.y * dx + s.baryPerY.y * dy;
                u = std::max(0.0f, u);
                v = std::max(0.0f, v);
                if (u + v > 1.0f) {
                    const float k = 1.0f / (u + v);
                    u *= k;
                    v *= k;
                }
                sum += pixelAt(picture, SceneTriangles::at(uv, u, v));
            }
        out[i] = sum * (1.0f / static_cast<float>(kFootprintSide * kFootprintSide));
    }
    return out;
}

}  // namespace lightbake
