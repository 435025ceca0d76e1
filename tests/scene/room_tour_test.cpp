// A tour of the shipped room (data/027model/room.ase) with scripted keys:
// what the physics lets the viewer do with each feature built for it.
// Feature positions are the room generator's layout (world metres).
#include <cmath>
#include <cstdio>

#include "base/globals.h"
#include "camera/camera.h"
#include "layout.h"
#include "platform/virtual_keys.h"
#include "scene_harness.h"

namespace {

using namespace roomgen::layout;

constexpr float kPi = 3.14159265f;
// Yaw that turns the start view (along -z) to face each way; positive turns left.
constexpr float kFaceMinusZ = 0.0f, kFacePlusZ = kPi, kFacePlusX = -kPi / 2, kFaceMinusX = kPi / 2;

constexpr float kRadius = 0.5f;  // the viewer sphere at its default size

// The hall and the side room behind the doorway in the right wall.
struct Box {
    float x0, x1, y0, y1, z0, z1;
    bool contains(const Vec3& p) const {
        return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1 && p.z >= z0 && p.z <= z1;
    }
};
const Box kHall{kHallX0, kHallX1, 0.0f, kHallHeight, kHallZ0, kHallZ1};
const Box kSideRoom{kHallX1, kSideX1, 0.0f, kSideHeight, kSideZ0, kSideZ1};
const float kStairX = 0.5f * (kStairX0 + kStairX1), kRampX = 0.5f * (kPlatformX0 + kHallX1);

class RoomTour : public SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        if (IsSkipped()) return;
        FILE* f = std::fopen("data/027model/room.ase", "rb");
        if (!f) GTEST_SKIP() << "the shipped room is not there";
        std::fclose(f);
        ASSERT_TRUE(startShippedRoom());
        // The tour is about movement: frames draw nothing, which keeps them cheap.
        scene_->baseTexture = 0;
        scene_->lightmap = 0;
        hideMenu();
    }

    // Puts the viewer at p facing the given way, at rest.
    void place(const Vec3& p, float yaw) {
        Camera& c = *scene_->camera;
        c.reset();
        c.turn(0.0f, yaw);
        c.position = p;
        c.previousPosition = p;
        physicsState = PhysicsState{};
    }

    // Runs frames for the given seconds with the keys held; checks the
    // viewer stays inside the room; returns the highest centre seen.
    float hold(float seconds, std::initializer_list<int> held) {
        float highest = position().y;
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            for (int k : held) keys[k] = 1;
            frame();
            highest = std::fmax(highest, position().y);
            const Vec3& p = position();
            EXPECT_TRUE(kHall.contains(p) || kSideRoom.contains(p))
                << "left the room at (" << p.x << ", " << p.y << ", " << p.z << ")";
            if (::testing::Test::HasFailure()) break;
        }
        for (int k : held) keys[k] = 0;
        return highest;
    }
    void settle() { hold(1.0f, {}); }
};

TEST_F(RoomTour, StandsAtTheStart) {
    settle();
    EXPECT_NEAR(position().y, kEyeHeight, 1e-3f);
    EXPECT_EQ(physicsState.onGround, 1);
}

TEST_F(RoomTour, WalksUpTheStairsOntoTheGallery) {
    place(Vec3(kStairX, kEyeHeight, kStairFootZ + 1.4f), kFaceMinusZ);  // before the foot of the stairs
    hold(2.5f, {vk::letter('W')});
    settle();
    EXPECT_LT(position().z, kGalleryFront) << "past the gallery's front";
    EXPECT_NEAR(position().y, kGalleryHeight + kRadius, 0.02f);
    EXPECT_EQ(physicsState.onGround, 1);
}

TEST_F(RoomTour, WalksUpBothRampsOntoThePlatform) {
    const struct {
        const char* ramp;
        Vec3 start;
        float yaw;
    } ramps[] = {
        {"30 degrees, rising towards -z", Vec3(kRampX, kEyeHeight, kRamp30FootZ + 2.0f), kFaceMinusZ},
        {"45 degrees, rising towards +z", Vec3(kRampX, kEyeHeight, kRamp45FootZ - 1.2f), kFacePlusZ},
    };
    for (const auto& r : ramps) {
        SCOPED_TRACE(r.ramp);
        place(r.start, r.yaw);
        for (int i = 0; i < 300 && !(position().z < kPlatformZ1 - 0.5f && position().z > kPlatformZ0 + 0.5f); ++i)
            hold(dt, {vk::letter('W')});
        settle();
        EXPECT_NEAR(position().y, kPlatformHeight + kRadius, 0.02f) << "on the platform";
        EXPECT_EQ(physicsState.onGround, 1);
    }
}

