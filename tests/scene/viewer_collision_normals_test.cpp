// The frame's fast collision route against the plain one where faces carry
// unit normals that do not lie along their corners' own (a scene may give
// any): their contacts can lie well off the triangle's plane, beyond the box
// a face in its own plane gets. The room is dense enough that each pass
// walks the index rather than a gathered list. Both routes gather through
// the same index here; physics/frame_collision_test.cpp holds the fast route
// to the linear gathering where such a contact lies far above the face.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dense_room.h"
#include "model/model.h"
#include "physics/frame_collision.h"
#include "scene/viewer_collision.h"

namespace {

// Every `every`-th face with a normal turned `degrees` off its own about a
// level axis (still unit).
int tiltNormals(Model& model, int every, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    int tilted = 0, k = 0;
    for (GeomObject& o : model.objects) {
        Mesh& m = o.mesh;
        if (!m.faceNormals) continue;
        for (int f = 0; f < m.faceCount; ++f) {
            if (++k % every) continue;
            const Vec3 n = m.faceNormals[f];
            // Turned about x: (x, y cos a - z sin a, y sin a + z cos a).
            Vec3 t(n.x, n.y * std::cos(a) - n.z * std::sin(a), n.y * std::sin(a) + n.z * std::cos(a));
            const float len = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
            m.faceNormals[f] = Vec3(t.x / len, t.y / len, t.z / len);
            ++tilted;
        }
    }
    return tilted;
}

struct Outcome {
    Vec3 position;
    PhysicsState state;
};

Outcome run(Model& model, CollisionIndex& index, FrameCollision* fast, const denseroom::Frame& f, bool gravity) {
    ViewerCollision settings;
    settings.radius = f.radius;
    settings.gravitation = gravity;
    std::vector<CollisionTriangle> candidates;
    Outcome out{f.destination, PhysicsState()};
    out.state.onGround = f.onGround;
    out.state.jumping = f.jumping;
    collideViewer(settings, model, index, candidates, out.state, out.position, f.start, fast);
    return out;
}

TEST(ViewerCollisionOddNormals, FastRouteMovesAsThePlainOneWithNormalsOffTheirCorners) {
    for (const float degrees : {35.0f, 80.0f}) {
        SCOPED_TRACE(degrees);
        Model model;
        denseroom::Layout layout;
        denseroom::RoomPlan plan;
        plan.triangles = 4000;
        plan.density = 500;
        denseroom::buildRoom(model, plan, layout);
        ASSERT_GT(tiltNormals(model, 7, degrees), 100);
        CollisionIndex index(model);
        ASSERT_GT(index.indexedFaces(), 0u);
        FrameCollision fast;
        int moved = 0;
        for (int kind = 0; kind < 2; ++kind) {
            const auto frames = kind == 0 ? denseroom::walkingFrames(model, index, layout, 1500, 41)
                                          : denseroom::hoveringFrames(model, index, layout, 1500, 43);
            for (size_t i = 0; i < frames.size(); ++i) {
                const bool gravity = i % 7 != 3;
                const Outcome plain = run(model, index, nullptr, frames[i], gravity);
                const Outcome quick = run(model, index, &fast, frames[i], gravity);
                moved += std::memcmp(&plain.position, &frames[i].destination, sizeof(Vec3)) != 0;
                ASSERT_EQ(std::memcmp(&plain.position, &quick.position, sizeof(Vec3)), 0)
                    << (kind ? "hovering" : "walking") << " frame " << i;
                ASSERT_EQ(plain.state.onGround, quick.state.onGround) << "frame " << i;
            }
        }
        EXPECT_GT(moved, 100) << "the faces do stop the viewer";
    }
}

}  // namespace
