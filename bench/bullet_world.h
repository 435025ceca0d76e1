// Bullet's side of the collision benchmarks: every face of a model as one
// btBvhTriangleMeshShape in a collision world, swept by spheres with
// convexSweepTest.
#pragma once

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

class Model;

namespace bench {

struct BulletWorld {
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btCollisionWorld> world;
    std::unique_ptr<btCollisionObject> object;
    std::vector<float> positions;
    std::vector<int> indices;
};

// Every face of every object, in world positions, as one indexed mesh.
void fillMesh(const Model& model, BulletWorld& w);
// The hierarchy over the mesh (what building costs).
void buildBullet(BulletWorld& w);
// The world holding the mesh, ready for sweeps.
void makeWorld(BulletWorld& w);

// One closest-hit sweep of a sphere from `from` to `to`; true on a hit.
bool sweepOnce(BulletWorld& w, const btSphereShape& sphere, const btVector3& from, const btVector3& to);

}  // namespace bench
