#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics/collision.h"
#include "synthetic_room.h"

namespace {

constexpr float R = 0.5f;
// Where a sphere that stopped at a surface ends: touching, backed off by a
// millionth of R.
constexpr float kRestDistance = R + R * 0.000001f;

// The signed distance of p from a triangle's plane.
float planeDistance(const room::Triangle& t, const Vec3& p) { return dot(p - t.a, t.normal); }

const room::Triangle kWall = room::planeTriangle(Vec3(0, 0, 0), Vec3(0, 0, 1));      // z = 0, facing +z
const room::Triangle kSideWall = room::planeTriangle(Vec3(0, 0, 0), Vec3(1, 0, 0));  // x = 0, facing +x
const room::Triangle kFloor = room::planeTriangle(Vec3(0, 0, 0), Vec3(0, 1, 0));

TEST(TriangleContact, FaceAndRimCases) {
    const room::Triangle tile = room::triangle(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, -1));
    struct Case {
        const char* name;
        Vec3 S, V;
        bool contact;
        Vec3 P, Q;
    } cases[] = {
        {"falling onto the face", {0.2f, 1, -0.2f}, {0, -2, 0}, true, {0.2f, 0, -0.2f}, {0.2f, 0.5f, -0.2f}},
        {"plane exactly at the end of the motion",
         {0.2f, 1, -0.2f},
         {0, -0.5f, 0},
         true,
         {0.2f, 0, -0.2f},
         {0.2f, 0.5f, -0.2f}},
        {"plane just beyond the motion", {0.2f, 1, -0.2f}, {0, -0.49f, 0}, false, {}, {}},
        {"moving away", {0.2f, 1, -0.2f}, {0, 1, 0}, false, {}, {}},
        {"moving along the plane", {0.2f, 1, -0.2f}, {1, 0, 0}, false, {}, {}},
        {"at rest, plane cutting in", {0.2f, 0.25f, -0.2f}, {0, 0, 0}, true, {0.2f, 0, -0.2f}, {0.2f, -0.25f, -0.2f}},
        {"at rest beside the rim", {0.5f, 0.25f, 0.2f}, {0, 0, 0}, false, {}, {}},
        // The sphere meets the edge z = 0 at (0.5, 0, 0) after moving 0.6 down.
        {"falling past the rim", {0.5f, 1, 0.3f}, {0, -2, 0}, true, {0.5f, 0, 0}, {0.5f, 0.6f, 0}},
        {"rim reached only after the motion", {0.5f, 1, 0.3f}, {0, -0.5f, 0}, false, {}, {}},
        // Cut by the plane beside the tile, with the edge point (0.5, 0, 0)
        // inside the sphere: the smaller of the two moves that put it on the
        // surface, here backwards by sqrt(0.21) - 0.25.
        {"rim inside the sphere", {0.5f, 0.25f, 0.2f}, {0, -1, 0}, true, {0.5f, 0, 0}, {0.5f, -0.2082576f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Contact contact;
        const bool got = triangleContact(room::collision(tile), c.S, c.V, R, contact);
        ASSERT_EQ(got, c.contact);
        if (!got) continue;
        for (int axis = 0; axis < 3; ++axis) {
            const float* p = &contact.polygonPoint.x;
            const float* q = &contact.spherePoint.x;
            const float* t = &contact.travel.x;
            EXPECT_NEAR(p[axis], (&c.P.x)[axis], 1e-6f);
            EXPECT_NEAR(q[axis], (&c.Q.x)[axis], 1e-6f);
            EXPECT_FLOAT_EQ(t[axis], p[axis] - q[axis]);
        }
    }
}

TEST(SweepSphere, WithoutObstacles) {
    const std::vector<CollisionTriangle> none;
    EXPECT_EQ(sweepSphere(none, Vec3(3, 2, 1), Vec3(0, 0, 0), R), Vec3(3, 2, 1));
    const auto wall = room::collisionList({kWall});
    EXPECT_EQ(sweepSphere(wall, Vec3(1, 2, 3), Vec3(1, 2, 3), R), Vec3(1, 2, 3));
    // Moving away from the wall, and stopping just short of it.
    EXPECT_EQ(sweepSphere(wall, Vec3(1, 2, 5), Vec3(1, 2, 3), R), Vec3(1, 2, 5));
    EXPECT_EQ(sweepSphere(wall, Vec3(1, 2, 0.51f), Vec3(1, 2, 3), R), Vec3(1, 2, 0.51f));
}

TEST(SweepSphere, AtRestOverlappingIsPushedOut) {
    const auto wall = room::collisionList({kWall});
    const Vec3 got = sweepSphere(wall, Vec3(1, 2, 0.25f), Vec3(1, 2, 0.25f), R);
    EXPECT_FLOAT_EQ(got.x, 1);
    EXPECT_FLOAT_EQ(got.y, 2);
    EXPECT_FLOAT_EQ(got.z, kRestDistance);
}

TEST(SweepSphere, HeadOnIntoAWallStopsWithoutSliding) {
    const auto wall = room::collisionList({kWall});
    const Vec3 got = sweepSphere(wall, Vec3(1, 2, -1), Vec3(1, 2, 2), R);
    EXPECT_FLOAT_EQ(got.x, 1);
    EXPECT_FLOAT_EQ(got.y, 2);
    EXPECT_FLOAT_EQ(got.z, kRestDistance);
}

TEST(SweepSphere, DiagonallyIntoAWallSlidesAlongIt) {
    const auto wall = room::collisionList({kWall});
    // Touches at (0.75, 0, 0.5); the remaining motion (0.25, 0, -0.5) keeps
    // only its part along the wall.
    const Vec3 got = sweepSphere(wall, Vec3(1, 0, 0), Vec3(0, 0, 2), R);
    EXPECT_NEAR(got.x, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(got.y, 0);
    EXPECT_NEAR(got.z, kRestDistance, 1e-6f);
}

TEST(SweepSphere, SlideThatWouldTurnBackIsDropped) {
    // Two walls meeting at an acute corner: the slide along the second
    // points against the first motion, so the sphere stops at that contact.
    const Vec3 corner(2, 0, 0);
    const room::Triangle wall2 = room::planeTriangle(corner, Vec3(-1, 0, 0.5f));
    const auto list = room::collisionList({kWall, wall2});
    const Vec3 start(0, 0, 2), destination(4, 0, -2);
    const Vec3 got = sweepSphere(list, destination, start, R);
    EXPECT_NEAR(planeDistance(kWall, got), kRestDistance, 1e-5f);
    EXPECT_NEAR(planeDistance(wall2, got), kRestDistance, 1e-5f);
    EXPECT_FLOAT_EQ(got.y, 0);
    // The same sweep with the second wall alone slides along it, further.
    const Vec3 alone = sweepSphere(room::collisionList({wall2}), destination, start, R);
    EXPECT_GT(length(alone - got), 0.1f);
}

TEST(SweepSphere, NearestEmbeddedContactIsResolvedFirst) {
    // At rest in a corner, cut by both walls: only one contact is resolved
    // (there is no motion left to slide), the one whose plane is nearer the
    // centre, the earlier one on a tie.
    struct Case {
        const char* name;
        Vec3 centre;
        bool wallFirst;
        Vec3 want;
    } cases[] = {
        {"wall nearer", {0.4f, 1, 0.25f}, true, {0.4f, 1, kRestDistance}},
        {"side wall nearer", {0.25f, 1, 0.4f}, true, {kRestDistance, 1, 0.4f}},
        {"tie keeps the earlier", {0.25f, 1, 0.25f}, true, {0.25f, 1, kRestDistance}},
        {"tie keeps the earlier, reversed", {0.25f, 1, 0.25f}, false, {kRestDistance, 1, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list =
            c.wallFirst ? room::collisionList({kWall, kSideWall}) : room::collisionList({kSideWall, kWall});
        const Vec3 got = sweepSphere(list, c.centre, c.centre, R);
        EXPECT_FLOAT_EQ(got.x, c.want.x);
        EXPECT_FLOAT_EQ(got.y, c.want.y);
        EXPECT_FLOAT_EQ(got.z, c.want.z);
    }
}

TEST(SweepSphere, EmbeddedContactWinsOverANearerTravel) {
    // Cut by the side wall and falling onto the floor: the push out of the
    // wall comes first, then the fall slides on.
    const auto list = room::collisionList({kFloor, kSideWall});
    const Vec3 start(0.3f, 0.6f, 0), destination(0.3f, 0.4f, 0);
    const Vec3 got = sweepSphere(list, destination, start, R);
    EXPECT_NEAR(got.x, kRestDistance, 1e-6f);
    EXPECT_NEAR(got.y, kRestDistance, 1e-6f);
}

// A round room of many flat walls: sliding along the inside of it meets a
// new wall at every facet.
std::vector<room::Triangle> roundRoom(int facets, float radius) {
    std::vector<room::Triangle> walls;
    for (int i = 0; i < facets; ++i) {
        const double angle = 2.0 * M_PI * (i + 0.5) / facets;
        const Vec3 outward(static_cast<float>(std::cos(angle)), 0, static_cast<float>(std::sin(angle)));
        const float apothem = radius * static_cast<float>(std::cos(M_PI / facets));
        walls.push_back(room::planeTriangle(apothem * outward, -outward, 2.0f * radius));
    }
    return walls;
}

TEST(SweepSphere, MotionAfterTheTenthContactIsDropped) {
    // 72 walls of 5 degrees; facet i spans the angles 5i ... 5i + 5 about +y
    // (from +x towards +z). Moving along +z from (4.49, 0, 0) first meets
    // facet 0; each slide then runs into the next facet, so the tenth
    // contact is facet 9 and the sphere stops where facet 9 begins, in the
    // corner at 45 degrees.
    const int facets = 72;
    const auto walls = roundRoom(facets, 5.0f);
    const auto list = room::collisionList(walls);
    const Vec3 start(4.49f, 0, 0), destination(4.49f, 0, 20);
    const Vec3 got = sweepSphere(list, destination, start, R);
    float nearest = 1e9f;
    for (int i = 0; i < facets; ++i) {
        const float d = planeDistance(walls[i], got);
        EXPECT_GT(d, R * 0.999f) << "inside facet " << i;
        nearest = std::min(nearest, d);
    }
    EXPECT_NEAR(nearest, kRestDistance, 1e-4f);
    const double degrees = std::atan2(got.z, got.x) * 180.0 / M_PI;
    EXPECT_NEAR(degrees, 45.0, 1.0);
    EXPECT_FLOAT_EQ(got.y, 0);
    // Motion was left over: a second sweep goes on round.
    const Vec3 further = sweepSphere(list, destination, got, R);
    EXPECT_GT(std::atan2(further.z, further.x) * 180.0 / M_PI, degrees + 10.0);
}

TEST(IsOnGround, ProbeCases) {
    const float probe = 0.01f * R;
    auto slope = [](float degrees) {
        const float a = degrees * kRadiansPerDegree;
        return room::planeTriangle(Vec3(0, 0, 0), Vec3(-std::sin(a), std::cos(a), 0));
    };
    const room::Triangle slope45 = slope(45), slope70 = slope(70);
    // Centres just off a plane, along its normal by R plus a gap that the
    // probe bridges even on the steeper slope.
    auto above = [](const room::Triangle& t, float gap) { return (R + gap) * t.normal; };
    struct Case {
        const char* name;
        std::vector<room::Triangle> triangles;
        Vec3 centre;
        bool onGround;
    } cases[] = {
        {"nothing below", {}, {0, R, 0}, false},
        {"floor 0.005 R below", {kFloor}, {0, R * 1.005f, 0}, true},
        {"floor 0.02 R below", {kFloor}, {0, R * 1.02f, 0}, false},
        {"sunk into the floor", {kFloor}, {0, R * 0.6f, 0}, true},
        {"45 degree slope", {slope45}, above(slope45, 0.001f), true},
        {"70 degree slope", {slope70}, above(slope70, 0.001f), false},
        {"wall beside", {kSideWall}, {R * 1.001f, 1, 0}, false},
        {"wall beside, then floor", {kSideWall, kFloor}, {R * 1.001f, R * 1.005f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isOnGround(room::collisionList(c.triangles), c.centre, R, 60.0f, probe), c.onGround);
    }
}

}  // namespace
