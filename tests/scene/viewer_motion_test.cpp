// Gravity, jumps and the ground bookkeeping as pure functions of the state.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/viewer_motion.h"

namespace {

// Feeds hand-built physics states through one or more frames and compares the results with values
// worked out by hand. A frame has a fixed order: applyGravityAndJump moves the position by walk,
// gravity and take-off, the ground test then sets onGround, and groundBookkeeping settles the
// marks and the height last. The tests play the ground test themselves by writing onGround between
// the two calls. No state outlives a test, so the tests can run in any order.
constexpr float kDt = 0.01f;
// Must stay 1 / kDt, since the two are passed separately: a walk of 0.05 in one frame times 100
// gives the velocity 5.0 expected at take-off.
constexpr float kRate = 100.0f;
// sqrt(2 * height * gravity) with height 1.5 and gravity 9.81, about 5.4249; the default
// JumpSettings have to agree with these two numbers.
const float kTakeOff = std::sqrt(2.0f * 1.5f * 9.81f);

PhysicsState state(int onGround, int jumping, int groundReturn, Vec3 velocity = {}) {
    PhysicsState s;
    s.onGround = onGround;
    s.jumping = jumping;
    s.groundReturn = groundReturn;
    s.velocity = velocity;
    return s;
}

// The cases fill this by position, so the order of the fields matters. The last two marks are
// those expected after the call, before any ground test has run.
struct MotionCase {
    const char* name;
    PhysicsState before;
    JumpSettings settings;
    bool space;
    Vec3 previous, position;  // the camera's motion this frame
    bool tookOff;
    Vec3 expectedPosition;
    Vec3 expectedVelocity;
    int onGround, jumping;
};

TEST(ViewerMotion, GravityAndJumpByState) {
    const JumpSettings normal{};
    JumpSettings steer{};
    // Each variant turns on a single switch, so a case that differs from its neighbour shows the
    // effect of that switch alone.
    steer.moveWhileFlying = 1;
    JumpSettings airJump{};
    airJump.jumpWhileFlying = 1;
    const Vec3 up(0, kTakeOff, 0);
    // In the air gravity changes the velocity first and the new velocity moves the point: 5.4249 -
    // 0.0981 = 5.3268, so y goes from 1 to 1.05327. Steering halves the frame's own motion, 0.05
    // to 0.025 and 0.02 to 0.01.
    const MotionCase cases[] = {
        {"standing: nothing applies",
         state(1, 0, 0),
         normal,
         false,
         {0, 0.5f, 0},
         {0.05f, 0.5f, 0},
         false,
         {0.05f, 0.5f, 0},
         {0, 0, 0},
         1,
         0},
        {"take-off carries the walk",
         state(1, 0, 0),
         normal,
         true,
         {0, 0.5f, 0},
         {0.05f, 0.5f, 0},
         true,
         {0.1f, 0.5f + kTakeOff * kDt, 0},
         {5.0f, kTakeOff, 0},
         0,
         1},
        {"the grace mark alone allows a jump",
         state(0, 0, 1),
         normal,
         true,
         {0, 0.5f, 0},
         {0, 0.5f, 0},
         true,
         // falling first keeps y and adds one step of gravity, then the take-off replaces the velocity
         {0, 0.5f + kTakeOff * kDt, 0},
         {0, kTakeOff, 0},
         0,
         1},
        {"no second jump in the air",
         state(0, 1, 0, up),
         normal,
         true,
         {0, 1, 0},
         {0, 1, 0},
         false,
         {0, 1 + (kTakeOff - 9.81f * kDt) * kDt, 0},
         {0, kTakeOff - 9.81f * kDt, 0},
         0,
         1},
        {"jump while flying allowed",
         state(0, 1, 0, up),
         airJump,
         true,
         {0, 1, 0},
         {0, 1, 0},
         true,
         {0, 1 + kTakeOff * kDt, 0},
         {0, kTakeOff, 0},
         0,
         1},
        {"no steering in the air",
         state(0, 1, 0, up),
         normal,
         false,
         {0, 1, 0},
         {0.05f, 1.02f, 0},
         false,
         {0, 1 + (kTakeOff - 9.81f * kDt) * kDt, 0},
         {0, kTakeOff - 9.81f * kDt, 0},
         0,
         1},
        {"steering at half speed",
         state(0, 1, 0, up),
         steer,
         false,
         {0, 1, 0},
         {0.05f, 1.02f, 0},
         false,
         {0.025f, 1.01f + (kTakeOff - 9.81f * kDt) * kDt, 0},
         {0, kTakeOff - 9.81f * kDt, 0},
         0,
         1},
        {"falling keeps the walk, not the rise",
         state(0, 0, 0),
         normal,
         false,
         {0, 2, 0},
         {0.05f, 2.05f, 0},
         false,
         {0.05f, 2 - 9.81f * kDt * kDt, 0},
         {0, -9.81f * kDt, 0},
         0,
         0},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // State and position are changed in place, so each case works on copies of its table
        // entry.
        PhysicsState s = c.before;
        Vec3 p = c.position;
        EXPECT_EQ(applyGravityAndJump(s, p, c.previous, c.settings, kDt, kRate, c.space), c.tookOff);
        // One step of gravity moves the point by only 9.81 * 0.01 * 0.01 = 0.00098, so the
        // tolerance has to be well below that to tell a missing or doubled step.
        EXPECT_NEAR(p.x, c.expectedPosition.x, 1e-5f);
        EXPECT_NEAR(p.y, c.expectedPosition.y, 1e-5f);
        EXPECT_NEAR(p.z, c.expectedPosition.z, 1e-5f);
        EXPECT_NEAR(s.velocity.x, c.expectedVelocity.x, 1e-4f);
        EXPECT_NEAR(s.velocity.y, c.expectedVelocity.y, 1e-4f);
        EXPECT_EQ(s.onGround, c.onGround);
        EXPECT_EQ(s.jumping, c.jumping);
    }
}

TEST(ViewerMotion, TakeOffSpeedReachesTheJumpHeight) {
    EXPECT_NEAR(takeOffSpeed(1.5f, 9.81f), 5.4249f, 1e-3f);
    // Integrated frame by frame the way the frame does it: the peak is the
    // jump height within one step of the frame time.
    for (float dt : {0.002f, 0.01f, 0.03f}) {
        SCOPED_TRACE(dt);
        PhysicsState s = state(1, 0, 0);
        Vec3 p(0, 0, 0);
        Vec3 start = p;
        applyGravityAndJump(s, p, start, JumpSettings{}, dt, 1.0f / dt, true);
        float peak = p.y;
        // Stops once the fall is clearly past the peak; the frame limit ends the loop if gravity
        // never turns the velocity round. At 0.002 s this takes about 330 frames.
        for (int frame = 0; frame < 2000 && s.velocity.y > -1.0f; ++frame) {
            const Vec3 previous = p;
            applyGravityAndJump(s, p, previous, JumpSettings{}, dt, 1.0f / dt, false);
            peak = std::fmax(peak, p.y);
        }
        // Moving by the full take-off speed in the first frame overshoots by about half a step:
        // near 0.027 at 0.01 s, where the tolerance is 0.054.
        EXPECT_NEAR(peak, 1.5f, takeOffSpeed(1.5f, 9.81f) * dt);
    }
}

TEST(ViewerMotion, WalkingOffAnEdgeHoldsTheHeightTwoFrames) {
    PhysicsState s = state(1, 0, 0);
    const Vec3 previous(0, 1, 0);
    // Frame 1: the ground test fails for the first time: height held, still standing.
    Vec3 p(0.05f, 0.99f, 0);
    s.onGround = 0;
    // The last argument matches onGround as it stood before the ground test: 1 in frames 1 and 2,
    // 0 in frame 3.
    groundBookkeeping(s, p, previous, 1);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_EQ(s.onGround, 1);
    EXPECT_EQ(s.groundReturn, 1);
    // Frame 2: no gravity in the update (still standing); ground missing again.
    p = Vec3(0.1f, 0.99f, 0);
    EXPECT_FALSE(applyGravityAndJump(s, p, previous, JumpSettings{}, kDt, kRate, false));
    EXPECT_FLOAT_EQ(p.y, 0.99f);
    s.onGround = 0;
    // The grace mark set in frame 1 is already used, so the height is held once more but the
    // standing mark stays off.
    groundBookkeeping(s, p, previous, 1);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_EQ(s.onGround, 0);
    // Frame 3: the fall starts.
    p = Vec3(0.15f, 1.0f, 0);
    applyGravityAndJump(s, p, previous, JumpSettings{}, kDt, kRate, false);
    EXPECT_LT(p.y, 1.0f);
    groundBookkeeping(s, p, previous, 0);
    EXPECT_EQ(s.groundReturn, 0);
    EXPECT_EQ(s.onGround, 0);
}

TEST(ViewerMotion, LandingAndResetClearTheJump) {
    // Just landed: the ground test found ground while the jump mark and the downward speed are
    // still set. The height found by the landing stays, not the previous 2.
    PhysicsState s = state(1, 1, 1, Vec3(1, -3, 0));
    Vec3 p(0, 1, 0);
    groundBookkeeping(s, p, Vec3(0, 2, 0), 0);
    EXPECT_EQ(s.jumping, 0);
    EXPECT_EQ(s.groundReturn, 0);
    EXPECT_FLOAT_EQ(s.velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);

    // A jump that loses the ground is not a walk off an edge: no height held.
    s = state(0, 1, 0, Vec3(0, 5, 0));
    p = Vec3(0, 1.05f, 0);
    groundBookkeeping(s, p, Vec3(0, 1, 0), 1);
    EXPECT_FLOAT_EQ(p.y, 1.05f);
    EXPECT_EQ(s.onGround, 0);

    s = state(1, 1, 1, Vec3(1, 2, 3));
    // Not zero, so a reset that cleared the whole state would show.
    s.lightPosition = Vec3(4, 5, 6);
    resetJumpState(s);
    EXPECT_EQ(s.onGround + s.jumping + s.groundReturn, 0);
    EXPECT_FLOAT_EQ(s.velocity.x + s.velocity.y + s.velocity.z, 0.0f);
    EXPECT_FLOAT_EQ(s.lightPosition.x, 4.0f);  // the light is not part of the jump state
}

TEST(ViewerMotion, FrameTimeNeverBelowTheClockResolution) {
    EXPECT_FLOAT_EQ(usableFrameTime(0.0, 0.001f), 0.001f);
    EXPECT_FLOAT_EQ(usableFrameTime(0.016, 0.001f), 0.016f);
    EXPECT_FLOAT_EQ(usableFrameTime(0.0, 1e-6f), 1e-6f);
    // The frame rate is the reciprocal of this time, so a zero would make it infinite.
    EXPECT_TRUE(std::isfinite(1.0f / usableFrameTime(0.0, 1e-9f)));
}

}  // namespace
