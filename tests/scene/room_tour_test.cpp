// A tour of the shipped room (data/027model/room.ase) with scripted keys:
// what the physics lets the viewer do with each feature built for it.
// Feature positions are the room generator's layout (world metres).
#include <cmath>
#include <cstdio>

#include "app/globals.h"
#include "camera/camera.h"
#include "platform/virtual_keys.h"
#include "scene_harness.h"

namespace {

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
const Box kHall{-8.0f, 8.0f, 0.0f, 5.0f, -18.0f, 6.0f};
const Box kSideRoom{8.0f, 14.2f, 0.0f, 3.0f, -1.5f, 6.0f};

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
    EXPECT_NEAR(position().y, 0.5f, 1e-3f);
    EXPECT_EQ(physicsState.onGround, 1);
}

TEST_F(RoomTour, WalksUpTheStairsOntoTheGallery) {
    place(Vec3(-7.2f, 0.5f, -9.5f), kFaceMinusZ);  // before the foot of the stairs (z -10.9)
    hold(2.5f, {vk::letter('W')});
    settle();
    EXPECT_LT(position().z, -14.5f) << "past the gallery's front";
    EXPECT_NEAR(position().y, 2.4f + kRadius, 0.02f);
    EXPECT_EQ(physicsState.onGround, 1);
}

TEST_F(RoomTour, WalksUpBothRampsOntoThePlatform) {
    const struct {
        const char* ramp;
        Vec3 start;
        float yaw;
    } ramps[] = {
        {"30 degrees, rising towards -z", Vec3(6.75f, 0.5f, -1.5f), kFaceMinusZ},
        {"45 degrees, rising towards +z", Vec3(6.75f, 0.5f, -11.0f), kFacePlusZ},
    };
    for (const auto& r : ramps) {
        SCOPED_TRACE(r.ramp);
        place(r.start, r.yaw);
        for (int i = 0; i < 300 && !(position().z < -5.5f && position().z > -8.5f); ++i) hold(dt, {vk::letter('W')});
        settle();
        EXPECT_NEAR(position().y, 1.2f + kRadius, 0.02f) << "on the platform";
        EXPECT_EQ(physicsState.onGround, 1);
    }
}

TEST_F(RoomTour, CannotStandOnTheSteepSlab) {
    // Walking into the 70 degree slab does not climb it.
    place(Vec3(5.5f, 0.5f, -12.5f), kFacePlusX);
    const float highest = hold(2.0f, {vk::letter('W')});
    EXPECT_LT(highest, 0.5f + 0.3f);
    // Dropped onto it, the viewer slides off to the floor.
    place(Vec3(7.4f, 2.0f, -12.5f), kFacePlusX);
    hold(3.0f, {});
    EXPECT_NEAR(position().y, 0.5f, 0.02f);
    EXPECT_LT(position().x, 7.5f);
    EXPECT_EQ(physicsState.onGround, 1);
}

TEST_F(RoomTour, JumpsOntoTheBlock) {
    // Touching the block's front face (z -6.5), walking slowly into it.
    place(Vec3(-1.65f, 0.5f, -6.5f + kRadius + 0.02f), kFaceMinusZ);
    settle();
    ASSERT_EQ(physicsState.onGround, 1);
    keys[vk::Space] = 1;
    hold(1.5f, {vk::letter('W'), vk::Shift});
    settle();
    EXPECT_NEAR(position().y, 1.2f + kRadius, 0.02f) << "on top of the block";
    EXPECT_LT(position().z, -6.5f);
    EXPECT_GT(position().z, -8.0f);
}

TEST_F(RoomTour, WalksOffTheGalleryEdgeAndLands) {
    place(Vec3(0.0f, 2.4f + kRadius, -16.0f), kFacePlusZ);  // on the gallery, facing the gap in the railing
    settle();
    ASSERT_EQ(physicsState.onGround, 1);
    hold(1.0f, {vk::letter('W')});
    settle();
    EXPECT_GT(position().z, -14.5f) << "off the edge";
    EXPECT_NEAR(position().y, 0.5f, 0.02f) << "landed on the floor";
    EXPECT_EQ(physicsState.onGround, 1);
}

TEST_F(RoomTour, WallsHoldInEveryDirection) {
    dt = 0.02f;  // 50 frames a second: 0.1 m steps, a fifth of the sphere's radius
    // Straight from the start towards each wall: stopped a radius before it.
    const struct {
        float yaw;
        Vec3 stop;
    } walks[] = {
        {kFaceMinusZ, Vec3(0, 0.5f, -18.0f + kRadius)},  // under the gallery to the far wall
        {kFacePlusZ, Vec3(0, 0.5f, 6.0f - kRadius)},
        {kFacePlusX, Vec3(8.0f - kRadius, 0.5f, 0)},
        {kFaceMinusX, Vec3(-8.0f + kRadius, 0.5f, 0)},
    };
    for (const auto& w : walks) {
        SCOPED_TRACE(w.yaw);
        place(Vec3(0.0f, 0.5f, 0.0f), w.yaw);
        hold(4.0f, {vk::letter('W')});  // 20 m: farther than the farthest wall
        EXPECT_NEAR(position().x, w.stop.x, 0.05f);
        EXPECT_NEAR(position().y, w.stop.y, 0.05f);
        EXPECT_NEAR(position().z, w.stop.z, 0.05f);
    }
}

}  // namespace
