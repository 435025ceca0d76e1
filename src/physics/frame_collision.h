// One frame's swept collision through the gathering index, by a faster
// exact route: the same result as gathering the list with gatherTriangles,
// then sweepSphere and isOnGround over it, while testing only the faces that
// the frame's motions can reach.
//
// Contract:
//   - begin() gives pending objects their normals, as gatherTriangles does,
//     and chooses how to find the faces (below). False when the index
//     cannot answer (it does not match the model, or the query is not
//     finite) or memory for the scratch ran out: then take the plain route.
//   - sweep() and onGround() return exactly what sweepSphere and isOnGround
//     return over the gathered list. Each pass takes the faces whose box
//     comes within reach of that pass's motion and near the gathering
//     sphere: the frame's first pass walks the index once for a box around
//     its path and the ground probe from its end, and every pass whose
//     reach lies inside that box picks its faces from what that walk found
//     (unless it found many); any other pass walks the index again. Of those, each face is given the gathering's face
//     test once a frame, and those it takes are tried in the gathering's
//     order, except those that could not beat the contact the pass has
//     recorded so far.
//   - gathered() appends the faces the frame has taken so far, in the
//     gathering's order: a part of what gatherTriangles would give, holding
//     every face any of the frame's calls could touch.
//
// Why it is exact: a contact (triangleContact) is either a point of the
// face's inside region (the angle sum's tolerance included) within R of the
// pass's path, the path taken back by R, or a point of its rim within R of
// the path; all of them lie in the face's box from the index. Faces whose
// normal is not unit or not along their corners' own, and faces the index
// tests on every call, are always looked at.
//
// Cost: per pass, a walk of the index down to the faces within reach of
// the pass's path and near the gathering sphere; the face test and the
// contact only for those. Nothing allocates once the scratch arrays have
// grown, except a first frame after the index was built (a byte and a word
// per face of the room).
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "math/box.h"
#include "physics/collision.h"
#include "physics/collision_index.h"

struct PassReach;  // physics/sweep_passes_local.h

class FrameCollision {
public:
    // Room for the per-face scratch of an index of that many faces (its
    // indexed and always-tested ones), so that no frame has to find it.
    // False when memory ran out; the scratch then stays as it was.
    bool reserve(size_t faces);
    bool begin(Model& model, const CollisionIndex& index, const Vec3& centre, float r);
    Vec3 sweep(const Vec3& destination, const Vec3& start, float R);
    bool onGround(const Vec3& S, float R, float steepest, float probe);
    void gathered(std::vector<CollisionTriangle>& list);

private:
    // The source of triangles for the sweep's passes (frame_collision.cpp).
    friend struct FramePassSource;
    // Fills pass_ with the faces the pass (S, V, R) may touch, as (key, face)
    // in the gathering's order; a face is the index's ref, or kAlwaysTested
    // plus its place in the index's list of those. True when `reach` then
    // holds what the pass can reach with the rim; false when the pass is not
    // finite and nothing can be ruled out.
    bool collectPass(const Vec3& S, const Vec3& V, float R, PassReach& reach);
    // pass_ from near_ and the faces the index tests on every call, sorted.
    void sortPass();
    // The gathering's face test, once per face and frame; the triangle as
    // the gathering would give it.
    bool taken(uint32_t face);
    bool testable(uint32_t face) const;
    CollisionTriangle triangle(uint32_t face) const;
    const Box* box(uint32_t face) const;
    uint64_t key(uint32_t face) const;

    Model* model_ = nullptr;
    const CollisionIndex* index_ = nullptr;
    Vec3 centre_;
    float radius_ = 0.0f, gatherReach_ = 0.0f;
    // Objects that got their normals in this frame's begin: they sit it out.
    std::vector<uint32_t> joined_;
    // Per face of the index (and then of its always-tested list): the frame
    // that last tested it, and what the test said.
    std::vector<uint32_t> testedIn_;
    std::vector<uint8_t> takenIn_;
    uint32_t frame_ = 0;
    std::vector<uint32_t> taken_;  // this frame's taken faces
    // The faces the frame's first pass collected for a box around its path
    // and the ground probe, as (key, face) in the gathering's order: passes
    // whose reach lies inside that box take their faces from it.
    bool cached_ = false, cacheUsable_ = false;
    Box cacheBox_{{0, 0, 0}, {0, 0, 0}};
    struct Cached {
        uint64_t key;
        uint32_t face;
        bool regular;            // else tested by every pass
        double centre[3], half;  // its box's bounding sphere
        bool operator<(const Cached& other) const { return key < other.key; }
    };
    std::vector<Cached> cache_;
    // Scratch of one pass.
    std::vector<uint32_t> near_;
    std::vector<std::pair<uint64_t, uint32_t>> pass_;
};
