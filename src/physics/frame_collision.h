// One frame's swept collision through the gathering index, by a faster
// exact route: the same result as gathering the list with gatherTriangles,
// then sweepSphere and isOnGround over it, while testing only the faces that
// the frame's motions can reach.
//
// Contract:
//   - begin() finds the faces the gathering would test (the index's leaves
//     near the gathering sphere) and gives pending objects their normals, as
//     gatherTriangles does; it tests none of them yet. False when the index
//     cannot answer (it does not match the model, or the query is not
//     finite): then take the plain route.
//   - sweep() and onGround() return exactly what sweepSphere and isOnGround
//     return over the gathered list. Each pass looks only at the faces whose
//     box comes within reach of that pass's motion; of those, each face is
//     given the gathering's face test once a frame, and those it takes are
//     tried in the gathering's order.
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
// Cost: per pass, one box test for each face near the gathering sphere;
// the face test and the contact only for the few within reach. Nothing
// allocates once the scratch arrays have grown.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "physics/collision.h"
#include "physics/collision_index.h"

class FrameCollision {
public:
    bool begin(Model& model, const CollisionIndex& index, const Vec3& centre, float r);
    Vec3 sweep(const Vec3& destination, const Vec3& start, float R);
    bool onGround(const Vec3& S, float R, float steepest, float probe);
    void gathered(std::vector<CollisionTriangle>& list) const;

    // The source of triangles for the sweep's passes (physics/sweep_passes.h).
    template <typename Visit>
    void operator()(const Vec3& S, const Vec3& V, float R, Visit&& visit);

private:
    enum State : uint8_t { kUntested, kTaken, kLeft };

    // Marks in reach_ which faces the pass (S, V, R) may touch; the rest are
    // out of reach.
    void markReachable(const Vec3& S, const Vec3& V, float R);
    // The gathering's face test, once per face and frame.
    bool taken(uint32_t k);

    Model* model_ = nullptr;
    const CollisionIndex* index_ = nullptr;
    Vec3 centre_;
    float radius_ = 0.0f;
    // Per face near the gathering sphere, in the index's order.
    std::vector<uint64_t> keys_;  // object << 32 | face: the gathering's order
    std::vector<uint32_t> refs_;  // the index's ref, or kAlwaysTested plus the position in that list
    std::vector<float> lo_[3], hi_[3];
    std::vector<uint8_t> regular_;
    std::vector<uint8_t> state_;
    std::vector<CollisionTriangle> triangles_;
    std::vector<uint32_t> near_;
    // Scratch of one pass.
    std::vector<uint8_t> reach_;
    std::vector<std::pair<uint64_t, uint32_t>> pass_;
};

template <typename Visit>
void FrameCollision::operator()(const Vec3& S, const Vec3& V, float R, Visit&& visit) {
    markReachable(S, V, R);
    pass_.clear();
    for (uint32_t k = 0; k < keys_.size(); ++k)
        if (reach_[k]) pass_.emplace_back(keys_[k], k);
    std::sort(pass_.begin(), pass_.end());
    for (const auto& entry : pass_)
        if (taken(entry.second) && !visit(triangles_[entry.second])) return;
}
