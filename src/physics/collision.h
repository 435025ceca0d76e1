// Collision of the viewer sphere with the room's triangles.
//
// Contents:
//   CollisionTriangle      a triangle copied out of the model, with its normal
//   simpleCollision        push a sphere out of every face it overlaps (one pass)
//   gatherTriangles        append the faces near a sphere to a list
//   Contact, triangleContact   where a moving sphere first touches one triangle
//   sweepSphere            move a sphere along a path, stopping and sliding
//   isOnGround             does a sphere rest on a walkable surface
//   (physics/collision_index.h: an optional index that gathers the same
//   triangles in the same order without visiting every face)
//
// Units are metres, angles in degrees where named so. Face normals are taken
// to be unit length (the model's preparation makes them so, and gives a
// degenerate face a zero normal). A zero normal puts every centre in the
// face's plane, so such a face is still hit where its edges come within
// reach; it only pushes nothing out in simpleCollision.
//
// Cost: simpleCollision and gatherTriangles test every face of the model with
// no spatial index; sweepSphere is at most 10 passes over the list it is
// given, isOnGround one pass that stops at the first walkable contact. Nothing
// allocates except the list that gatherTriangles appends to.
//
// Routes: three find the same contacts, in the same order.
//   - The reference is the linear scan: gatherTriangles(model, ...) over
//     every face, then sweepSphere and isOnGround over that list. Plain
//     code, nothing cached; the others are measured against it.
//   - The index (collision_index.h) gathers the same list, in the same
//     order, without visiting every face.
//   - The frame route (frame_collision.h) sweeps through the index without
//     gathering the list first. The program walks with it
//     (scene/viewer_collision.cpp) and takes the index's gathering when its
//     begin() declines; "Simple collision" is simpleCollision alone.
//   Kept equal by tests/physics/collision_index_test.cpp (index against the
//   scan, random jumbles), tests/scene/viewer_collision_test.cpp
//   (FastRouteMovesAsThePlainOne...: frame route against the gathered list,
//   step by step) and bench/bench_collision.cpp, which checks the index's
//   gathering against the scan frame by frame.
//
// Undefined: nothing is reported and nothing fails. A sphere that starts inside
// the room's solid is pushed out of the faces it overlaps, one contact per pass.
#pragma once

#include <vector>

#include "math/vec3.h"

class Model;

struct CollisionTriangle {
    Vec3 corner0;
    Vec3 corner1;
    Vec3 corner2;
    Vec3 normal;  // the face's normal, copied unchanged
};

// ---------------------------------------------------------------------------
// Whole-model queries (model_collision.cpp). Both visit objects in order and
// faces in order. An object without face normals is not tested: it gets its
// normals made here and takes part from the next call on. An object without
// vertices or faces is skipped.

// The centre pushed to distance r from the plane of every face the sphere
// overlaps, on the side where it is (a centre in the plane goes behind it).
// Faces are tested with the centre as pushed so far; there is one pass.
Vec3 simpleCollision(Model& model, const Vec3& centre, float r);

// Appends every face that a sphere of radius r at `centre` overlaps, once
// each, in object and face order. Earlier entries of the list stay.
void gatherTriangles(Model& model, std::vector<CollisionTriangle>& list, const Vec3& centre, float r);

// ---------------------------------------------------------------------------
// Swept sphere (sweep.cpp) and ground test (ground.cpp), over a gathered list.

struct Contact {
    Vec3 polygonPoint;  // P: the point of the triangle the sphere touches
    Vec3 spherePoint;   // Q: the point of the sphere's surface, where it is now, that touches P
    Vec3 travel;        // T = P - Q: the move that brings Q onto P
};

// Where a sphere of radius R at S, moving by V, first touches triangle t.
// False when it does not within the motion. A sphere that the plane cuts into
// touches it where its centre's foot lies in the triangle, even when V is 0;
// touching the rim needs a motion. A sphere clear of the rim meets it where
// its path first comes within R of an edge or a corner; one already over the
// rim is put back on its surface through the rim point nearest the foot.
bool triangleContact(const CollisionTriangle& t, const Vec3& S, const Vec3& V, float R, Contact& contact);

// Moves a sphere of radius R from `start` towards `destination`: at each
// contact it stops touching the surface (backed off by a millionth of R) and
// slides along it with what is left of the motion, never against the first
// motion's direction; at most 10 contacts. Returns the final centre.
Vec3 sweepSphere(const std::vector<CollisionTriangle>& list, const Vec3& destination, const Vec3& start, float R);

// True when the sphere, moved down by at most `probe`, touches a triangle at a
// point lower than cos(steepest) x R below its centre: a face less than
// `steepest` degrees from horizontal, or a rim point under the sphere.
bool isOnGround(const std::vector<CollisionTriangle>& list, const Vec3& S, float R, float steepest, float probe);
