// Vector operations on Vec3.
//
// Pure functions of their arguments: nothing allocates, nothing fails. The
// in-place operations (addTo, normalize, rotateAboutAxis) change only the
// vector they are given. Results are stored as float; angleBetween computes
// its cosine and arccosine in double and returns a double, because the
// collision code sums three of them and compares the sum against a tight
// limit: a float cosine near -1 is too coarse for points near an edge.
//
// Undefined: nothing. Zero-length inputs have a defined result wherever a
// length is divided by (normalize, angleBetween, rotateAboutAxis), except in
// normalized and divide, whose callers never pass zero.
#pragma once

#include <cmath>

#include "math/vec3.h"

// Degrees to radians: the float nearest to pi/180, as every angle in degrees
// is converted (rotation about an axis, the walkable slope).
constexpr float kRadiansPerDegree = 0.01745329238474369f;
// Radians to degrees: the float nearest to 180/pi (57.295780181884766).
constexpr float kDegreesPerRadian = 57.29578f;

inline Vec3 add(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vec3 subtract(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vec3 scale(float s, const Vec3& a) { return Vec3(s * a.x, s * a.y, s * a.z); }
inline Vec3 negate(const Vec3& a) { return Vec3(-a.x, -a.y, -a.z); }
inline void addTo(Vec3& a, const Vec3& b) {
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
}
// The reciprocal is formed once and multiplied in.
inline Vec3 divide(const Vec3& a, float s) {
    const float r = 1.0f / s;
    return Vec3(r * a.x, r * a.y, r * a.z);
}
inline float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The same with every component widened first, for the tests that solve
// quadratics in double.
inline double dotd(const Vec3& a, const Vec3& b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }
inline float lengthSquared(const Vec3& a) { return a.x * a.x + a.y * a.y + a.z * a.z; }
inline float length(const Vec3& a) { return std::sqrt(lengthSquared(a)); }

// The right-handed cross product a x b.
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// In place: each component divided by the length; a vector whose length is 0,
// infinite or not a number becomes (0, 0, 0), so the result is always finite.
void normalize(Vec3& a);
// divide(a, length(a)); no zero check.
inline Vec3 normalized(const Vec3& a) { return divide(a, length(a)); }

// The angle between a and b in radians, 0 ... pi, computed in double. 0 when
// it is not a finite number: a zero-length vector, or a cosine that rounded
// above 1. A cosine that rounded below -1 (b opposite a to within rounding)
// gives pi.
double angleBetween(const Vec3& a, const Vec3& b);

// Rotates v in place by `degrees` about `axis` through the origin, by the
// right-hand rule. The axis need not be unit length; a zero axis scales v by
// cos(angle).
void rotateAboutAxis(Vec3& v, float degrees, const Vec3& axis);

// Operator spellings of the elementary operations, for formulas.
inline Vec3 operator+(const Vec3& a, const Vec3& b) { return add(a, b); }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return subtract(a, b); }
inline Vec3 operator-(const Vec3& a) { return negate(a); }
inline Vec3 operator*(float s, const Vec3& a) { return scale(s, a); }
inline Vec3 operator*(const Vec3& a, float s) { return scale(s, a); }
inline Vec3& operator+=(Vec3& a, const Vec3& b) {
    addTo(a, b);
    return a;
}
inline bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Vec3& a, const Vec3& b) { return !(a == b); }
