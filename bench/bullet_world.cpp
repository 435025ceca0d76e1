/*
 * Turns a model into a Bullet collision world in steps that must run in order: fillMesh collects
 * vertices and indices, buildBullet wraps them in a triangle shape, and makeWorld puts that shape
 * into the world that sweepOnce queries. The steps share one BulletWorld, which owns both the raw
 * arrays and the Bullet objects pointing at them.
 */
#include "bullet_world.h"

#include "model/model.h"

namespace bench {

void fillMesh(const Model& model, BulletWorld& w) {
    for (const GeomObject& o : model.objects) {
        const Mesh& m = o.mesh;
        if (!m.vertices || !m.faces) continue;
        // Face indices count from their own object's first vertex, so they are shifted: after an
        // object with 4 vertices, positions holds 12 floats, base is 4, and face 0 1 2 becomes 4 5
        // 6.
        const int base = static_cast<int>(w.positions.size() / 3);
        for (int32_t i = 0; i < m.vertexCount; ++i) {
            w.positions.push_back(m.vertices[i].x);
            w.positions.push_back(m.vertices[i].y);
            w.positions.push_back(m.vertices[i].z);
        }
        for (int32_t j = 0; j < m.faceCount; ++j) {
            w.indices.push_back(base + m.faces[j].a);
            w.indices.push_back(base + m.faces[j].b);
            w.indices.push_back(base + m.faces[j].c);
        }
    }
}

// Bullet keeps the pointers handed over here instead of copying the data, so positions and indices
// must not grow afterwards.
void buildBullet(BulletWorld& w) {
    w.mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(w.indices.size() / 3), w.indices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(w.positions.size() / 3), w.positions.data(), 3 * static_cast<int>(sizeof(float)));
    w.shape = std::make_unique<btBvhTriangleMeshShape>(w.mesh.get(), true);
}

void makeWorld(BulletWorld& w) {
    w.configuration = std::make_unique<btDefaultCollisionConfiguration>();
    w.dispatcher = std::make_unique<btCollisionDispatcher>(w.configuration.get());
    w.broadphase = std::make_unique<btDbvtBroadphase>();
    w.world = std::make_unique<btCollisionWorld>(w.dispatcher.get(), w.broadphase.get(), w.configuration.get());
    w.object = std::make_unique<btCollisionObject>();
    w.object->setCollisionShape(w.shape.get());
    w.world->addCollisionObject(w.object.get());
    w.world->updateAabbs();
}

bool sweepOnce(BulletWorld& w, const btSphereShape& sphere, const btVector3& from, const btVector3& to) {
    btTransform a, b;
    // btTransform's default constructor leaves the rotation uninitialised, and setOrigin sets the
    // position alone.
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    btCollisionWorld::ClosestConvexResultCallback result(from, to);
    w.world->convexSweepTest(&sphere, a, b, result);
    return result.hasHit();
}

}  // namespace bench
