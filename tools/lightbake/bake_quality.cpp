// What a bake's lightmaps say about how it went: the spread of their
// levels, clipped and black texels, and lamps shut inside geometry.
#include <algorithm>
#include <cmath>

#include "baker.h"
#include "random.h"

namespace lightbake {

namespace {

// Rays a lamp sends out to see whether it is shut in, how far they look
// (metres: a fixture, not the room's far wall) and the share of them that
// must meet back faces for the lamp to count as inside. Not all of them: a
// solid standing on the floor shares its bottom with the floor, and rays
// through that face meet the floor's front as often as the solid's back.
constexpr int kEnclosureRays = 64;
constexpr float kEnclosureReach = 1.0f;
constexpr float kEnclosedShare = 0.75f;

// The brightest channel of a texel: what clips first.
int levelOf(const uint8_t* p) { return std::max({p[0], p[1], p[2]}); }

}  // namespace

std::vector<LevelStats> levelStats(const BakeScene& world, const SceneTriangles& scene,
                                   const std::vector<Atlas>& atlases, const std::vector<Picture>& lightmaps) {
    std::vector<LevelStats> stats(world.objects.size());
    for (size_t o = 0; o < world.objects.size(); ++o) {
        if (world.objects[o].emissive) continue;
        long long histogram[256] = {};
        long long count = 0;
        for (const TexelSample& s : coverTexels(world, scene, static_cast<int>(o), atlases[o])) {
            ++histogram[levelOf(lightmaps[o].at(s.texel % atlases[o].width, s.texel / atlases[o].width))];
            ++count;
        }
        if (count == 0) continue;
        LevelStats& st = stats[o];
        st.texels = count;
        st.clipped = static_cast<float>(histogram[255]) / static_cast<float>(count);
        st.black = static_cast<float>(histogram[0]) / static_cast<float>(count);
        auto percentile = [&](double share) {
            long long seen = 0;
            for (int l = 0; l < 256; ++l) {
                seen += histogram[l];
                if (static_cast<double>(seen) >= share * static_cast<double>(count)) return l;
            }
            return 255;
        };
        st.p1 = percentile(0.01);
        st.p99 = percentile(0.99);
    }
    return stats;
}

std::vector<int> enclosedLamps(const BakeScene& world, const SceneTriangles& scene) {
    std::vector<int> inside;
    for (size_t i = 0; i < world.lamps.size(); ++i) {
        const SphereLight& lamp = world.lamps[i];
        Rng rng(hash3(static_cast<uint32_t>(i), 0x1a3b5u, 7u));
        int back = 0;
        for (int k = 0; k < kEnclosureRays; ++k) {
            // Uniform over the sphere of directions.
            const float z = 1.0f - 2.0f * rng.uniform(), phi = 2.0f * kPi * rng.uniform();
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            const Vec3 dir{r * std::cos(phi), r * std::sin(phi), z};
            RayHit hit;
            if (scene.bvh.closestHit(lamp.centre, dir, kEnclosureReach, hit) && hit.backFace) ++back;
        }
        if (static_cast<float>(back) >= kEnclosedShare * kEnclosureRays) inside.push_back(static_cast<int>(i));
    }
    return inside;
}

}  // namespace lightbake
