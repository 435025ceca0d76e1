// An optional spatial index for gathering: a bounding-volume hierarchy over
// the model's faces that finds exactly what the linear gatherTriangles finds.
//
// Contract:
//   - gatherTriangles(model, index, ...) appends the same triangles, in the
//     same order (object order, then face order), as gatherTriangles(model,
//     ...) would, and has the same side effect (objects without face normals
//     get them and are skipped in that call). The face test itself is the
//     linear scan's own function; the index only leaves out faces that
//     cannot pass it.
//   - Built from the model's positions. It notices when the model was
//     cleared or loaded since the build (Model::revision) or its list of
//     objects changed, and then falls back to the linear scan (rebuild to be
//     fast again). Arrays replaced or positions edited by hand, without a
//     clear, are not noticed: rebuild after doing that. Checking costs O(1),
//     so a query never walks the whole model.
//   - Face normals are taken as the model leaves them: unit length, or zero
//     for a degenerate face. A face whose normal was neither at build time,
//     or whose corners are not finite, is tested on every call.
//
// Cost: building is O(n log n) in the number of faces (binned area splits, a few
// tens of bytes per face while building; after it about 60 bytes per face:
// the face's reference, a copy of its corners, its box and its share of the
// nodes; about 85 bytes). A query visits the nodes whose boxes come within the
// radius of the centre, then sorts its hits; it allocates only when its
// scratch arrays grow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/box.h"
#include "physics/collision.h"

struct GeomObject;

class CollisionIndex {
public:
    CollisionIndex() = default;
    explicit CollisionIndex(const Model& model) { build(model); }

    // False when memory ran out: the index then holds nothing (queries take
    // the linear scan) and failedFor(model) is true until the model changes.
    bool build(const Model& model);
    void clear();
    // True when built from the model's current objects and arrays.
    bool matches(const Model& model) const;
    // The last build was for this model as it stands, and ran out of memory:
    // building again would only fail again.
    bool failedFor(const Model& model) const;
    // The model the index was built from has since been traded into `model`
    // by Model::swap (its objects array moved along): the index answers for
    // it again. False, changing nothing, when `model` holds other objects.
    bool follow(const Model& model);
    // Faces in the hierarchy, and faces tested on every call.
    size_t indexedFaces() const { return refs_.size(); }
    size_t alwaysTestedFaces() const { return alwaysTested_.size(); }

private:
    friend void gatherTriangles(Model& model, const CollisionIndex& index, std::vector<CollisionTriangle>& list,
                                const Vec3& centre, float r);
    friend class FrameCollision;

    struct Ref {
        uint32_t object;
        uint32_t face;
    };
    struct Node {
        Box box;
        uint32_t start;  // leaf: first ref; inner: index of the second child (the first follows the node)
        uint32_t count;  // leaf: number of refs; inner: 0
    };
    struct Item;

