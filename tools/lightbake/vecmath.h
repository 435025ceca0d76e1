// Small value math for the lightmap baker: the program's Vec3 (math/vector.h)
// and what the baker needs beside it, a 2-component vector for chart
// coordinates and a few component-wise operations.
//
// Conventions: right-handed, y up, metres (the world of the program, before a
// writer turns it into the exporter's z-up tenths of a metre).
#pragma once

#include <algorithm>
#include <cmath>

#include "math/vector.h"

namespace lightbake {

struct V2 {
    float x = 0.0f, y = 0.0f;
    V2() = default;
    V2(float x_, float y_) : x(x_), y(y_) {}
};

inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }

// Component i of v: 0 is x, 1 is y, anything else z.
inline float component(const Vec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
inline Vec3 mul(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vec3 vmin(const Vec3& a, const Vec3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
inline Vec3 vmax(const Vec3& a, const Vec3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// a scaled to unit length by multiplying with the reciprocal of its length,
// (0, 0, 0) for a zero length. Not the program's normalize, which divides each
// component and zeroes infinite lengths too: the baked maps were made with
// this rounding, and changing it would change their bytes.
inline Vec3 unitByReciprocal(const Vec3& a) {
    const float l = length(a);
    return l > 0.0f ? a * (1.0f / l) : Vec3{0, 0, 0};
}

constexpr float kPi = 3.14159265358979f;

// Any unit vector perpendicular to n, chosen the same way every time.
inline Vec3 perpendicular(const Vec3& n) {
    const Vec3 a = std::fabs(n.x) < 0.6f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    return unitByReciprocal(cross(n, a));
}

}  // namespace lightbake
