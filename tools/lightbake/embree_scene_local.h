// The Bvh's Embree side: two Embree scenes over the same triangles, one of
// the occluders (shadow rays and the baker's closest hits) and one of all
// of them (closest hits that also see the rays' pass-through triangles).
#pragma once

#include <embree3/rtcore.h>

#include <vector>

#include "bvh.h"

namespace lightbake {

class EmbreeScene {
public:
    explicit EmbreeScene(const std::vector<TriangleCorners>& tris);
    ~EmbreeScene();
    EmbreeScene(const EmbreeScene&) = delete;
    EmbreeScene& operator=(const EmbreeScene&) = delete;

    bool closestHit(Vec3 origin, Vec3 dir, float tMax, RayHit& hit, bool includeAll) const;
    bool occluded(Vec3 origin, Vec3 dir, float tMax) const;

private:
    RTCScene occluders_ = nullptr, all_ = nullptr;
    // Per scene, the index in the built list of each of its triangles, and
    // every triangle's normal by that index (for the side a ray strikes).
    std::vector<int> occluderIndex_, allIndex_;
    std::vector<Vec3> normal_;
};

}  // namespace lightbake
