#include "physics/frame_collision.h"

#include <cmath>
#include <new>

#include "model/model.h"
#include "physics/face_test.h"
#include "physics/sweep_passes.h"
#include "math/vector.h"

namespace {

// Marks a face the index tests on every call: its corners come from the mesh.
constexpr uint32_t kAlwaysTested = 0x80000000u;
// A contact lies within R |n| of the pass's path; regular normals are unit
// to 2e-4, and this covers them with room.
constexpr float kReachScale = 1.001f;
// Rounding allowance of the contact's float arithmetic, relative to the size
// of the coordinates and lengths involved, and its floor.
constexpr float kRoundingShare = 2e-5f;
constexpr float kRoundingFloor = 1e-6f;
// Up to this many faces in the leaves near the gathering sphere, the frame
// gathers them at its start (one walk of the index) as the plain route does,
// rather than walking the index for every pass. Measured: 48 suits floors of
// 5 to 500 faces a sphere best, 192 the shipped room's grids; 96 is within
// 10 % of either.
constexpr size_t kListLimit = 96;

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float maxAbs(const Vec3& v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }

}  // namespace

bool FrameCollision::reserve(size_t faces) {
    try {
        testedIn_.reserve(faces);
        takenIn_.reserve(faces);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool FrameCollision::begin(Model& model, const CollisionIndex& index, const Vec3& centre, float r) {
    if (!index.answers(model, centre, r)) return false;
    const size_t faces = index.refs_.size() + index.alwaysTested_.size();
    if (index_ != &index || testedIn_.size() != faces || ++frame_ == 0) {
        // Another index, or the frame count wrapped: no face has been tested.
        try {
            testedIn_.assign(faces, 0);
            takenIn_.assign(faces, 0);
        } catch (const std::bad_alloc&) {
            testedIn_.clear();
            index_ = nullptr;
            return false;
        }
        frame_ = 1;
    }
    model_ = &model;
    index_ = &index;
    centre_ = centre;
    radius_ = r;
    gatherReach_ = index.gatheringReach(centre, r);
    taken_.clear();
    joined_.clear();
    for (uint32_t o : index.pendingNormals_)
        if (!model.objects[o].mesh.faceNormals) joined_.push_back(o);
    index.givePendingNormals(model);
    // Few faces near the sphere: test them all now, once, and let every pass
    // run over those taken; many: walk the index for each pass.
    near_.clear();
    listed_ = index.collectNear(centre, r, near_, kListLimit);
    if (listed_) {
        // The gathering itself, as gatherTriangles through the index does it.
        pass_.clear();
        auto test = [&](uint32_t face) {
            const CollisionTriangle t = triangle(face);
            if (faceHit(t.normal, t.corner0, t.corner1, t.corner2, centre_, radius_, radius_))
                pass_.emplace_back(key(face), face);
        };
        for (uint32_t face : near_)
            if (testable(face)) test(face);
        for (uint32_t j = 0; j < index.alwaysTested_.size(); ++j)
            if (testable(kAlwaysTested | j)) test(kAlwaysTested | j);
        std::sort(pass_.begin(), pass_.end());
        list_.clear();
        for (const auto& entry : pass_) list_.push_back(triangle(entry.second));
    }
    return true;
}

bool FrameCollision::testable(uint32_t face) const {
    // Objects without normals when the frame began are not tested in it.
    const uint32_t object = static_cast<uint32_t>(key(face) >> 32);
    return model_->objects[object].mesh.faceNormals != nullptr &&
           std::find(joined_.begin(), joined_.end(), object) == joined_.end();
}

uint64_t FrameCollision::key(uint32_t face) const {
    const CollisionIndex::Ref& ref =
        face & kAlwaysTested ? index_->alwaysTested_[face & ~kAlwaysTested] : index_->refs_[face];
    return static_cast<uint64_t>(ref.object) << 32 | ref.face;
}

void FrameCollision::collectPass(const Vec3& S, const Vec3& V, float R) {
    near_.clear();
    if (finite(S) && finite(V) && std::isfinite(R)) {
        // The path, taken back by R along the motion: the approach's
        // contact point can lie up to R back from the start.
        const float lenV = length(V);
        const Vec3 end = S + V;
        const Vec3 back = lenV > 0.0f ? S - (R / lenV) * V : S;
        const float s[3] = {S.x, S.y, S.z}, e[3] = {end.x, end.y, end.z};
        const float reach =
            std::fabs(R) * kReachScale + kRoundingShare * (maxAbs(S) + lenV + std::fabs(R)) + kRoundingFloor;
        index_->collectAlong(centre_, gatherReach_, back, end, reach, near_, near_);
        // The rim is touched within R of the path itself (not taken back).
        for (int k = 0; k < 3; ++k) {
            reach_.lo[k] = std::min(s[k], e[k]) - reach;
            reach_.hi[k] = std::max(s[k], e[k]) + reach;
        }
        reach_.nearCentre2 = reach * reach;
        reach_.reach = reach;
        reachOk_ = true;
    } else {
        reachOk_ = false;
        // Nothing can be ruled out: every face near the gathering sphere.
        index_->collectNear(centre_, radius_, near_);
    }
    pass_.clear();
    for (uint32_t face : near_) pass_.emplace_back(key(face), face);
    for (uint32_t j = 0; j < index_->alwaysTested_.size(); ++j) pass_.emplace_back(key(kAlwaysTested | j), kAlwaysTested | j);
    std::sort(pass_.begin(), pass_.end());
}

const float* FrameCollision::box(uint32_t face) const {
    return face & kAlwaysTested ? nullptr : &index_->boxes_[6 * static_cast<size_t>(face)];
}

CollisionTriangle FrameCollision::triangle(uint32_t face) const {
    const uint64_t k = key(face);
    const Mesh& mesh = model_->objects[k >> 32].mesh;
    const uint32_t j = static_cast<uint32_t>(k);
    if (face & kAlwaysTested) {
        const Face& f = mesh.faces[j];
        return CollisionTriangle{mesh.vertices[f.a], mesh.vertices[f.b], mesh.vertices[f.c], mesh.faceNormals[j]};
    }
    const Vec3* c = &index_->corners_[3 * static_cast<size_t>(face)];
    return CollisionTriangle{c[0], c[1], c[2], mesh.faceNormals[j]};
}

bool FrameCollision::taken(uint32_t face) {
    const size_t slot = face & kAlwaysTested ? index_->refs_.size() + (face & ~kAlwaysTested) : face;
    if (testedIn_[slot] != frame_) {
        testedIn_[slot] = frame_;
        bool hit = testable(face);
        if (hit) {
            const CollisionTriangle t = triangle(face);
            hit = faceHit(t.normal, t.corner0, t.corner1, t.corner2, centre_, radius_, radius_);
        }
        takenIn_[slot] = hit ? 1 : 0;
        if (hit) taken_.push_back(face);
    }
    return takenIn_[slot] != 0;
}

Vec3 FrameCollision::sweep(const Vec3& destination, const Vec3& start, float R) {
    if (listed_) return sweepPasses(everyTriangle(list_), destination, start, R);
    return sweepPasses(*this, destination, start, R);
}

bool FrameCollision::onGround(const Vec3& S, float R, float steepest, float probe) {
    if (listed_) return groundProbe(everyTriangle(list_), S, R, steepest, probe);
    return groundProbe(*this, S, R, steepest, probe);
}

void FrameCollision::gathered(std::vector<CollisionTriangle>& list) {
    if (listed_) {
        list.insert(list.end(), list_.begin(), list_.end());
        return;
    }
    pass_.clear();
    for (uint32_t face : taken_) pass_.emplace_back(key(face), face);
    std::sort(pass_.begin(), pass_.end());
    for (const auto& entry : pass_) list.push_back(triangle(entry.second));
}
