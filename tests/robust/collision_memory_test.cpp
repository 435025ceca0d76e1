// The collision index of a room too large for the memory left: the build
// says so instead of throwing, and gathering still finds every face through
// the linear scan.
#include <gtest/gtest.h>

#include <vector>

#include "memory_limit.h"
#include "model/model.h"
#include "physics/collision.h"
#include "physics/collision_index.h"

namespace {

// `objects` grids of 256 x 256 vertices in the plane y = 0, each laid beside
// the last, two faces per cell: a million faces in eight objects.
void fillGrids(Model& model, int objects) {
    constexpr int kSide = 256;
    model.objects.resize(static_cast<size_t>(objects));
    for (int o = 0; o < objects; ++o) {
        GeomObject& object = model.objects[static_cast<size_t>(o)];
        Mesh& m = object.mesh;
        m.vertexCount = kSide * kSide;
        m.vertices = new Vec3[static_cast<size_t>(m.vertexCount)];
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
                m.vertices[i * kSide + j] = Vec3(static_cast<float>(o * kSide + i) * 0.1f, 0.0f, j * 0.1f);
        m.faceCount = 2 * (kSide - 1) * (kSide - 1);
        m.faces = new Face[static_cast<size_t>(m.faceCount)];
        int f = 0;
        for (int i = 0; i + 1 < kSide; ++i)
            for (int j = 0; j + 1 < kSide; ++j) {
                const auto v = [&](int a, int b) { return static_cast<uint16_t>(a * kSide + b); };
                m.faces[f++] = Face{v(i, j), v(i, j + 1), v(i + 1, j + 1)};
                m.faces[f++] = Face{v(i, j), v(i + 1, j + 1), v(i + 1, j)};
            }
        computeNormals(object);
    }
}

TEST(CollisionMemory, AnIndexThatFindsNoMemoryFailsCleanlyAndGatheringGoesOn) {
    if (!memory_limit::kAvailable) GTEST_SKIP() << "address-space limits cannot be set under AddressSanitizer";
    const int result = memory_limit::inChild([] {
        Model model;
        fillGrids(model, 8);
        std::vector<CollisionTriangle> linear, indexed;
        linear.reserve(4096);
        indexed.reserve(4096);
        const Vec3 centre(30.0f, 0.2f, 12.0f);
        gatherTriangles(model, linear, centre, 0.5f);
        // About 100 bytes a face: far more than these 16 MiB.
        if (!memory_limit::allowOnly(16u << 20)) return 10;
        CollisionIndex index;
        if (index.build(model)) return 11;  // it cannot have fitted
        if (!index.failedFor(model) || index.matches(model)) return 12;
        gatherTriangles(model, index, indexed, centre, 0.5f);
        if (indexed.size() != linear.size() || linear.empty()) return 13;
        return 0;
    });
    EXPECT_EQ(result, 0) << "10: no limit; 11: built; 12: not marked as failed; 13: gathering differs; "
                            "134: aborted (an uncaught std::bad_alloc)";
}

}  // namespace
