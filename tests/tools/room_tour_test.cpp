// A walk over the shipped room with the program's own collision: the
// features are there to be used, and used the way the room means them. The
// frame below follows the viewer's update (walking at 5 m/s or 1 m/s with
// Shift, gravity, jumping with the walking speed carried, no steering in the
// air, the sweep and the ground test, the grace frame after an edge with its
// swept held height) at a fixed 60 frames per second.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/model.h"
#include "physics/collision.h"
#include "math/vector.h"
#include "scene/viewer_collision.h"
#include "scene/viewer_motion.h"

namespace {

constexpr float kRadius = 0.5f;
constexpr float kGravity = 9.81f;
constexpr float kJumpHeight = 1.5f;
constexpr float kDt = 1.0f / 60.0f;

// The viewer's vertical motion and its collision are the program's own
// (scene/viewer_motion.h, scene/viewer_collision.h).
struct Viewer {
    Vec3 pos;
    PhysicsState state;  // as at start-up: neither standing nor jumping
    CollisionIndex index;
    std::vector<CollisionTriangle> near;

    bool onGround() const { return state.onGround != 0; }

    void frame(Model& model, Vec3 walk, bool jump) {
        const Vec3 p0 = pos;
        pos = add(p0, scale(kDt, walk));
        JumpSettings settings;  // no steering and no jumping in the air
        settings.gravity = kGravity;
        settings.jumpHeight = kJumpHeight;
        applyGravityAndJump(state, pos, p0, settings, kDt, 1.0f / kDt, jump);
        ViewerCollision collision;
        collision.radius = kRadius;
        collideViewer(collision, model, index, near, state, pos, p0);
    }
};

bool insideTheRooms(Vec3 p) {
    const bool hall = p.x > -8 && p.x < 8 && p.y > 0 && p.y < 5 && p.z > -18 && p.z < 6;
    const bool side = p.x > 8 && p.x < 14.2f && p.y > 0 && p.y < 3 && p.z > -1.5f && p.z < 6;
    return hall || side;
}

TEST(RoomTour, EveryFeatureWorksAsMeant) {
    Model model;
    ASSERT_EQ(model.loadWithoutTextures("data/027model/room.ase", 1, 0.1f, 1), 1) << model.lastError;
    struct Case {
        const char* name;
        Vec3 start, walk;  // walk: metres per second
        float seconds;
        int jumpFrame;     // -1: no jump
        // Where the viewer's centre must end: a box, and standing or not.
        float x0, x1, y0, y1, z0, z1;
    };
    const Case cases[] = {
        {"stands at the start", {0, 0.5f, 0}, {0, 0, 0}, 2, -1, -0.01f, 0.01f, 0.49f, 0.51f, -0.01f, 0.01f},
        {"walks up the stairs", {-7.2f, 0.5f, -9.5f}, {0, 0, -1}, 8, -1, -8, -6.4f, 2.85f, 2.95f, -18, -14.5f},
        {"runs up the stairs", {-7.2f, 0.5f, -9.5f}, {0, 0, -5}, 3, -1, -8, -6.4f, 2.85f, 2.95f, -18, -14.5f},
        {"walks up the 30 degree ramp", {6.75f, 0.5f, -1}, {0, 0, -1}, 5, -1, 5.5f, 8, 1.65f, 1.75f, -9, -5},
        {"walks up the 45 degree ramp", {6.75f, 0.5f, -11}, {0, 0, 1}, 4, -1, 5.5f, 8, 1.65f, 1.75f, -9, -5},
        {"slides off the 70 degree slab", {7.3f, 3.2f, -12.5f}, {0, 0, 0}, 4, -1, 5, 7.2f, 0.49f, 0.51f, -13.5f, -11.5f},
        {"jumps onto the block", {-1.65f, 0.5f, -5.9f}, {0, 0, -1}, 2, 2, -2.4f, -0.9f, 1.65f, 1.75f, -8, -6.5f},
        {"walks off the gallery and lands", {0, 2.9f, -16}, {0, 0, 1}, 4, -1, -1.5f, 1.5f, 0.49f, 0.51f, -14.5f, -10},
        {"is caught in the wedge corner", {13.7f, 0.5f, 5}, {0, 0, -5}, 2, -1, 13.5f, 13.9f, 0.49f, 0.51f, 2.7f, 3.1f},
        {"goes through the doorway", {6.5f, 0.5f, 3.25f}, {5, 0, 0}, 1, -1, 8.2f, 14.2f, 0.49f, 0.51f, 2.5f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Viewer v;
        v.pos = c.start;
        const int frames = static_cast<int>(c.seconds / kDt);
        for (int i = 0; i < frames; ++i) {
            v.frame(model, c.walk, i == c.jumpFrame);
            ASSERT_TRUE(insideTheRooms(v.pos)) << "left the rooms at frame " << i << ": (" << v.pos.x
                                               << ", " << v.pos.y << ", " << v.pos.z << ")";
        }
        EXPECT_TRUE(v.onGround());
        EXPECT_GE(v.pos.x, c.x0);
        EXPECT_LE(v.pos.x, c.x1);
        EXPECT_GE(v.pos.y, c.y0);
        EXPECT_LE(v.pos.y, c.y1);
        EXPECT_GE(v.pos.z, c.z0);
        EXPECT_LE(v.pos.z, c.z1);
    }
}

}  // namespace
