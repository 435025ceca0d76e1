// Small geometric routines the collision tests are built from.
//
// Pure functions: nothing allocates, nothing fails. pointInTriangle sums its
// angles in double and intersectRaySphere works entirely in double; the rest
// computes in float.
//
// Cost: a handful of square roots each; pointInTriangle three arccosines
// where its point is near the limit, a few square roots elsewhere.
// Undefined: nothing; degenerate inputs (zero-length segments, zero normals,
// zero directions) have the results stated below.
#pragma once

#include "physics/vec3.h"

// The angle sum that counts as "inside": 0.99 x 2 pi. The 1 % slack lets a
// point just outside an edge count, so a sphere sliding along the seam of two
// triangles cannot fall between them.
constexpr double kInsideAngleSum = 6.220353454107791;

// The point of segment ab nearest to p; a zero-length segment yields a.
Vec3 closestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b);

// The angles that abc subtends at p, summed in double: 2 pi for a point in
// the triangle, less outside it or off its plane.
double angleSum(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

// True when angleSum(p, a, b, c) >= kInsideAngleSum. The plane is not looked
// at: callers move p into the triangle's plane first. A point exactly on a
// corner is outside; one on an edge is inside. Points far from the limit are
// told apart without the arccosines, with the same answer.
bool pointInTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

// True when some edge of abc (in the order ab, bc, ca) passes strictly closer
// than r to p.
bool sphereTouchesEdge(const Vec3& p, float r, const Vec3& a, const Vec3& b, const Vec3& c);

// Moves X along the unit direction of nA onto the plane dot(nB, Y) + D = 0.
// X comes back unchanged when that direction is parallel to the plane or nA
// has length 0. With nA = nB it is the foot of the perpendicular from X.
Vec3 projectOntoPlane(const Vec3& X, const Vec3& nA, const Vec3& nB, float D);

// The parameters t of the points P + t V at distance R from S, in double.
// Returns the number of solutions: 0 (none, or V = 0; t1 = t2 = 0), 1 (the
// line is tangent; t1 = t2) or 2 (t1 > t2).
int intersectRaySphere(const Vec3& P, const Vec3& V, const Vec3& S, float R, double& t1, double& t2);
