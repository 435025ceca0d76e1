// The view frustum as six planes, and how an axis-aligned box lies against it.
//
// Matrices are 4x4 in OpenGL's column-major order (element (row r, column c)
// at m[4 * c + r]) and take a world point p to clip space as M * (p, 1), so
// the matrix of a frame is projection x modelview. A point is inside when
// -w <= x, y, z <= w; each plane keeps one of those six inequalities as
// a x + b y + c z + d >= 0 in world coordinates.
//
// The box test is conservative: a box it calls Outside lies wholly beyond
// one plane, by more than a small margin that covers the rounding of the
// planes, so nothing of it could reach a pixel; a box it calls Straddles may
// still miss the frustum (beyond two planes at a corner). Pure: no GL.
#pragma once

#include "math/box.h"
#include "math/vec3.h"

struct Plane {
    float a = 0, b = 0, c = 0, d = 0;
};

struct Frustum {
    Plane planes[6];  // left, right, bottom, top, near, far
};

enum class BoxSide { Outside, Straddles, Inside };

// out = a x b.
void multiplyMatrices(const float a[16], const float b[16], float out[16]);

Frustum frustumFromMatrix(const float clipFromWorld[16]);

// An empty box is Outside.
BoxSide classify(const Frustum& frustum, const Box& box);