TEST_F(RoomTour, CannotStandOnTheSteepSlab) {
    const float slabZ = 0.5f * (kSlabZ0 + kSlabZ1);
    // Walking into the 70 degree slab does not climb it.
    place(Vec3(kSlabFootX - 2.0f, kEyeHeight, slabZ), kFacePlusX);
    const float highest = hold(2.0f, {vk::letter('W')});
    EXPECT_LT(highest, kEyeHeight + 0.3f);
    // Dropped onto it, the viewer slides off to the floor.
    place(Vec3(kHallX1 - 0.6f, kSlabTop + 0.3f, slabZ), kFacePlusX);
    hold(3.0f, {});
    EXPECT_NEAR(position().y, kEyeHeight, 0.02f);
    EXPECT_LT(position().x, kSlabFootX - 0.3f);
    EXPECT_EQ(physicsState.onGround, 1);
}

// A player runs at the block and jumps: at full walking speed the jump
// carries over 5 m, so the block stands against a wall that ends the flight.
TEST_F(RoomTour, JumpsOntoTheBlockAtWalkingSpeed) {
    const float face = kBlockX1 + 0.04f, blockZ = 0.5f * (kBlockZ0 + kBlockZ1);
    const float runUp = 0.2f;  // seconds of walking before the jump
    for (float distance : {1.2f, 2.0f, 3.0f, 4.0f}) {
        SCOPED_TRACE(distance);
        place(Vec3(face + distance + 5.0f * runUp, kEyeHeight, blockZ), kFaceMinusX);
        settle();
        ASSERT_EQ(physicsState.onGround, 1);
        hold(runUp, {vk::letter('W')});
        keys[vk::Space] = 1;
        hold(2.0f, {vk::letter('W')});
        settle();
        EXPECT_NEAR(position().y, kBlockHeight + kRadius, 0.02f) << "on top of the block";
        EXPECT_LT(position().x, kBlockX1);
        EXPECT_GT(position().z, kBlockZ0);
        EXPECT_LT(position().z, kBlockZ1);
    }
}

TEST_F(RoomTour, WalksOffTheGalleryEdgeAndLands) {
    place(Vec3(0.0f, kGalleryHeight + kRadius, -16.0f), kFacePlusZ);  // on the gallery, facing the gap in the railing
    settle();
    ASSERT_EQ(physicsState.onGround, 1);
    hold(1.0f, {vk::letter('W')});
    settle();
    EXPECT_GT(position().z, kGalleryFront) << "off the edge";
    EXPECT_NEAR(position().y, kEyeHeight, 0.02f) << "landed on the floor";
    EXPECT_EQ(physicsState.onGround, 1);
}

TEST_F(RoomTour, WallsHoldInEveryDirection) {
    dt = 0.02f;  // 50 frames a second: 0.1 m steps, a fifth of the sphere's radius
    // Straight from the start towards each wall: stopped a radius before it.
    const struct {
        float yaw;
        Vec3 stop;
    } walks[] = {
        {kFaceMinusZ, Vec3(0, kEyeHeight, kHallZ0 + kRadius)},  // under the gallery to the far wall
        {kFacePlusZ, Vec3(0, kEyeHeight, kHallZ1 - kRadius)},
        {kFacePlusX, Vec3(kHallX1 - kRadius, kEyeHeight, 0)},
        {kFaceMinusX, Vec3(kHallX0 + kRadius, kEyeHeight, 0)},
    };
    for (const auto& w : walks) {
        SCOPED_TRACE(w.yaw);
        place(Vec3(0.0f, kEyeHeight, 0.0f), w.yaw);
        hold(4.0f, {vk::letter('W')});  // 20 m: farther than the farthest wall
        EXPECT_NEAR(position().x, w.stop.x, 0.05f);
        EXPECT_NEAR(position().y, w.stop.y, 0.05f);
        EXPECT_NEAR(position().z, w.stop.z, 0.05f);
    }
}

}  // namespace
