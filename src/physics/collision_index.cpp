// The gathering index: a bounding-volume hierarchy over faces, split by area,
// each face's box grown by how far from the triangle the face test can
// still succeed.
#include "physics/collision_index.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "model/model.h"
#include "physics/collision_index_local.h"
#include "physics/face_test_local.h"
#include "math/vector.h"

// How far beyond its triangle a face can still pass the face test, as a share
// of its longest edge. The angle-sum tolerance lets a point in the plane count
// as inside up to about 0.008 of an edge's length beyond it; a normal that
// disagrees with the corners, or a zero one, moves the test point off the
// triangle's plane, where the inside region reaches at most about 0.07 of the
// longest edge. 0.1 covers both with room to spare.
constexpr float kToleranceShare = 0.1f;
// A unit normal along the corners' own puts the test point on a plane within
// 0.0015 rad of the triangle's (kAlongCornersTolerance), so at most 0.0015 of
// 1.01 longest edges off it, where the region reaches 0.008 of an edge beyond
// the triangle: 0.0095 in all; 0.02 leaves twice that.
constexpr float kInPlaneToleranceShare = 0.02f;
// Rounding allowance, relative to the size of the coordinates involved.
constexpr float kRoundingShare = 1e-5f;
// The query radius is widened by this share (and kRoundingFloor) so that
// rounding in the box test never leaves out a face the test would take.
constexpr float kQueryMargin = 1e-3f;
constexpr float kRoundingFloor = 1e-6f;
// Normals within this of unit squared length count as unit; anything else
// (except exactly zero) measures plane distance in other units.
constexpr float kUnitTolerance = 2e-4f;
// A normal this close (1 - cosine) to its corners' own counts as theirs:
// computed normals agree to about 1e-7, normals written with four decimals
// to about 1e-8.
constexpr double kAlongCornersTolerance = 1e-6;
// Faces per leaf: few enough that leaves stay tight, enough to keep the
// hierarchy shallow.
constexpr uint32_t kLeafSize = 4;
// Ranges are split where the summed area of the two sides' boxes is least
// (collision_index_split.cpp), down to this depth; below it, and where that
// leaves one side empty, at the median, which halves every range. The depth
// then stays below 24 + 32 < kMaxDepth.
constexpr int kAreaSplitDepth = 24;
constexpr int kMaxDepth = 64;

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float maxAbs(const Vec3& v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }

// The normal is unit and parallel to the corners' own normal (either way
// round): then a point put on its plane near the triangle is on the
// triangle's plane to within a thousandth of its distance from the corners.
// A zero normal (a degenerate face) puts every point at the centre itself,
// which also keeps its contacts within reach of its box.
bool alongCorners(const Vec3& n, const Vec3& A, const Vec3& B, const Vec3& C) {
    const double nn = dotd(n, n);
    if (nn == 0.0) return true;
    if (!(std::fabs(nn - 1.0) <= kUnitTolerance)) return false;
    const double e1[3] = {double(B.x) - A.x, double(B.y) - A.y, double(B.z) - A.z};
    const double e2[3] = {double(C.x) - A.x, double(C.y) - A.y, double(C.z) - A.z};
    const double c[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const double cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    if (!(cc > 0.0) || !std::isfinite(cc)) return false;
    const double along = (n.x * c[0] + n.y * c[1] + n.z * c[2]) / std::sqrt(cc * nn);
    return std::fabs(along) >= 1.0 - kAlongCornersTolerance;
}

}  // namespace

void CollisionIndex::clear() {
    nodes_.clear();
    refs_.clear();
    corners_.clear();
    boxes_.clear();
    regular_.clear();
    irregularBelow_.clear();
    alwaysTested_.clear();
    pendingNormals_.clear();
    built_ = false;
    failed_ = false;
}

