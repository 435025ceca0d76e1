// The scene flattened into one triangle list with what the baker and the
// preview need per corner (lightmap texels, base texture coordinates,
// normals), and the BVH over it.
#pragma once

#include <array>
#include <vector>

#include "bvh.h"
#include "bake_scene.h"

namespace lightbake {

struct SceneTriangles {
    std::vector<TriangleCorners> corners;
    std::vector<int> object;
    std::vector<int> patch;
    std::vector<std::array<V2, 3>> lm;  // lightmap texels
    std::vector<std::array<V2, 3>> uv;  // base texture coordinates
    std::vector<std::array<Vec3, 3>> normal;
    std::vector<Vec3> faceNormal;
    Bvh bvh;

    // Barycentric interpolation of a corner attribute at a hit.
    template <typename T>
    static T at(const std::array<T, 3>& c, float u, float v) {
        return c[0] * (1.0f - u - v) + c[1] * u + c[2] * v;
    }
};

// Emissive and non-occluding objects are in the list (the preview sees
// them) but marked so that the baker's rays pass through them.
SceneTriangles flattenScene(const BakeScene& world);

}  // namespace lightbake
