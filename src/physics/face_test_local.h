// Internal: the one face test shared by the linear scan and the index, so
// that both decide every face with the very same arithmetic.
#pragma once

#include "math/vec3.h"

// The sphere at p with radius r reaches the plane of face ABC (unit normal n)
// strictly, and either p projects into the triangle (within the 1 % angle
// tolerance) or an edge passes strictly within e of p.
bool faceHit(const Vec3& n, const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& p, float r, float e);
