// One frame's collision of the viewer with the room: the simple push-out, or
// the gathering of the triangles near the frame's path, the swept sphere and
// the ground test, followed (with gravity) by the ground bookkeeping.
//
// Pure code over the model (no GL, no platform): the Scene calls it once a
// frame after the viewer has moved; the benchmarks and the room tour call
// it to walk exactly as the program does. Units: metres.
#pragma once

#include <vector>

#include "physics/collision.h"
#include "physics/collision_index.h"
#include "physics/frame_collision.h"
#include "scene/viewer_motion.h"

class Model;

// Steepest slope, in degrees from horizontal, that one can still stand on.
constexpr float kSteepestWalkable = 60.0f;
// Of the sphere radius: how far below the sphere the ground is looked for.
constexpr float kGroundProbe = 0.01f;
// The search sphere around the path's midpoint reaches both ends of the path
// with room to spare (sqrt(1/2) rounded up, rather than half of the path),
// plus the viewer sphere with a tenth more.
constexpr float kSearchPathFactor = 0.7072f;
constexpr float kSearchRadiusFactor = 1.1f;

struct ViewerCollision {
    int collision = 1;    // 0: the viewer passes through everything
    int simple = 0;       // push-out instead of the swept sphere (no gravity, no ground)
    int gravitation = 1;  // ground test and bookkeeping after the sweep
    float radius = 0.5f;  // the viewer's sphere
};

// Moves `position` (where the frame's movement put the viewer, coming from
// `previous`) to where the collision leaves it, and updates the ground state.
// `index` is built or rebuilt when it no longer matches the model. Without
// `fast`, the plain route: `candidates` is refilled with the triangles near
// the path and the sweeps and the ground test run over all of them. With
// it, the same result by physics/frame_collision.h, testing only what the
// frame can reach; `candidates` then holds the gathered triangles it took.
void collideViewer(const ViewerCollision& settings, Model& model, CollisionIndex& index,
                   std::vector<CollisionTriangle>& candidates, PhysicsState& state, Vec3& position,
                   const Vec3& previous, FrameCollision* fast = nullptr);
