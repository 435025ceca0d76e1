// A sphere that starts clear of a triangle never ends inside it: the cases
// the soak found (one triangle and one motion each, as the frame gave them;
// the triangle's plane already cut into the sphere and the rim point nearest
// the centre's foot was not where the moving sphere met the edge), and the
// same promise over random triangles and motions.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "physics/collision.h"
#include "physics/geometry.h"
#include "math/vector.h"
#include "triangle_distance.h"

namespace {

// Where the sweep leaves a sphere that touched: a hair under R by rounding,
// never inside by more.
double restingLimit(float radius) { return 0.9999 * radius - 1e-5; }

struct SweepCase {
    const char* what;
    CollisionTriangle triangle;
    Vec3 start, destination;
    float radius;
};

TEST(SweepRegression, ASphereClearOfATriangleNeverEndsInsideIt) {
    const SweepCase cases[] = {
        // The plane cuts the sphere at the start, the centre's foot lies
        // below the strip, and the motion carries the sphere over its lower
        // edge: the rim point nearest the foot is not where it touches.
        {"strip of a gallery front, shipped room",
         {Vec3(-6.4000001f, 2.1500001f, -14.5f), Vec3(8, 2.1500001f, -14.5f), Vec3(8, 2.4000001f, -14.5f),
          Vec3(0, 0, 1)},
         Vec3(1.12715626f, 1.32544625f, -13.6022224f),
         Vec3(0.230670154f, 1.78807473f, -13.8363161f),
         0.93831861f},
        {"underside of a ceiling beam, shipped room",
         {Vec3(-2, 5.3499999f, -10.4700003f), Vec3(2, 5.3499999f, -10.5300007f), Vec3(2, 5.3499999f, -10.4700003f),
          Vec3(0, -1, 0)},
         Vec3(-1.25085545f, 4.64806843f, -9.89007092f),
         Vec3(-0.316032052f, 4.70505667f, -10.3417273f),
         0.798353314f},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(distanceToTriangle(c.start, c.triangle), c.radius) << "the sphere starts clear";
        const std::vector<CollisionTriangle> list{c.triangle};
        const Vec3 end = sweepSphere(list, c.destination, c.start, c.radius);
        EXPECT_GE(distanceToTriangle(end, c.triangle), restingLimit(c.radius))
            << "ended at (" << end.x << ", " << end.y << ", " << end.z << ")";
    }
}

// Wedged between a ceiling and the corner of a small box on the wall, 17 m
// from the origin, pushing into the corner: every pass meets the ceiling or
// the box's corner. There a millionth of R is below the coordinates' float
// resolution, and a back-off of that size left the sphere embedded in the
// corner; leaving it backwards along the motion in the tenth pass carried
// the sphere into the wall behind (0.99965 R from it). The faces and the
// motion are those of the frame the shipped room's soak found.
TEST(SweepRegression, WedgedInACornerFarFromTheOriginStaysClearOfTheWallBehind) {
    auto face = [](Vec3 a, Vec3 b, Vec3 c, Vec3 n) { return CollisionTriangle{a, b, c, n}; };
    const std::vector<CollisionTriangle> faces = {
        face({-4.3f, 0, -18}, {-0.7f, 3, -18}, {-4.3f, 3, -18}, {0, 0, 1}),                          // the wall behind
        face({-8, 3, -18}, {8, 3, -18}, {8, 3, -12}, {0, -1, 0}),                                    // the ceiling
        face({-2.4f, 2.16f, -17.84f}, {-2.4f, 2.34f, -17.95f}, {-2.4f, 2.34f, -17.84f}, {1, 0, 0}),  // the box's side
        face({-2.6f, 2.16f, -17.84f}, {-2.4f, 2.16f, -17.84f}, {-2.4f, 2.34f, -17.84f}, {0, 0, 1}),  // and front
        face({-2.6f, 2.16f, -17.84f}, {-2.4f, 2.34f, -17.84f}, {-2.6f, 2.34f, -17.84f}, {0, 0, 1}),
    };
    const Vec3 start(-2.1353755f, 2.55572581f, -17.5557194f), destination(-2.32089663f, 2.55572581f, -17.7132874f);
    const float radius = 0.444273859f;
    for (const CollisionTriangle& t : faces) ASSERT_GE(distanceToTriangle(start, t), 0.9999 * radius);
    const Vec3 end = sweepSphere(faces, destination, start, radius);
    for (const CollisionTriangle& t : faces)
        EXPECT_GE(distanceToTriangle(end, t), restingLimit(radius))
            << "ended at (" << end.x << ", " << end.y << ", " << end.z << ")";
}

// Triangles of every shape near the origin, spheres from a tenth to twice
// their size, started clear of them and moved up to a few radii in any
// direction, often almost along the plane.
TEST(SweepRegression, RandomMotionsNeverEndInsideTheTriangle) {
    std::mt19937 rng(20261222);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto vec = [&](float scale) { return Vec3(unit(rng) * scale, unit(rng) * scale, unit(rng) * scale); };
    int tried = 0;
    for (int i = 0; tried < 200000 && i < 1000000; ++i) {
        const Vec3 A = vec(2), B = vec(2), C = vec(2);
        Vec3 n = cross(subtract(B, A), subtract(C, A));
        if (length(n) < 1e-3f) continue;
        normalize(n);
        const CollisionTriangle t{A, B, C, n};
        const float radius = 0.1f + 0.9f * (unit(rng) + 1.0f);
        const Vec3 start = vec(3);
        if (distanceToTriangle(start, t) < radius) continue;
        Vec3 motion = vec(3 * radius);
        if (i % 3 == 0) motion = subtract(motion, scale(0.98f * dot(motion, n), n));  // nearly along the plane
        ++tried;
        const Vec3 end = sweepSphere({t}, add(start, motion), start, radius);
        const double d = distanceToTriangle(end, t);
        if (d < restingLimit(radius)) {
            ADD_FAILURE() << "triangle (" << A.x << ", " << A.y << ", " << A.z << "), (" << B.x << ", " << B.y << ", "
                          << B.z << "), (" << C.x << ", " << C.y << ", " << C.z << "); start (" << start.x << ", "
                          << start.y << ", " << start.z << "), motion (" << motion.x << ", " << motion.y << ", "
                          << motion.z << "), radius " << radius << ": ends " << d / radius << " R from it";
            return;
        }
    }
    EXPECT_EQ(tried, 200000);
}

// The same inside a room of many faces: a floor of two triangles, a wall
// with a corner, a block with edges at every height a sphere can meet, and
// sliding from one to the next.
TEST(SweepRegression, RandomMotionsInACornerEndClearOfEveryFace) {
    std::vector<CollisionTriangle> room;
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        Vec3 n = cross(subtract(b, a), subtract(c, a));
        normalize(n);
        room.push_back({a, b, c, n});
        room.push_back({a, c, d, n});
    };
    quad({-4, 0, -4}, {-4, 0, 4}, {4, 0, 4}, {4, 0, -4});                // floor, facing up
    quad({-4, 0, -4}, {4, 0, -4}, {4, 4, -4}, {-4, 4, -4});              // wall z = -4, facing +z
    quad({-4, 0, -4}, {-4, 4, -4}, {-4, 4, 4}, {-4, 0, 4});              // wall x = -4, facing +x
    quad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0});                    // block: front, facing -z
    quad({0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0});                    // block top
    quad({1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1});                    // block side x = 1
    quad({0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0});                    // block side x = 0
    quad({-2, 0.2f, -2}, {-2, 1.4f, 0}, {-1, 1.4f, 0}, {-1, 0.2f, -2});  // a loose slab
    auto clearance = [&](const Vec3& p) {
        double d = 1e30;
        for (const CollisionTriangle& t : room) d = std::fmin(d, distanceToTriangle(p, t));
        return d;
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int tried = 0;
    for (int i = 0; tried < 20000 && i < 400000; ++i) {
        const float radius = 0.15f + 0.6f * (unit(rng) + 1.0f) / 2.0f;
        const Vec3 start(unit(rng) * 3.5f, 2.0f + unit(rng) * 1.9f, unit(rng) * 3.5f);
        if (clearance(start) < radius) continue;
        const Vec3 motion(unit(rng) * 4 * radius, unit(rng) * 4 * radius, unit(rng) * 4 * radius);
        ++tried;
        const Vec3 end = sweepSphere(room, add(start, motion), start, radius);
        if (clearance(end) < restingLimit(radius)) {
            ADD_FAILURE() << "start (" << start.x << ", " << start.y << ", " << start.z << "), motion (" << motion.x
                          << ", " << motion.y << ", " << motion.z << "), radius " << radius << ": ends "
                          << clearance(end) / radius << " R from the nearest face";
            return;
        }
    }
    EXPECT_EQ(tried, 20000);
}

}  // namespace
