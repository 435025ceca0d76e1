#include "physics/frame_collision.h"

#include <cassert>
#include <cmath>
#include <new>

#include "model/model.h"
#include "physics/face_test_local.h"
#include "physics/sweep_passes_local.h"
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
// The frame's first pass collects, in one walk, the faces for a box around
// its path and the ground probe from the path's end (a share of R below
// the sphere, the program's own probe with room to spare), grown by this
// share of R so that a short slide from there still fits; later passes
// inside that box pick their faces from what it collected.
constexpr float kProbeShare = 0.02f;
constexpr float kSlideShare = 0.02f;
// With more faces than this in that box, a walk of the index for each pass
// costs less than sifting them all every pass (floors of 500 faces a sphere).
constexpr size_t kCacheLimit = 96;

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
    cached_ = false;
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

bool FrameCollision::collectPass(const Vec3& S, const Vec3& V, float R, PassReach& rim) {
    near_.clear();
    pass_.clear();
    if (!(finite(S) && finite(V) && std::isfinite(R))) {
        // Nothing can be ruled out: every face near the gathering sphere.
        index_->collectNear(centre_, radius_, near_);
        sortPass();
        return false;
    }
    // The path, taken back by R along the motion: the approach's contact
    // point can lie up to R back from the start.
    const float lenV = length(V);
    const Vec3 end = S + V;
    const Vec3 back = lenV > 0.0f ? S - (R / lenV) * V : S;
    const float s[3] = {S.x, S.y, S.z}, e[3] = {end.x, end.y, end.z}, b[3] = {back.x, back.y, back.z};
    const float reach =
        std::fabs(R) * kReachScale + kRoundingShare * (maxAbs(S) + lenV + std::fabs(R)) + kRoundingFloor;
    // What a face must meet to be near this pass's path (collectAlong).
    Box pathBox;
    for (int k = 0; k < 3; ++k) {
        pathBox.lo[k] = std::min(b[k], e[k]) - reach;
        pathBox.hi[k] = std::max(b[k], e[k]) + reach;
    }
    if (!cached_) {
        // The box of this path and of the ground probe from its end, with
        // room for the comparisons' rounding, a short slide and the probe.
        const float room = std::fabs(R) * kSlideShare + kRoundingShare * (maxAbs(end) + reach) + kRoundingFloor;
        for (int k = 0; k < 3; ++k) {
            cacheBox_.lo[k] = std::min(pathBox.lo[k], e[k] - reach) - room;
            cacheBox_.hi[k] = std::max(pathBox.hi[k], e[k] + reach) + room;
        }
        cacheBox_.lo[1] -= std::fabs(R) * kProbeShare;
        cacheBox_.hi[1] = std::max(cacheBox_.hi[1], e[1] + std::fabs(R) + reach + room);
        cacheUsable_ = index_->collectInBox(centre_, gatherReach_, cacheBox_, near_, kCacheLimit);
        cache_.clear();
        if (!cacheUsable_) near_.clear();
        for (uint32_t face : near_) {
            Cached entry{key(face), face, index_->regular_[face] != 0, {0, 0, 0}, 0};
            if (entry.regular) CollisionIndex::boundingSphere(*box(face), entry.centre, entry.half);
            cache_.push_back(entry);
        }
        for (uint32_t j = 0; j < index_->alwaysTested_.size(); ++j)
            cache_.push_back(Cached{key(kAlwaysTested | j), kAlwaysTested | j, false, {0, 0, 0}, 0});
        std::sort(cache_.begin(), cache_.end());
        cached_ = true;
        near_.clear();
    }
    if (cacheUsable_ && cacheBox_.contains(pathBox)) {
        // The same faces as a walk would find (all of these are near the
        // gathering sphere), already in the gathering's order.
        const CollisionIndex::PathQuery q = index_->pathQuery(centre_, gatherReach_, back, end, reach);
        for (const Cached& entry : cache_) {
            const bool near = !entry.regular || (CollisionIndex::boxNearPath(q, *box(entry.face)) &&
                                                 CollisionIndex::alongPath(q, entry.centre, entry.half));
            if (near) pass_.emplace_back(entry.key, entry.face);
        }
    } else {
        index_->collectAlong(centre_, gatherReach_, back, end, reach, near_, near_);
        sortPass();
    }
    // The rim is touched within R of the path itself (not taken back).
    for (int k = 0; k < 3; ++k) {
        rim.box.lo[k] = std::min(s[k], e[k]) - reach;
        rim.box.hi[k] = std::max(s[k], e[k]) + reach;
    }
    rim.nearCentre2 = reach * reach;
    rim.reach = reach;
    return true;
}

void FrameCollision::sortPass() {
    for (uint32_t face : near_) pass_.emplace_back(key(face), face);
    for (uint32_t j = 0; j < index_->alwaysTested_.size(); ++j)
        pass_.emplace_back(key(kAlwaysTested | j), kAlwaysTested | j);
    std::sort(pass_.begin(), pass_.end());
}

const Box* FrameCollision::box(uint32_t face) const { return face & kAlwaysTested ? nullptr : &index_->boxes_[face]; }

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

// The sweep's passes take their faces from the frame's walks of the index.
struct FramePassSource {
    FrameCollision& frame;
    template <typename Visit>
    void operator()(const Vec3& S, const Vec3& V, float R, Visit&& visit) {
        PassReach rim;
        const bool rimKnown = frame.collectPass(S, V, R, rim);
        for (const auto& entry : frame.pass_)
            if (frame.taken(entry.second) &&
                !visit(frame.triangle(entry.second), rimKnown ? &rim : nullptr, frame.box(entry.second)))
                return;
    }
};

Vec3 FrameCollision::sweep(const Vec3& destination, const Vec3& start, float R) {
    assert(index_ && model_ && "sweep() after a begin() that succeeded");
    return sweepPasses(FramePassSource{*this}, destination, start, R);
}

bool FrameCollision::onGround(const Vec3& S, float R, float steepest, float probe) {
    assert(index_ && model_ && "onGround() after a begin() that succeeded");
    return groundProbe(FramePassSource{*this}, S, R, steepest, probe);
}

void FrameCollision::gathered(std::vector<CollisionTriangle>& list) {
    pass_.clear();
    for (uint32_t face : taken_) pass_.emplace_back(key(face), face);
    std::sort(pass_.begin(), pass_.end());
    for (const auto& entry : pass_) list.push_back(triangle(entry.second));
}
