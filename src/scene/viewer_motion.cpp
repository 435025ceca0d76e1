#include "scene/viewer_motion.h"

#include <cmath>

#include "math/vector.h"

PhysicsState physicsState;

// In the air with steering allowed, the camera's own motion counts half.
constexpr float kAirSteering = 0.5f;

void resetJumpState(PhysicsState& state) {
    state.velocity = Vec3(0.0f, 0.0f, 0.0f);
    state.jumping = 0;
    state.onGround = 0;
    state.groundReturn = 0;
}

float takeOffSpeed(float height, float gravity) { return std::sqrt(2.0f * height * gravity); }

bool applyGravityAndJump(PhysicsState& state, Vec3& position, const Vec3& previous, const JumpSettings& settings,
                         float dt, float rate, bool spaceHeld) {
    if (state.onGround == 0) {
        if (state.jumping) {
            if (settings.moveWhileFlying)
                position = add(previous, scale(kAirSteering, subtract(position, previous)));
            else
                position = previous;
        } else {
            // Falling: walking stays, the camera's own rise and sink do not.
            position.y = previous.y;
        }
        state.velocity.y -= settings.gravity * dt;
    }

    bool tookOff = false;
    if (spaceHeld) {
        if (settings.jumpWhileFlying || state.onGround == 1 || state.groundReturn == 1) {
            // The walking speed carries into the jump.
            state.velocity = scale(rate, subtract(position, previous));
            state.velocity.y = takeOffSpeed(settings.jumpHeight, settings.gravity);
            state.onGround = 0;
            state.jumping = 1;
            tookOff = true;
        }
        addTo(position, scale(dt, state.velocity));
    } else if (state.onGround == 0) {
        addTo(position, scale(dt, state.velocity));
    }
    return tookOff;
}

void groundBookkeeping(PhysicsState& state, Vec3& position, const Vec3& previous, int wasOnGround) {
    if (state.onGround) {
        state.jumping = 0;
        state.velocity = Vec3(0.0f, 0.0f, 0.0f);
        state.groundReturn = 0;
    } else if (!wasOnGround) {
        state.groundReturn = 0;
    } else if (!state.jumping) {
        // Just lost the ground without jumping: keep the height; the first
        // such frame still counts as standing for the next update.
        position.y = previous.y;
        if (state.groundReturn == 0) {
            state.onGround = 1;
            state.groundReturn = 1;
        }
    }
}

float usableFrameTime(double measured, float resolution) {
    const float t = static_cast<float>(measured);
    return (t > resolution) ? t : resolution;
}
