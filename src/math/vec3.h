// Vec3: the one geometric value type.
//
// Conventions, used everywhere in the program:
//   - right-handed world, y up, metres, seconds;
//   - angles in radians, except rotateAboutAxis, which takes degrees;
//   - storage is single precision; the few routines that compute in double say so.
//
// The layout is three consecutive floats x, y, z with nothing else: arrays of
// Vec3 are handed to OpenGL as plain float arrays. The operations live in
// math/vector.h, the collision geometry built on them in physics/geometry.h.
#pragma once

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 must stay three packed floats");
