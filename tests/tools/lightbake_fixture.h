// Lightmaps baked in the tests, kept with what it takes to find a texel
// again: the atlases, the flattened scene and the maps, and the texel that
// lies nearest a point.
#pragma once

#include <cstdint>
#include <vector>

#include "baker.h"
#include "charts.h"
#include "scene_triangles.h"

namespace lightbake {

struct Baked {
    std::vector<Atlas> atlases;
    SceneTriangles scene;
    std::vector<Picture> maps;
};

// Charts packed, the scene flattened and every object's lightmap baked.
inline Baked bakeWorld(BakeScene& world, const std::vector<Vec3>& albedo, const BakeSettings& settings,
                       const std::vector<AlbedoPicture>& pictures = {}) {
    Baked out;
    out.atlases = packCharts(world).atlases;
    out.scene = flattenScene(world);
    out.maps = bakeLightmaps(world, out.scene, out.atlases, albedo, settings, pictures);
    return out;
}

// The red, green and blue bytes of the object's texel whose surface point
// lies nearest to p, among the texels of the patch (any patch: -1); null
// when there are none.
inline const uint8_t* texelNear(const BakeScene& world, const Baked& b, int object, Vec3 p, int patch = -1) {
    float best = 1e9f;
    const uint8_t* nearest = nullptr;
    const Atlas& atlas = b.atlases[object];
    for (const TexelSample& s : coverTexels(world, b.scene, object, atlas)) {
        if (patch >= 0 && s.patch != patch) continue;
        const float d = length(s.pos - p);
        if (d >= best) continue;
        best = d;
        nearest = b.maps[object].at(s.texel % atlas.width, s.texel / atlas.width);
    }
    return nearest;
}

}  // namespace lightbake