bool CollisionIndex::build(const Model& model) {
    try {
        buildAll(model);
        return true;
    } catch (const std::bad_alloc&) {
        release();
        failed_ = true;
        revision_ = model.revision;
        objectsData_ = model.objects.data();
        objectCount_ = model.objects.size();
        return false;
    }
}

void CollisionIndex::release() {
    clear();
    std::vector<Node>().swap(nodes_);
    std::vector<Ref>().swap(refs_);
    std::vector<Vec3>().swap(corners_);
    std::vector<Box>().swap(boxes_);
    std::vector<uint8_t>().swap(regular_);
    std::vector<uint8_t>().swap(irregularBelow_);
    std::vector<Ref>().swap(alwaysTested_);
    std::vector<uint32_t>().swap(pendingNormals_);
}

bool CollisionIndex::failedFor(const Model& model) const {
    return failed_ && model.revision == revision_ && model.objects.data() == objectsData_ &&
           model.objects.size() == objectCount_;
}

bool CollisionIndex::follow(const Model& model) {
    if (!built_ || model.objects.data() != objectsData_ || model.objects.size() != objectCount_) return false;
    revision_ = model.revision;
    return true;
}

void CollisionIndex::buildAll(const Model& model) {
    clear();
    built_ = true;
    revision_ = model.revision;
    objectsData_ = model.objects.data();
    objectCount_ = model.objects.size();
    std::vector<Item> items;
    for (size_t o = 0; o < model.objects.size(); ++o) {
        const Mesh& mesh = model.objects[o].mesh;
        if (!mesh.faceNormals) pendingNormals_.push_back(static_cast<uint32_t>(o));
        if (!mesh.vertices || !mesh.faces) continue;
        for (int32_t j = 0; j < mesh.faceCount; ++j) {
            const Face& f = mesh.faces[j];
            const Vec3& A = mesh.vertices[f.a];
            const Vec3& B = mesh.vertices[f.b];
            const Vec3& C = mesh.vertices[f.c];
            const Ref ref{static_cast<uint32_t>(o), static_cast<uint32_t>(j)};
            bool bounded = finite(A) && finite(B) && finite(C);
            if (bounded && mesh.faceNormals) {
                const float n2 = lengthSquared(mesh.faceNormals[j]);
                bounded = n2 == 0.0f || std::fabs(n2 - 1.0f) <= kUnitTolerance;
            }
            if (!bounded) {
                alwaysTested_.push_back(ref);
                continue;
            }
            const float longest =
                std::sqrt(std::max(lengthSquared(B - A), std::max(lengthSquared(C - B), lengthSquared(A - C))));
            const float size = std::max(maxAbs(A), std::max(maxAbs(B), maxAbs(C)));
            const bool inPlane = mesh.faceNormals && lengthSquared(mesh.faceNormals[j]) != 0.0f &&
                                 alongCorners(mesh.faceNormals[j], A, B, C);
            const float share = inPlane ? kInPlaneToleranceShare : kToleranceShare;
            const float grow = share * longest + kRoundingShare * size + kRoundingFloor;
            Item item;
            item.box.lo[0] = std::min(A.x, std::min(B.x, C.x)) - grow;
            item.box.lo[1] = std::min(A.y, std::min(B.y, C.y)) - grow;
            item.box.lo[2] = std::min(A.z, std::min(B.z, C.z)) - grow;
            item.box.hi[0] = std::max(A.x, std::max(B.x, C.x)) + grow;
            item.box.hi[1] = std::max(A.y, std::max(B.y, C.y)) + grow;
            item.box.hi[2] = std::max(A.z, std::max(B.z, C.z)) + grow;
            item.ref = ref;
            items.push_back(item);
        }
    }
    if (items.empty()) return;
    nodes_.reserve(items.size() / 2 + 1);
    buildNode(items, 0, static_cast<uint32_t>(items.size()), 0);
    refs_.reserve(items.size());
    corners_.reserve(3 * items.size());
    boxes_.reserve(items.size());
    regular_.reserve(items.size());
    for (const Item& item : items) {
        refs_.push_back(item.ref);
        const Mesh& mesh = model.objects[item.ref.object].mesh;
        const Face& f = mesh.faces[item.ref.face];
        const Vec3 &A = mesh.vertices[f.a], &B = mesh.vertices[f.b], &C = mesh.vertices[f.c];
        corners_.push_back(A);
        corners_.push_back(B);
        corners_.push_back(C);
        boxes_.push_back(item.box);
        // A face off its corners' plane has the wide box, and that box holds
        // its contacts as well as its face tests (points the angle sum counts
        // as inside, within R |n| of a pass's path, or points of the rim):
        // offering it to every pass changes no outcome while the box holds.
        regular_.push_back(mesh.faceNormals && alongCorners(mesh.faceNormals[item.ref.face], A, B, C) ? 1 : 0);
    }
    // Which subtrees hold faces that are not regular: a walk along a path
    // must not leave those out by the path's reach. Children follow their
    // parent, so one backward sweep sees them first.
    irregularBelow_.assign(nodes_.size(), 0);
    for (size_t n = nodes_.size(); n-- > 0;) {
        const Node& node = nodes_[n];
        if (node.count > 0) {
            for (uint32_t i = node.start; i < node.start + node.count; ++i)
                if (!regular_[i]) irregularBelow_[n] = 1;
        } else {
            irregularBelow_[n] = irregularBelow_[n + 1] | irregularBelow_[node.start];
        }
    }
}