    void buildAll(const Model& model);
    void release();  // clear, giving the memory back
    uint32_t buildNode(std::vector<Item>& items, uint32_t begin, uint32_t end, int depth);
    // Reorders items[begin, end) about the split of least area cost and
    // returns where the second side begins (end when there is none).
    // `centres` bounds the items' box centres.
    uint32_t areaSplit(std::vector<Item>& items, uint32_t begin, uint32_t end, const Box& centres) const;
    // Depth first from the root: enter(index, node) says whether to look
    // inside a node, leaf(node) is called for the leaves looked inside and
    // stops the walk (false) by returning false.
    template <typename Enter, typename Leaf>
    bool walk(Enter enter, Leaf leaf) const;
    // A query can take the index: it matches the model and is finite.
    bool answers(const Model& model, const Vec3& centre, float r) const;
    // Appends the refs of every leaf whose box comes within r of the centre
    // (with the rounding allowances): all faces the face test can take.
    // False, part way, once more than `limit` have been appended.
    bool collectNear(const Vec3& centre, float r, std::vector<uint32_t>& out, size_t limit = SIZE_MAX) const;
    // How far from the centre a face's box may lie and the face still pass
    // the face test for radius r, rounding allowed for.
    float gatheringReach(const Vec3& centre, float r) const;
    // Appends to `out` the refs of the regular faces whose boxes lie within
    // `gatherReach` of the centre and within `reach` of the segment from
    // `from` to `to` (rounding allowed for; a few farther ones may come
    // too), and to `irregular` those of the other faces whose boxes lie
    // within `gatherReach` of the centre.
    void collectAlong(const Vec3& centre, float gatherReach, const Vec3& from, const Vec3& to, float reach,
                      std::vector<uint32_t>& out, std::vector<uint32_t>& irregular) const;
    // Appends the refs of the faces whose boxes lie within `gatherReach` of
    // the centre and, for the regular ones, meet `box`: every face
    // collectAlong can append for a path whose box, grown by its reach,
    // lies inside `box` (rounding allowed for by the caller). False, part
    // way, once more than `limit` have been appended.
    bool collectInBox(const Vec3& centre, float gatherReach, const Box& box, std::vector<uint32_t>& out,
                      size_t limit = SIZE_MAX) const;
    // collectAlong's test of one face, for a list of faces already at hand:
    // the query once, then whether face i is one collectAlong would append.
    struct PathQuery {
        Vec3 centre, from, along;
        Box box;  // the segment's
        double alongSquared;
        float slack, gather2, reach, reach2;
    };
    PathQuery pathQuery(const Vec3& centre, float gatherReach, const Vec3& from, const Vec3& to, float reach) const;
    enum class Near { kNo, kAlong, kIrregular };
    Near nearPath(const PathQuery& q, uint32_t i) const;
    // Its parts for a regular face: the box near the path's box, and the
    // box's bounding sphere (centre, radius) near the path itself.
    static bool boxNearPath(const PathQuery& q, const Box& box);
    static void boundingSphere(const Box& box, double c[3], double& half);
    static bool alongPath(const PathQuery& q, const double c[3], double half);
    // Gives normals to the objects that lacked them at the build, as the
    // linear scan does at the end of a call.
    void givePendingNormals(Model& model) const;

    std::vector<Node> nodes_;
    std::vector<Ref> refs_;
    std::vector<Vec3> corners_;  // three per ref, in ref order, so leaves read one run of memory
    // Per ref: the box beyond which the face test and every contact with the
    // face fail (its corners' box grown by the tolerance region: 0.02 of the
    // longest edge where the unit normal lies along its corners' own, else
    // 0.1, wide enough to hold the contacts of a face off its corners' plane
    // too), and whether the face is regular: its normal along its corners'
    // own (a zero normal counts; a mesh without normals has no regular face).
    // Every face here has its contacts inside its box; only the regular ones
    // are left out by a path's reach, the others are offered to every pass,
    // which changes no outcome while the box holds (the argument is at the
    // top of frame_collision_test.cpp). Faces whose normal is not unit are
    // not here but in alwaysTested_.
    std::vector<Box> boxes_;
    std::vector<uint8_t> regular_;
    std::vector<uint8_t> irregularBelow_;  // per node: a face below it is not regular
    std::vector<Ref> alwaysTested_;
    // What the index was built from: matches() compares these.
    uint64_t revision_ = 0;
    const GeomObject* objectsData_ = nullptr;
    size_t objectCount_ = 0;
    bool built_ = false;
    bool failed_ = false;  // the build for revision_ ran out of memory
    // Objects that had no face normals at the build: a query gives them
    // normals (and leaves them out that once) as the linear scan does.
    mutable std::vector<uint32_t> pendingNormals_;
    mutable std::vector<uint64_t> hits_;
    mutable std::vector<uint32_t> near_;
};

// gatherTriangles through the index; the linear scan when the index does not
// match the model (or the query is not finite).
void gatherTriangles(Model& model, const CollisionIndex& index, std::vector<CollisionTriangle>& list,
                     const Vec3& centre, float r);
