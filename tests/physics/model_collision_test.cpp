#include <gtest/gtest.h>

#include "physics/collision.h"
#include "synthetic_room.h"

namespace {

using room::triangle;

// A floor triangle in y = 0 facing up, around the origin.
const room::Triangle kFloor = room::planeTriangle(Vec3(0, 0, 0), Vec3(0, 1, 0));
// A small floor triangle whose edge z = 0 runs from x = 0 to x = 1.
const room::Triangle kTile = triangle(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, -1));

TEST(SimpleCollision, PushesOutAlongTheFaceNormal) {
    const float r = 0.5f;
    struct Case {
        const char* name;
        Vec3 centre, want;
    } cases[] = {
        {"resting at 0.9 r is lifted to r", {1, 0.45f, 2}, {1, 0.5f, 2}},
        {"behind the plane at -0.5 r goes to -r", {1, -0.25f, 2}, {1, -0.5f, 2}},
        {"in the plane goes behind it", {1, 0, 2}, {1, -0.5f, 2}},
        {"exactly r away is not touched", {1, 0.5f, 2}, {1, 0.5f, 2}},
        {"far above is not touched", {1, 3, 2}, {1, 3, 2}},
    };
    Model model;
    room::addObject(model, {kFloor});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 got = simpleCollision(model, c.centre, r);
        EXPECT_FLOAT_EQ(got.x, c.want.x);
        EXPECT_FLOAT_EQ(got.y, c.want.y);
        EXPECT_FLOAT_EQ(got.z, c.want.z);
    }
}

TEST(SimpleCollision, EdgesCountWithHalfTheRadiusGatheringWithAll) {
    const float r = 0.5f;
    Model model;
    room::addObject(model, {kTile});
    struct Case {
        const char* name;
        Vec3 centre;
        bool pushed, gathered;
    } cases[] = {
        // Edge distance sqrt(0.35^2 + 0.1^2) = 0.36: between r/2 and r.
        {"edge between r/2 and r", {0.5f, 0.1f, 0.35f}, false, true},
        // Edge distance sqrt(0.2^2 + 0.1^2) = 0.22: within r/2.
        {"edge within r/2", {0.5f, 0.1f, 0.2f}, true, true},
        {"edge beyond r", {0.5f, 0.1f, 0.6f}, false, false},
        // Too high for the half-radius edge test (0.3 > r/2), so only the
        // face test can push: the 1 % angle tolerance takes a hair outside.
        {"just outside an edge, within tolerance", {0.5f, 0.3f, 0.004f}, true, true},
        {"outside the tolerance", {0.5f, 0.3f, 0.02f}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 got = simpleCollision(model, c.centre, r);
        EXPECT_EQ(got != c.centre, c.pushed);
        std::vector<CollisionTriangle> list;
        gatherTriangles(model, list, c.centre, r);
        EXPECT_EQ(list.size(), c.gathered ? 1u : 0u);
    }
}

// A floor quad of two triangles meeting along its diagonal: a sphere sunk
// into it over the seam is lifted like anywhere else. The seam is farther
// than half the radius, so only the face test can lift it; with the angle's
// cosine in float, spheres over these points of the seam were not lifted and
// the view dipped while walking across.
TEST(SimpleCollision, LiftsASphereOverTheDiagonalOfAFloorQuad) {
    const float r = 0.5f;
    const Vec3 c0(-2, 0, -2), c1(2, 0, -2), c2(2, 0, 2), c3(-2, 0, 2);
    Model model;
    room::addObject(model, {triangle(c0, c2, c1), triangle(c0, c3, c2)});
    for (float x : {0.0f, 0.5f, 1.0f, 0.1f}) {
        SCOPED_TRACE(x);
        const Vec3 got = simpleCollision(model, Vec3(x, 0.9f * r, x), r);
        EXPECT_FLOAT_EQ(got.y, r);
        EXPECT_EQ(got.x, x);
        EXPECT_EQ(got.z, x);
    }
}

TEST(SimpleCollision, LaterFacesSeeTheCentreAsPushed) {
    // A floor, then a slope that pushes the sphere back down into the floor:
    // one pass does not return to the floor.
    const float r = 0.5f;
    const room::Triangle slope = room::planeTriangle(Vec3(0, 0.3f, 0), Vec3(0, -1, 1));
    Model model;
    room::addObject(model, {kFloor, slope});
    const Vec3 centre(0, 0.6f, 0.6f);
    const Vec3 got = simpleCollision(model, centre, r);
    // Not touching the floor before (0.6 > r), pushed below r by the slope.
    EXPECT_LT(got.y, r);
    const float slopeDistance = dot(got - Vec3(0, 0.3f, 0), slope.normal);
    EXPECT_NEAR(slopeDistance, r, 1e-6f);
}

TEST(Gathering, KeepsObjectAndFaceOrderAndEarlierEntries) {
    const float r = 0.5f;
    const room::Triangle wall = room::planeTriangle(Vec3(0, 0, -0.3f), Vec3(0, 0, 1));
    const room::Triangle farWall = room::planeTriangle(Vec3(0, 0, 5), Vec3(0, 0, -1));
    const room::Triangle ceiling = room::planeTriangle(Vec3(0, 0.4f, 0), Vec3(0, -1, 0));
    Model model;
    room::addObject(model, {wall, farWall});
    room::addObject(model, {kFloor, ceiling});

    std::vector<CollisionTriangle> list(1);
    list[0].normal = Vec3(7, 7, 7);
    gatherTriangles(model, list, Vec3(0, 0.1f, 0), r);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].normal, Vec3(7, 7, 7));
    const room::Triangle* want[] = {&wall, &kFloor, &ceiling};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i + 1].corner0, want[i]->a);
        EXPECT_EQ(list[i + 1].corner1, want[i]->b);
        EXPECT_EQ(list[i + 1].corner2, want[i]->c);
        EXPECT_EQ(list[i + 1].normal, want[i]->normal);
    }
}

TEST(Gathering, EmptyModelChangesNothing) {
    Model model;
    std::vector<CollisionTriangle> list;
    gatherTriangles(model, list, Vec3(1, 2, 3), 1.0f);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(simpleCollision(model, Vec3(1, 2, 3), 1.0f), Vec3(1, 2, 3));
}

TEST(Gathering, ObjectWithoutFaceNormalsJoinsOnTheSecondCall) {
    const float r = 0.5f;
    const Vec3 centre(0, 0.25f, 0);
    for (bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simpleCollision" : "gatherTriangles");
        Model model;
        room::addObject(model, {kFloor}, /*withFaceNormals=*/false);
        auto hits = [&] {
            if (simple) return simpleCollision(model, centre, r) != centre;
            std::vector<CollisionTriangle> list;
            gatherTriangles(model, list, centre, r);
            return !list.empty();
        };
        EXPECT_FALSE(hits());
        ASSERT_NE(model.objects[0].mesh.faceNormals, nullptr);
        EXPECT_TRUE(hits());
    }
}

TEST(Gathering, ObjectWithoutVerticesIsSkipped) {
    Model model;
    GeomObject broken;
    broken.mesh.faceCount = 2;
    broken.mesh.faces = new Face[2];
    broken.mesh.faceNormals = new Vec3[2];
    model.objects.push_back(broken);
    room::addObject(model, {kFloor});
    std::vector<CollisionTriangle> list;
    gatherTriangles(model, list, Vec3(0, 0.1f, 0), 0.5f);
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