uint32_t CollisionIndex::buildNode(std::vector<Item>& items, uint32_t begin, uint32_t end, int depth) {
    const uint32_t index = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back(Node{});
    Node node;
    node.box = Box::empty();
    Box centres = Box::empty();  // bounds of the box centres
    for (uint32_t i = begin; i < end; ++i) {
        node.box.add(items[i].box);
        const float c[3] = {items[i].box.centre(0), items[i].box.centre(1), items[i].box.centre(2)};
        centres.add(c);
    }
    if (end - begin <= kLeafSize) {
        node.start = begin;
        node.count = end - begin;
        nodes_[index] = node;
        return index;
    }
    uint32_t mid = end;
    if (depth < kAreaSplitDepth) mid = areaSplit(items, begin, end, centres);
    if (mid == begin || mid == end) {
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (centres.hi[k] - centres.lo[k] > centres.hi[axis] - centres.lo[axis]) axis = k;
        mid = begin + (end - begin) / 2;
        std::nth_element(items.begin() + begin, items.begin() + mid, items.begin() + end,
                         [axis](const Item& a, const Item& b) {
                             return a.box.lo[axis] + a.box.hi[axis] < b.box.lo[axis] + b.box.hi[axis];
                         });
    }
    buildNode(items, begin, mid, depth + 1);
    node.start = buildNode(items, mid, end, depth + 1);
    node.count = 0;
    nodes_[index] = node;
    return index;
}

bool CollisionIndex::matches(const Model& model) const {
    return built_ && model.revision == revision_ && model.objects.data() == objectsData_ &&
           model.objects.size() == objectCount_;
}

template <typename Enter, typename Leaf>
bool CollisionIndex::walk(Enter enter, Leaf leaf) const {
    if (nodes_.empty()) return true;
    uint32_t stack[kMaxDepth];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const uint32_t n = stack[--top];
        const Node& node = nodes_[n];
        if (!enter(n, node)) continue;
        if (node.count > 0) {
            if (!leaf(node)) return false;
        } else {
            stack[top++] = node.start;
            stack[top++] = n + 1;
        }
    }
    return true;
}

bool CollisionIndex::collectNear(const Vec3& centre, float r, std::vector<uint32_t>& out, size_t limit) const {
    const float reach = gatheringReach(centre, r);
    const float reach2 = reach * reach;
    return walk([&](uint32_t, const Node& node) { return node.box.distanceSquared(centre) <= reach2; },
                [&](const Node& node) {
                    for (uint32_t i = node.start; i < node.start + node.count; ++i) out.push_back(i);
                    return out.size() <= limit;
                });
}

