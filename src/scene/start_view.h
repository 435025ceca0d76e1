// Where the viewer starts in a scene opened by name, and how fast it moves
// there: a view that shows the whole scene from outside its box, a scene's
// own camera made into a level view, the far plane that keeps the scene in
// sight, the walking speed's factor for scenes far from a room's size, and
// whether anything lies under a point (whether gravity can be left on).
//
// Contract:
// - Units and axes: the program's world, metres, y up (math/vec3.h); the
//   field of view in degrees, vertical, as gluPerspective takes it; aspect is
//   width / height.
// - A view's forward, up and right are unit, right-handed (right = forward x
//   up) and without roll: right is level whenever forward is not vertical.
// - Pure: no GL, no SDL. framingView, framingFarPlane, movementScale and
//   levelView are constant time; groundBelow visits every face once.
// - Undefined: bounds that are not finite, a field of view outside (0, 180).
#pragma once

#include "math/vec3.h"

class Model;

struct StartView {
    Vec3 position;
    Vec3 forward{0.0f, 0.0f, -1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
};

// The box lo..hi seen whole: the eye outside it, above and to the front
// right (+z, +x) of its middle, looking at the middle, at the distance where
// the box's bounding sphere fits the narrower of the vertical and horizontal
// fields of view. A box smaller than a metre across is framed as one of a
// metre, so that the eye stays clear of the viewer's sphere.
StartView framingView(const Vec3& lo, const Vec3& hi, float fieldOfViewDegrees, float aspect);

// The far plane that shows the whole box from its framing view and from
// anywhere inside it; never below atLeast.
float framingFarPlane(const Vec3& lo, const Vec3& hi, float fieldOfViewDegrees, float aspect, float atLeast);

// The factor for the walking speed: 1 for a scene whose largest side lies
// between kSmallestRoom and kLargestRoom; above, side / kLargestRoom (a
// scene of any size is crossed in the time a large room is); below,
// side / kSmallestRoom, at least kSlowestScale.
constexpr float kSmallestRoom = 2.0f;  // metres
constexpr float kLargestRoom = 60.0f;  // metres
constexpr float kSlowestScale = 0.01f;
float movementScale(const Vec3& lo, const Vec3& hi);

// A camera's position and direction as a view without roll: right from
// forward and the world's vertical, up from right and forward. A vertical
// forward takes its right from `up` (then from +x when that is parallel too);
// a zero forward looks along -z.
StartView levelView(const Vec3& position, const Vec3& forward, const Vec3& up);

// True when a vertical ray down from `point` meets a face of the model
// (either side) at or below it.
bool groundBelow(const Model& model, const Vec3& point);
