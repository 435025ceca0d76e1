#include "physics/frame_collision.h"

#include <cmath>
#include <limits>

#include "model/model.h"
#include "physics/face_test.h"
#include "physics/sweep_passes.h"
#include "physics/vector.h"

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

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float maxAbs(const Vec3& v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }

}  // namespace

bool FrameCollision::begin(Model& model, const CollisionIndex& index, const Vec3& centre, float r) {
    if (!index.answers(model, centre, r)) return false;
    model_ = &model;
    index_ = &index;
    centre_ = centre;
    radius_ = r;
    keys_.clear();
    refs_.clear();
    regular_.clear();
    for (int k = 0; k < 3; ++k) {
        lo_[k].clear();
        hi_[k].clear();
    }
    auto add = [&](const CollisionIndex::Ref& ref, uint32_t at, const float* box, uint8_t regular) {
        // Objects without face normals sit this frame out, as in the gathering.
        if (!model.objects[ref.object].mesh.faceNormals) return;
        keys_.push_back(static_cast<uint64_t>(ref.object) << 32 | ref.face);
        refs_.push_back(at);
        for (int k = 0; k < 3; ++k) {
            lo_[k].push_back(box[k]);
            hi_[k].push_back(box[3 + k]);
        }
        regular_.push_back(regular);
    };
    near_.clear();
    index.collectNear(centre, r, near_);
    for (uint32_t i : near_) add(index.refs_[i], i, &index.boxes_[6 * static_cast<size_t>(i)], index.regular_[i]);
    const float inf = std::numeric_limits<float>::infinity();
    const float everywhere[6] = {-inf, -inf, -inf, inf, inf, inf};
    for (uint32_t j = 0; j < index.alwaysTested_.size(); ++j) add(index.alwaysTested_[j], kAlwaysTested | j, everywhere, 0);
    index.givePendingNormals(model);
    state_.assign(keys_.size(), kUntested);
    triangles_.resize(keys_.size());
    reach_.resize(keys_.size());
    return true;
}

void FrameCollision::markReachable(const Vec3& S, const Vec3& V, float R) {
    const size_t n = keys_.size();
    std::fill(reach_.begin(), reach_.end(), 1);
    if (!(finite(S) && finite(V) && std::isfinite(R))) return;
    // The path, taken back by R along the motion: the approach's contact
    // point moves up to R back from the start.
    const float lenV = length(V);
    const Vec3 end = S + V;
    const Vec3 back = lenV > 0.0f ? S - (R / lenV) * V : S;
    const float s[3] = {S.x, S.y, S.z}, e[3] = {end.x, end.y, end.z}, b[3] = {back.x, back.y, back.z};
    float lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(s[k], std::min(e[k], b[k]));
        hi[k] = std::max(s[k], std::max(e[k], b[k]));
    }
    const float reach = std::fabs(R) * kReachScale + kRoundingShare * (maxAbs(S) + lenV + std::fabs(R)) + kRoundingFloor;
    const float reach2 = reach * reach;
    for (size_t i = 0; i < n; ++i) {
        if (!regular_[i]) continue;
        float d2 = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float g = std::max(0.0f, std::max(lo_[k][i] - hi[k], lo[k] - hi_[k][i]));
            d2 += g * g;
        }
        reach_[i] = d2 <= reach2;
    }
}

bool FrameCollision::taken(uint32_t k) {
    if (state_[k] == kUntested) {
        const uint32_t object = static_cast<uint32_t>(keys_[k] >> 32), face = static_cast<uint32_t>(keys_[k]);
        const Mesh& mesh = model_->objects[object].mesh;
        const Vec3& n = mesh.faceNormals[face];
        Vec3 A, B, C;
        if (refs_[k] & kAlwaysTested) {
            const Face& f = mesh.faces[face];
            A = mesh.vertices[f.a];
            B = mesh.vertices[f.b];
            C = mesh.vertices[f.c];
        } else {
            const Vec3* c = &index_->corners_[3 * static_cast<size_t>(refs_[k])];
            A = c[0];
            B = c[1];
            C = c[2];
        }
        const bool hit = faceHit(n, A, B, C, centre_, radius_, radius_);
        state_[k] = hit ? kTaken : kLeft;
        if (hit) triangles_[k] = CollisionTriangle{A, B, C, n};
    }
    return state_[k] == kTaken;
}

Vec3 FrameCollision::sweep(const Vec3& destination, const Vec3& start, float R) {
    return sweepPasses(*this, destination, start, R);
}

bool FrameCollision::onGround(const Vec3& S, float R, float steepest, float probe) {
    return groundProbe(*this, S, R, steepest, probe);
}

void FrameCollision::gathered(std::vector<CollisionTriangle>& list) const {
    std::vector<std::pair<uint64_t, uint32_t>> taken;
    for (uint32_t k = 0; k < keys_.size(); ++k)
        if (state_[k] == kTaken) taken.emplace_back(keys_[k], k);
    std::sort(taken.begin(), taken.end());
    for (const auto& entry : taken) list.push_back(triangles_[entry.second]);
}