float CollisionIndex::gatheringReach(const Vec3& centre, float r) const {
    return r * (1.0f + kQueryMargin) + kRoundingShare * maxAbs(centre) + kRoundingFloor;
}

CollisionIndex::PathQuery CollisionIndex::pathQuery(const Vec3& centre, float gatherReach, const Vec3& from,
                                                    const Vec3& to, float reach) const {
    PathQuery q;
    q.centre = centre;
    q.from = from;
    const float f[3] = {from.x, from.y, from.z}, t[3] = {to.x, to.y, to.z};
    for (int k = 0; k < 3; ++k) {
        q.box.lo[k] = std::min(f[k], t[k]);
        q.box.hi[k] = std::max(f[k], t[k]);
    }
    q.along = to - from;
    q.alongSquared = dotd(q.along, q.along);
    q.slack = kRoundingShare * (maxAbs(from) + maxAbs(to)) + kRoundingFloor;
    q.gather2 = gatherReach * gatherReach;
    q.reach = reach;
    q.reach2 = reach * reach;
    return q;
}

CollisionIndex::Near CollisionIndex::nearPath(const PathQuery& q, uint32_t i) const {
    const Box& box = boxes_[i];
    if (box.distanceSquared(q.centre) > q.gather2) return Near::kNo;
    if (!regular_[i]) return Near::kIrregular;
    if (box.gapSquared(q.box) > q.reach2) return Near::kNo;
    double c[3], half;
    boundingSphere(box, c, half);
    return alongPath(q, c, half) ? Near::kAlong : Near::kNo;
}

void CollisionIndex::boundingSphere(const Box& box, double c[3], double& half) {
    double e[3];
    for (int k = 0; k < 3; ++k) {
        c[k] = 0.5 * (double(box.lo[k]) + box.hi[k]);
        e[k] = double(box.hi[k]) - box.lo[k];
    }
    half = 0.5 * std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
}

bool CollisionIndex::boxNearPath(const PathQuery& q, const Box& box) { return box.gapSquared(q.box) <= q.reach2; }

bool CollisionIndex::alongPath(const PathQuery& q, const double c[3], double half) {
    // Faces are kept by their box's bounding sphere against the segment's
    // capsule, once their box is near the segment's box: tighter along a
    // slanted path. Rounding of that distance is allowed for.
    const double d[3] = {c[0] - q.from.x, c[1] - q.from.y, c[2] - q.from.z};
    const Vec3& along = q.along;
    double share = q.alongSquared > 0.0 ? (d[0] * along.x + d[1] * along.y + d[2] * along.z) / q.alongSquared : 0.0;
    share = std::min(1.0, std::max(0.0, share));
    const double g[3] = {d[0] - share * along.x, d[1] - share * along.y, d[2] - share * along.z};
    const double limit = double(q.reach) + half + q.slack;
    return g[0] * g[0] + g[1] * g[1] + g[2] * g[2] <= limit * limit;
}

void CollisionIndex::collectAlong(const Vec3& centre, float gatherReach, const Vec3& from, const Vec3& to, float reach,
                                  std::vector<uint32_t>& out, std::vector<uint32_t>& irregular) const {
    const PathQuery q = pathQuery(centre, gatherReach, from, to, reach);
    walk(
        [&](uint32_t n, const Node& node) {
            return node.box.distanceSquared(centre) <= q.gather2 &&
                   (irregularBelow_[n] || node.box.gapSquared(q.box) <= q.reach2);
        },
        [&](const Node& node) {
            for (uint32_t i = node.start; i < node.start + node.count; ++i) {
                const Near near = nearPath(q, i);
                if (near == Near::kAlong)
                    out.push_back(i);
                else if (near == Near::kIrregular)
                    irregular.push_back(i);
            }
            return true;
        });
}

