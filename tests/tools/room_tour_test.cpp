// A walk over the shipped room with the program's own collision: the
// features are there to be used, and used the way the room means them. The
// frame below follows the viewer's update (walking at 5 m/s or 1 m/s with
// Shift, gravity, jumping with the walking speed carried, no steering in the
// air, the sweep and the ground test, the grace frame after an edge with its
// swept held height) at a fixed 60 frames per second.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layout.h"
#include "model/model.h"
#include "physics/collision.h"
#include "math/vector.h"
#include "scene/viewer_collision.h"
#include "scene/viewer_motion.h"

namespace {

using namespace roomgen::layout;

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
    const bool hall = p.x > kHallX0 && p.x < kHallX1 && p.y > 0 && p.y < kHallHeight && p.z > kHallZ0 && p.z < kHallZ1;
    const bool side = p.x > kHallX1 && p.x < kSideX1 && p.y > 0 && p.y < kSideHeight && p.z > kSideZ0 && p.z < kSideZ1;
    return hall || side;
}

TEST(RoomTour, EveryFeatureWorksAsMeant) {
    Model model;
    ASSERT_EQ(model.loadWithoutTextures("data/027model/room.ase", 1, 0.1f, 1), 1) << model.lastError;
    struct Case {
        const char* name;
        Vec3 start, walk;  // walk: metres per second
        float seconds;
        int jumpFrame;  // -1: no jump
        // Where the viewer's centre must end: a box, and standing or not.
        float x0, x1, y0, y1, z0, z1;
    };
    const float eye = kEyeHeight, stairX = 0.5f * (kStairX0 + kStairX1), gallery = kGalleryHeight + eye;
    const float platform = kPlatformHeight + eye, rampX = 0.5f * (kPlatformX0 + kHallX1);
    const float onBlock = kBlockHeight + eye, blockZ = 0.5f * (kBlockZ0 + kBlockZ1);
    // A run at the block, jumping on the sixth frame, from this far in front
    // of its coping (4 cm proud of its face) to the viewer's centre.
    constexpr int kTakeOff = 5;
    auto runUp = [&](float distance) { return Vec3{kBlockX1 + 0.04f + distance + kTakeOff * kDt * 5.0f, eye, blockZ}; };
    const float doorZ = 0.5f * (kDoorZ0 + kDoorZ1);
    const Case cases[] = {
        {"stands at the start", {0, eye, 0}, {0, 0, 0}, 2, -1, -0.01f, 0.01f, eye - 0.01f, eye + 0.01f, -0.01f, 0.01f},
        {"walks up the stairs",
         {stairX, eye, kStairFootZ + 1.4f},
         {0, 0, -1},
         8,
         -1,
         kStairX0,
         kStairX1,
         gallery - 0.05f,
         gallery + 0.05f,
         kHallZ0,
         kGalleryFront},
        {"runs up the stairs",
         {stairX, eye, kStairFootZ + 1.4f},
         {0, 0, -5},
         3,
         -1,
         kStairX0,
         kStairX1,
         gallery - 0.05f,
         gallery + 0.05f,
         kHallZ0,
         kGalleryFront},
        {"walks up the 30 degree ramp",
         {rampX, eye, kRamp30FootZ + 2},
         {0, 0, -1},
         5,
         -1,
         kPlatformX0,
         kHallX1,
         platform - 0.05f,
         platform + 0.05f,
         kPlatformZ0,
         kPlatformZ1},
        {"walks up the 45 degree ramp",
         {rampX, eye, kRamp45FootZ - 1.2f},
         {0, 0, 1},
         4,
         -1,
         kPlatformX0,
         kHallX1,
         platform - 0.05f,
         platform + 0.05f,
         kPlatformZ0,
         kPlatformZ1},
        {"slides off the 70 degree slab",
         {kHallX1 - 0.6f, kSlabTop + 0.3f, 0.5f * (kSlabZ0 + kSlabZ1)},
         {0, 0, 0},
         4,
         -1,
         kHallX1 - 3,
         kSlabFootX - 0.3f,
         eye - 0.01f,
         eye + 0.01f,
         kSlabZ0,
         kSlabZ1},
        {"jumps onto the block at walking speed from 1.2 m",
         runUp(1.2f),
         {-5, 0, 0},
         2.5f,
         kTakeOff,
         kBlockX0,
         kBlockX1,
         onBlock - 0.05f,
         onBlock + 0.05f,
         kBlockZ0,
         kBlockZ1},
        {"jumps onto the block at walking speed from 2 m",
         runUp(2.0f),
         {-5, 0, 0},
         2.5f,
         kTakeOff,
         kBlockX0,
         kBlockX1,
         onBlock - 0.05f,
         onBlock + 0.05f,
         kBlockZ0,
         kBlockZ1},
        {"jumps onto the block at walking speed from 3 m",
         runUp(3.0f),
         {-5, 0, 0},
         2.5f,
         kTakeOff,
         kBlockX0,
         kBlockX1,
         onBlock - 0.05f,
         onBlock + 0.05f,
         kBlockZ0,
         kBlockZ1},
        {"jumps onto the block at walking speed from 4 m",
         runUp(4.0f),
         {-5, 0, 0},
         2.5f,
         kTakeOff,
         kBlockX0,
         kBlockX1,
         onBlock - 0.05f,
         onBlock + 0.05f,
         kBlockZ0,
         kBlockZ1},
        {"walks off the gallery and lands",
         {0, gallery, -16},
         {0, 0, 1},
         4,
         -1,
         -kGalleryOpenX,
         kGalleryOpenX,
         eye - 0.01f,
         eye + 0.01f,
         kGalleryFront,
         -10},
        {"is caught in the wedge corner",
         {kSideX1 - kRadius, eye, 5},
         {0, 0, -5},
         2,
         -1,
         13.5f,
         13.9f,
         eye - 0.01f,
         eye + 0.01f,
         2.7f,
         3.1f},
        {"goes through the doorway",
         {6.5f, eye, doorZ},
         {5, 0, 0},
         1,
         -1,
         kSideX0,
         kSideX1,
         eye - 0.01f,
         eye + 0.01f,
         kDoorZ0,
         kDoorZ1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Viewer v;
        v.pos = c.start;
        const int frames = static_cast<int>(c.seconds / kDt);
        for (int i = 0; i < frames; ++i) {
            v.frame(model, c.walk, i == c.jumpFrame);
            ASSERT_TRUE(insideTheRooms(v.pos))
                << "left the rooms at frame " << i << ": (" << v.pos.x << ", " << v.pos.y << ", " << v.pos.z << ")";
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
