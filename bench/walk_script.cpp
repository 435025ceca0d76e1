#include "walk_script.h"

#include <cmath>

#include "physics/collision_index.h"
#include "math/vector.h"
#include "scene/viewer_collision.h"
#include "scene/viewer_motion.h"

namespace bench {

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kWalkSpeed = 3.0f;  // m/s, the camera's walking pace
constexpr int kJumpEvery = 240;     // frames between jumps
constexpr int kStrafeEvery = 500;   // frames between strafing spells
constexpr int kStrafeFrames = 90;

}  // namespace

Vec3 collideFrame(Model& model, const CollisionIndex* index, const WalkFrame& frame,
                  std::vector<CollisionTriangle>& list, FrameCollision* fast) {
    // The ground result feeds the next frame in the program; here it only
    // has to be computed.
    static volatile int grounded = 0;
    const float probe = kWalkRadius * kGroundProbe;
    if (index && fast && fast->begin(model, *index, frame.centre, frame.radius)) {
        const Vec3 p = fast->sweep(frame.destination, frame.start, kWalkRadius);
        grounded = grounded + (fast->onGround(p, kWalkRadius, kSteepestWalkable, probe) ? 1 : 0);
        return p;
    }
    list.clear();
    if (index)
        gatherTriangles(model, *index, list, frame.centre, frame.radius);
    else
        gatherTriangles(model, list, frame.centre, frame.radius);
    const Vec3 p = sweepSphere(list, frame.destination, frame.start, kWalkRadius);
    grounded = grounded + (isOnGround(list, p, kWalkRadius, kSteepestWalkable, probe) ? 1 : 0);
    return p;
}

std::vector<WalkFrame> recordWalk(Model& model, CollisionIndex& index) {
    std::vector<WalkFrame> frames;
    frames.reserve(kWalkFrames);
    std::vector<CollisionTriangle> list;
    PhysicsState state;
    JumpSettings settings;
    Vec3 position(0.0f, 0.5f, 0.0f);  // the camera's start
    float yaw = 0.0f;                 // 0 looks along -z
    for (int f = 0; f < kWalkFrames; ++f) {
        const Vec3 previous = position;
        // Slow weaving, a sharp turn now and then, and spells of strafing
        // that press the sphere sideways along walls.
        yaw += kFrameTime * 1.2f * std::sin(f * 0.004f);
        if (f % 700 == 350) yaw += 1.9f;
        const Vec3 forward(-std::sin(yaw), 0.0f, -std::cos(yaw));
        const Vec3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
        const bool strafing = f % kStrafeEvery < kStrafeFrames;
        const Vec3 direction = strafing ? add(scale(0.5f, forward), right) : forward;
        position = add(position, scale(kWalkSpeed * kFrameTime, direction));
        applyGravityAndJump(state, position, previous, settings, kFrameTime, 1.0f / kFrameTime,
                            f % kJumpEvery == kJumpEvery / 2);

        WalkFrame frame;
        frame.start = previous;
        frame.destination = position;
        frame.centre = scale(0.5f, add(position, previous));
        frame.radius = length(subtract(position, previous)) * kSearchPathFactor + kWalkRadius * kSearchRadiusFactor;
        frames.push_back(frame);

        ViewerCollision collision;
        collision.radius = kWalkRadius;
        collideViewer(collision, model, index, list, state, position, previous);
    }
    return frames;
}

}  // namespace bench