bool CollisionIndex::collectInBox(const Vec3& centre, float gatherReach, const Box& box, std::vector<uint32_t>& out,
                                  size_t limit) const {
    if (nodes_.empty()) return true;
    const float gather2 = gatherReach * gatherReach;
    // Nodes are entered by the box alone (the faces are held to the
    // gathering sphere too): nearly every node that meets the box comes
    // within the sphere, so testing both costs more than it saves.
    auto enter = [&](uint32_t n) {
        const Node& node = nodes_[n];
        return box.meets(node.box) || (irregularBelow_[n] && node.box.distanceSquared(centre) <= gather2);
    };
    // Depth first, each child tested before it is pushed: most are not.
    uint32_t stack[kMaxDepth];
    int top = 0;
    if (enter(0)) stack[top++] = 0;
    while (top > 0) {
        const uint32_t n = stack[--top];
        const Node& node = nodes_[n];
        if (node.count > 0) {
            for (uint32_t i = node.start; i < node.start + node.count; ++i) {
                const Box& face = boxes_[i];
                if ((!regular_[i] || box.meets(face)) && face.distanceSquared(centre) <= gather2) out.push_back(i);
            }
            if (out.size() > limit) return false;
            continue;
        }
        if (enter(node.start)) stack[top++] = node.start;
        if (enter(n + 1)) stack[top++] = n + 1;
    }
    return true;
}

void CollisionIndex::givePendingNormals(Model& model) const {
    // Only objects that lacked them at the build can lack them, so this
    // looks at no other object of the room.
    size_t kept = 0;
    for (uint32_t o : pendingNormals_) {
        GeomObject& object = model.objects[o];
        if (!object.mesh.faceNormals) computeNormals(object);
        if (!object.mesh.faceNormals) pendingNormals_[kept++] = o;  // computeNormals can leave them absent
    }
    pendingNormals_.resize(kept);
}

bool CollisionIndex::answers(const Model& model, const Vec3& centre, float r) const {
    return matches(model) && finite(centre) && std::isfinite(r);
}

void gatherTriangles(Model& model, const CollisionIndex& index, std::vector<CollisionTriangle>& list,
                     const Vec3& centre, float r) {
    if (!index.answers(model, centre, r)) {
        gatherTriangles(model, list, centre, r);
        return;
    }
    std::vector<uint64_t>& hits = index.hits_;
    hits.clear();
    auto test = [&](const CollisionIndex::Ref& ref, const Vec3& A, const Vec3& B, const Vec3& C) {
        // Objects without face normals sit this call out, as in the linear scan.
        const Vec3* normals = model.objects[ref.object].mesh.faceNormals;
        if (!normals) return;
        if (faceHit(normals[ref.face], A, B, C, centre, r, r))
            hits.push_back(static_cast<uint64_t>(ref.object) << 32 | ref.face);
    };

    std::vector<uint32_t>& near = index.near_;
    near.clear();
    index.collectNear(centre, r, near);
    for (uint32_t i : near) {
        const Vec3* c = &index.corners_[3 * static_cast<size_t>(i)];
        test(index.refs_[i], c[0], c[1], c[2]);
    }
    for (const CollisionIndex::Ref& ref : index.alwaysTested_) {
        const Mesh& mesh = model.objects[ref.object].mesh;
        const Face& f = mesh.faces[ref.face];
        test(ref, mesh.vertices[f.a], mesh.vertices[f.b], mesh.vertices[f.c]);
    }
    // ... and get them now.
    index.givePendingNormals(model);

    std::sort(hits.begin(), hits.end());
    for (uint64_t key : hits) {
        const Mesh& mesh = model.objects[key >> 32].mesh;
        const uint32_t j = static_cast<uint32_t>(key & 0xffffffffu);
        const Face& f = mesh.faces[j];
        list.push_back(
            CollisionTriangle{mesh.vertices[f.a], mesh.vertices[f.b], mesh.vertices[f.c], mesh.faceNormals[j]});
    }
}
