// The viewer's vertical motion: gravity, jumps and the ground bookkeeping
// that decides between standing, grace, jumping and falling.
//
// Pure functions over plain data (no GL, no platform): the frame hands in the
// camera's position and its position at the start of the camera's update, the
// settings and the frame's time, and gets the adjusted position back through
// the reference. Keys arrive as flags; clearing a one-shot key is the caller's.
//
// Units: metres, seconds, metres per second (velocity), metres per second
// squared (gravity). y is up.
//
// States (with gravity on and swept collision):
//   standing  onGround 1
//   grace     onGround 1, groundReturn 1: the one frame after walking off an
//             edge, in which the viewer still counts as standing
//   jumping   jumping 1, onGround 0
//   falling   jumping 0, onGround 0
// A positive ground test moves any state to standing; walking off an edge
// holds the height for two frames (standing -> grace -> falling).
#pragma once

#include "math/vec3.h"

// The state that outlives every Scene: an F4 switch rebuilds the Scene but
// keeps how the viewer was moving and where the light was put.
struct PhysicsState {
    Vec3 velocity{0.0f, 0.0f, 0.0f};         // m/s while jumping or falling
    int jumping = 0;                         // 1 from take-off until landing
    int onGround = 0;                        // 1 when the last ground test found a surface
    int groundReturn = 0;                    // 1 during the grace frame after leaving a surface
    Vec3 lightPosition{-1.1f, 3.0f, -4.9f};  // light 0 in world coordinates
};

// The one instance, for the program's whole run.
extern PhysicsState physicsState;

struct JumpSettings {
    int moveWhileFlying = 0;  // steer in the air at half speed
    int jumpWhileFlying = 0;  // take off again while in the air
    float gravity = 9.81f;    // m/s^2
    float jumpHeight = 1.5f;  // m
};

// What the reset key does to the jump state: at rest, in the air.
void resetJumpState(PhysicsState& state);

// The speed that reaches `height` against `gravity`: sqrt(2 * height * gravity).
float takeOffSpeed(float height, float gravity);

// Gravity and jump for one frame, on the camera position after its update.
// `previous` is where the camera's update started, dt the previous frame's
// time and rate its reciprocal. `spaceHeld`: the jump key is down; it is
// consumed (the caller clears it) whenever it was held. Returns whether the
// viewer took off.
bool applyGravityAndJump(PhysicsState& state, Vec3& position, const Vec3& previous, const JumpSettings& settings,
                         float dt, float rate, bool spaceHeld);

// After collision and the ground test: landing, the grace frame after
// walking off an edge, or nothing. `wasOnGround` is onGround as it was
// before this frame's ground test.
void groundBookkeeping(PhysicsState& state, Vec3& position, const Vec3& previous, int wasOnGround);

// The frame time the physics may use: never below the clock's resolution,
// so that a frame measured as 0 s gives a finite rate and no take-off
// multiplies a zero displacement by infinity.
float usableFrameTime(double measured, float resolution);
