// The viewer's physics through whole frames: scripted keys, a fixed frame
// time, small rooms.
#include <cmath>

#include "base/globals.h"
#include "camera/camera.h"
#include "platform/virtual_keys.h"
#include "scene_harness.h"

namespace {

// Floor at 0 for z > -2, a drop to -3 beyond it (walking along -z).
RoomSpec ledgeRoom() {
    RoomSpec room;
    room.quads.push_back(floorQuad(-20, -2, 20, 20, 0));
    room.quads.push_back(floorQuad(-20, -40, 20, -2, -3));
    return room;
}

class ScenePhysics : public SceneHarness {};

TEST_F(ScenePhysics, StandsAtTheStartPoint) {
    ASSERT_TRUE(start(floorRoom()));
    hideMenu();
    frame(50);
    EXPECT_NEAR(position().y, 0.5f, 1e-3f);
    EXPECT_EQ(physicsState.onGround, 1);
    EXPECT_EQ(physicsState.jumping, 0);
}

TEST_F(ScenePhysics, JumpTakesOffAtTheSpeedThatReachesTheJumpHeight) {
    ASSERT_TRUE(start(floorRoom()));
    hideMenu();
    frame(5);
    keys[vk::Space] = 1;  // pressed once and held: the frame clears it
    frame();
    EXPECT_EQ(keys[vk::Space], 0);
    EXPECT_NEAR(physicsState.velocity.y, std::sqrt(2.0f * 1.5f * 9.81f), 1e-4f);
    EXPECT_EQ(physicsState.jumping, 1);

    float peak = position().y;
    int frames = 0;
    while (physicsState.jumping && frames++ < 500) {
        frame();
        peak = std::fmax(peak, position().y);
    }
    EXPECT_EQ(physicsState.jumping, 0) << "landed";
    EXPECT_NEAR(peak - 0.5f, 1.5f, std::sqrt(2.0f * 1.5f * 9.81f) * dt);
    // Landed and standing: Space was cleared, so no second jump.
    frame(20);
    EXPECT_NEAR(position().y, 0.5f, 1e-3f);
    EXPECT_EQ(physicsState.onGround, 1);
}

TEST_F(ScenePhysics, WalkingOffALedgeHoldsTheHeightTwoFramesThenFalls) {
    ASSERT_TRUE(start(ledgeRoom()));
    hideMenu();
    keys[vk::letter('W')] = 1;
    int graceFrame = -1;
    std::vector<float> heights;
    for (int i = 0; i < 200 && graceFrame < 0; ++i) {
        frame();
        if (physicsState.groundReturn) graceFrame = i;
    }
    ASSERT_GE(graceFrame, 0) << "never walked off";
    EXPECT_EQ(physicsState.onGround, 1) << "the first frame off the edge still counts as standing";
    EXPECT_NEAR(position().y, 0.5f, 1e-3f);
    frame();
    EXPECT_EQ(physicsState.groundReturn, 1);
    EXPECT_EQ(physicsState.onGround, 0);
    EXPECT_NEAR(position().y, 0.5f, 1e-3f) << "second frame: height held";
    frame();
    EXPECT_LT(position().y, 0.5f - 1e-4f) << "third frame: falling";
    EXPECT_EQ(physicsState.groundReturn, 0);
    keys[vk::letter('W')] = 0;
    for (int i = 0; i < 300 && !physicsState.onGround; ++i) frame();
    EXPECT_NEAR(position().y, -2.5f, 1e-2f) << "landed on the lower floor";
}

TEST_F(ScenePhysics, SteeringInTheAirOnlyWithMovingDuringFlying) {
    for (int steer : {0, 1}) {
        SCOPED_TRACE(steer);
        ASSERT_TRUE(start(floorRoom()));
        scene_->moveWhileFlying = steer;
        hideMenu();
        frame(2);
        keys[vk::Space] = 1;
        frame(3);  // off the ground, standing still
        keys[vk::letter('W')] = 1;
        const float z0 = position().z;
        frame();
        keys[vk::letter('W')] = 0;
        // Walking is 5 m/s; in the air it counts half, or not at all.
        EXPECT_NEAR(z0 - position().z, steer ? 0.5f * 5.0f * dt : 0.0f, 1e-4f);
    }
}

TEST_F(ScenePhysics, SimpleCollisionHasNoGravityAndNoJump) {
    ASSERT_TRUE(start(floorRoom()));
    scene_->useSimpleCollision = 1;
    hideMenu();
    keys[vk::Home] = 1;
    frame(10);  // rise 0.5 m
    keys[vk::Home] = 0;
    frame(20);
    EXPECT_NEAR(position().y, 1.0f, 1e-3f) << "no fall";
    keys[vk::Space] = 1;
    frame(5);
    EXPECT_NEAR(position().y, 1.0f, 1e-3f) << "no jump";
    EXPECT_FLOAT_EQ(physicsState.velocity.y, 0.0f);
    keys[vk::Space] = 0;
    keys[vk::End] = 1;
    frame(30);  // sink into the floor: pushed back out to the sphere's radius
    EXPECT_NEAR(position().y, 0.5f, 1e-3f);
    EXPECT_EQ(physicsState.jumping, 0);
}

TEST_F(ScenePhysics, NoFallingWhileTheMenuIsShown) {
    ASSERT_TRUE(start(ledgeRoom()));
    hideMenu();
    keys[vk::Space] = 1;
    frame(10);  // in the air
    const float y = position().y;
    ASSERT_GT(y, 0.6f);
    keys[vk::F1] = 1;
    frame();
    EXPECT_EQ(scene_->menuShown, 1);
    frame(50);
    EXPECT_FLOAT_EQ(position().y, y);
    keys[vk::F1] = 1;
    frame();
    EXPECT_LT(position().y, y + 0.1f) << "the jump goes on where it stopped";
    for (int i = 0; i < 300 && !physicsState.onGround; ++i) frame();
    EXPECT_NEAR(position().y, 0.5f, 1e-2f) << "falls once the menu is hidden";
}

TEST_F(ScenePhysics, ResetPutsTheViewerBackAtRest) {
    ASSERT_TRUE(start(floorRoom()));
    hideMenu();
    keys[vk::letter('W')] = 1;
    frame(20);
    keys[vk::letter('W')] = 0;
    keys[vk::Space] = 1;
    frame(10);
    ASSERT_EQ(physicsState.jumping, 1);
    keys[vk::letter('R')] = 1;
    frame();
    keys[vk::letter('R')] = 0;
    EXPECT_EQ(physicsState.jumping, 0);
    EXPECT_NEAR(position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(position().y, 0.5f, 1e-3f);
    EXPECT_NEAR(position().z, 0.0f, 1e-4f);
    frame(5);
    EXPECT_EQ(physicsState.onGround, 1);
    EXPECT_NEAR(position().y, 0.5f, 1e-3f);
}

TEST_F(ScenePhysics, HoldingUPutsTheLightWhereTheViewerIs) {
    ASSERT_TRUE(start(floorRoom()));
    hideMenu();
    EXPECT_FLOAT_EQ(physicsState.lightPosition.x, -1.1f);
    EXPECT_FLOAT_EQ(physicsState.lightPosition.z, -4.9f);
    keys[vk::letter('W')] = 1;
    frame(10);
    keys[vk::letter('U')] = 1;
    frame();
    keys[vk::letter('U')] = 0;
    const Vec3 lit = position();
    frame(10);  // still walking: the light stays where it was left
    keys[vk::letter('W')] = 0;
    EXPECT_FLOAT_EQ(physicsState.lightPosition.z, lit.z);
    EXPECT_LT(position().z, lit.z - 0.1f);
    EXPECT_EQ(scene_->setLightPosition, 0);

    // Survives a rebuild of the Scene.
    ASSERT_TRUE(rebuild());
    EXPECT_FLOAT_EQ(physicsState.lightPosition.z, lit.z);
}

// Standing on a 45-degree ramp, one long frame carries the viewer up and
// away from it: the ground is lost, and holding the height moves the sphere
// straight down from where the sweep left it, which would put its centre
// behind the ramp. It must come to rest on the ramp instead.
TEST_F(ScenePhysics, HoldingTheHeightDoesNotPutTheViewerIntoARamp) {
    RoomSpec room;
    room.quads.push_back(Quad{{Vec3(-5, 4, -4), Vec3(-5, 0, 0), Vec3(5, 0, 0), Vec3(5, 4, -4)}});
    ASSERT_TRUE(start(room));
    hideMenu();
    const float R = scene_->sphereRadius;
    const Vec3 n(0.0f, std::sqrt(0.5f), std::sqrt(0.5f));  // the ramp's normal; its plane passes the origin
    const Vec3 standing(0.0f, 1.0f + R * n.y, -1.0f + R * n.z);
    auto aboveRamp = [&](const Vec3& p) { return n.y * p.y + n.z * p.z; };

    dt = 0.447f;  // the next update walks 5 m/s times this far
    Camera& camera = *scene_->camera;
    camera.position = camera.previousPosition = standing;
    physicsState.onGround = 1;
    frame();
    ASSERT_NEAR(aboveRamp(position()), R, 1e-3f) << "standing on the ramp";
    ASSERT_EQ(physicsState.onGround, 1);

    camera.forward = Vec3(0.0f, 2.0f / std::sqrt(5.0f), -1.0f / std::sqrt(5.0f));  // up and on, away from the ramp
    keys[vk::letter('W')] = 1;
    frame();
    keys[vk::letter('W')] = 0;
    EXPECT_EQ(physicsState.groundReturn, 1) << "the ground was lost and the height held";
    EXPECT_GE(aboveRamp(position()), 0.9999f * R - 1e-4f)
        << "at (" << position().x << ", " << position().y << ", " << position().z << ")";
}

TEST_F(ScenePhysics, ZeroFrameTimeGivesAFiniteRate) {
    ASSERT_TRUE(start(floorRoom()));
    hideMenu();
    dt = 0.0f;
    frame(3);
    EXPECT_TRUE(std::isfinite(scene_->frameRate));
    EXPECT_GT(scene_->frameTime, 0.0f);
    keys[vk::Space] = 1;
    frame();
    EXPECT_TRUE(std::isfinite(physicsState.velocity.x) && std::isfinite(physicsState.velocity.z));
    EXPECT_TRUE(std::isfinite(position().y));
}

}  // namespace
