// The ray tracer over a scene's triangles for the baker's and the preview's
// rays: Embree 3 by default, or the project's own bounding volume hierarchy
// (binned surface-area splits), kept to check Embree against and to measure
// the two on the same rays.
//
// Built once; queries are read-only and may run from many threads at once.
// Embree's hierarchy is built on one thread, so the same triangles give the
// same tree, and each ray the same hit, whatever the bake's thread count. Triangles are two-sided for hits (the hit
// says which side was struck). Triangles marked as not occluding are seen by
// closest-hit queries that ask for them and are passed through otherwise.
// Cost: about log2(n) node visits per ray for a room of a few thousand
// triangles. On the shipped room, one thread: Embree 9.1 million closest hits
// a second against the own tree's 4.2, and 13.6 million shadow rays against 4.7.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vecmath.h"

namespace lightbake {

struct TriangleCorners {
    Vec3 a, b, c;
    bool occluder = true;
};

struct RayHit {
    float t = 0.0f;
    int triangle = -1;         // index in the list given to build()
    float u = 0.0f, v = 0.0f;  // barycentric weights of corners b and c
    bool backFace = false;     // struck from the side its normal points away from
};

enum class Tracer { embree, own };

class EmbreeScene;

class Bvh {
public:
    void build(const std::vector<TriangleCorners>& tris, Tracer tracer = Tracer::embree);
    Tracer tracer() const { return embree_ ? Tracer::embree : Tracer::own; }
    // Nearest hit with t in (0, tMax); includeAll also sees non-occluders.
    bool closestHit(Vec3 origin, Vec3 dir, float tMax, RayHit& hit, bool includeAll = false) const;
    // Any occluding triangle with t in (0, tMax).
    bool occluded(Vec3 origin, Vec3 dir, float tMax) const;

private:
    struct Node {
        Vec3 mn, mx;
        int first = 0;  // leaf: first triangle; inner: left child (right = left + 1)
        int count = 0;  // > 0: leaf
    };
    struct Tri {
        Vec3 a, e1, e2;
        int index;
        bool occluder;
    };
    template <bool AnyHit>
    bool traverse(Vec3 origin, Vec3 dir, float tMax, RayHit* hit, bool includeAll) const;
    void split(int node, int begin, int end, std::vector<Vec3>& centroids, std::vector<Vec3>& mins,
               std::vector<Vec3>& maxs);

    std::vector<Node> nodes_;
    std::vector<Tri> tris_;
    std::shared_ptr<const EmbreeScene> embree_;  // set: every query goes to Embree
};

}  // namespace lightbake
