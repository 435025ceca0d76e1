// The scripted walk: 10 000 frames of walking, turning, strafing into walls
// and jumping through the room at the origin of every test scene, at a fixed
// frame time. It is played once with collision to record what each frame's
// collision is asked; the timings replay those questions.
#pragma once

#include <vector>

#include "physics/collision.h"
#include "physics/vec3.h"

class Model;
class CollisionIndex;
class FrameCollision;

namespace bench {

constexpr int kWalkFrames = 10000;
constexpr float kWalkRadius = 0.5f;  // the program's initial sphere radius, metres

// One frame's collision questions: gather around `centre` within `radius`,
// then sweep from `start` to `destination`.
struct WalkFrame {
    Vec3 start, destination;
    Vec3 centre;
    float radius = 0.0f;
};

// Plays the walk with the program's own frame physics (gravity, jumps, the
// frame's collision and ground bookkeeping), gathering through the index.
std::vector<WalkFrame> recordWalk(Model& model, CollisionIndex& index);

// The frame's collision: gather, sweep, ground test; what the program does
// per frame, by its fast route when given the index and `fast`, else gathering
// into `list` (through the index, or by the linear scan without it). Returns
// the swept centre.
Vec3 collideFrame(Model& model, const CollisionIndex* index, const WalkFrame& frame,
                  std::vector<CollisionTriangle>& list, FrameCollision* fast = nullptr);

}  // namespace bench
