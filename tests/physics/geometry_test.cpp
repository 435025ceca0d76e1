#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "physics/geometry.h"
#include "math/vector.h"

namespace {

void expectNear(const Vec3& got, const Vec3& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(Geometry, ClosestPointOnSegmentCases) {
    struct Case {
        const char* name;
        Vec3 p, a, b, want;
    } cases[] = {
        {"beyond the start", {-3, 1, 0}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}},
        {"beyond the end", {5, -1, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}},
        {"level with the end", {2, 7, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}},
        {"inside", {1.5f, 4, 4}, {0, 0, 0}, {2, 0, 0}, {1.5f, 0, 0}},
        {"zero length gives the start", {9, 9, 9}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(closestPointOnSegment(c.p, c.a, c.b), c.want, 1e-6f);
    }
}

TEST(Geometry, PointInTriangleCases) {
    const Vec3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case {
        const char* name;
        Vec3 p;
        bool inside;
    } cases[] = {
        {"centroid", {1.0f / 3, 1.0f / 3, 0}, true},
        {"corner", {1, 0, 0}, false},
        {"edge midpoint", {0.5f, 0, 0}, true},
        {"midpoint of the slanted edge bc", {0.5f, 0.5f, 0}, true},
        {"on the slanted edge near c", {0.1f, 0.9f, 0}, true},
        {"just outside an edge, within the tolerance", {0.5f, -0.005f, 0}, true},
        {"outside the tolerance", {0.5f, -0.01f, 0}, false},
        {"far outside", {5, 5, 0}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(pointInTriangle(k.p, a, b, c), k.inside);
    }
}

// Points on the edges of triangles of every shape, as a + t (b - a) rounds
// them: they see the edge's two corners at (as good as) pi and are inside.
// With the cosine taken in float about a quarter of them came out outside.
TEST(Geometry, PointsOnEdgesAreInside) {
    std::mt19937 rng(20000);
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f), share(0.01f, 0.99f);
    int outside = 0;
    for (int i = 0; i < 20000; ++i) {
        const Vec3 a(coordinate(rng), coordinate(rng), coordinate(rng));
        const Vec3 b(coordinate(rng), coordinate(rng), coordinate(rng));
        const Vec3 c(coordinate(rng), coordinate(rng), coordinate(rng));
        const Vec3 p = a + share(rng) * (b - a);
        if (!pointInTriangle(p, a, b, c) && ++outside <= 3)
            ADD_FAILURE() << "(" << p.x << ", " << p.y << ", " << p.z << ") on edge (" << a.x << ", " << a.y << ", "
                          << a.z << ") - (" << b.x << ", " << b.y << ", " << b.z << ")";
    }
    EXPECT_EQ(outside, 0);
}

// A 10 m x 3 m wall split along its diagonal: points a little inside the
// diagonal lie in the lower triangle, and within the tolerance of the upper.
// The float cosine left each of them outside both.
TEST(Geometry, PointsBesideALongDiagonalAreInsideBothHalves) {
    const Vec3 a(0, 0, 0), b(10, 0, 0), c(10, 3, 0), d(0, 3, 0);
    const Vec3 points[] = {
        {1.90007758f, 0.569741368f, 0},  // 0.27 mm below the diagonal
        {2.30007744f, 0.689741373f, 0},
        {3.30007768f, 0.989741385f, 0},
    };
    for (const Vec3& p : points) {
        SCOPED_TRACE(p.x);
        EXPECT_TRUE(pointInTriangle(p, a, b, c));
        EXPECT_TRUE(pointInTriangle(p, a, c, d));
    }
}

// pointInTriangle tells most points apart without the arccosines; the answer
// must be the angle sum's own, near the limit and far from it: points in the
// plane inside, on and beside the edges (in and out of the 1 % band), near
// the corners, far away, tilted off the plane, for triangles of every shape
// and size, slivers and collapsed ones included.
TEST(Geometry, PointInTriangleIsTheAngleSumsAnswer) {
    std::mt19937 rng(615);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto signedUnit = [&] { return 2.0f * unit(rng) - 1.0f; };
    auto vec = [&](float s) { return Vec3(s * signedUnit(), s * signedUnit(), s * signedUnit()); };
    for (int i = 0; i < 300000; ++i) {
        const float size = std::pow(10.0f, unit(rng) * 6.0f - 3.0f);  // 1 mm ... 1 km
        const Vec3 origin = vec(unit(rng) < 0.5f ? 0.0f : 100.0f);
        Vec3 a = origin + vec(size), b = origin + vec(size), c = origin + vec(size);
        const float shape = unit(rng);
        if (shape < 0.05f)
            c = a + unit(rng) * (b - a);  // collinear
        else if (shape < 0.08f)
            b = a;  // two corners in one
        else if (shape < 0.15f)
            c = a + 0.5f * (b - a) + 0.01f * vec(size);  // sliver
        const Vec3 corners[3] = {a, b, c};
        const Vec3 e0 = corners[i % 3], e1 = corners[(i + 1) % 3], e2 = corners[(i + 2) % 3];
        Vec3 n = cross(b - a, c - a);
        normalize(n);
        Vec3 out = cross(e1 - e0, n);
        normalize(out);
        if (dot(out, e2 - e0) > 0) out = -out;
        const float edge = length(e1 - e0);
        const float mode = unit(rng);
        Vec3 p;
        if (mode < 0.25f) {  // anywhere on the triangle's plane near it
            const float s = 1.3f * unit(rng) - 0.15f, t = 1.3f * unit(rng) - 0.15f;
            p = a + s * (b - a) + t * (c - a);
        } else if (mode < 0.55f) {  // across the band beside an edge
            p = e0 + unit(rng) * (e1 - e0) + (std::pow(10.0f, -1.0f - 5.0f * unit(rng)) * signedUnit() * edge) * out;
        } else if (mode < 0.65f) {  // on an edge
            p = e0 + unit(rng) * (e1 - e0);
        } else if (mode < 0.75f) {  // near a corner
            p = e0 + (std::pow(10.0f, -1.0f - 5.0f * unit(rng)) * edge) * vec(1.0f);
        } else if (mode < 0.9f) {  // tilted off the plane
            const float s = unit(rng), t = unit(rng) * (1.0f - s);
            p = a + s * (b - a) + t * (c - a) + (std::pow(10.0f, -5.0f * unit(rng)) * signedUnit() * edge) * n;
        } else {  // anywhere
            p = origin + vec(3.0f * size);
        }
        const bool want = angleSum(p, a, b, c) >= kInsideAngleSum;
        if (pointInTriangle(p, a, b, c) != want) {
            ADD_FAILURE() << "p (" << p.x << ", " << p.y << ", " << p.z << "), triangle (" << a.x << ", " << a.y << ", "
                          << a.z << "), (" << b.x << ", " << b.y << ", " << b.z << "), (" << c.x << ", " << c.y << ", "
                          << c.z << "): the angle sum says " << (want ? "inside" : "outside");
            return;
        }
    }
}

TEST(Geometry, SphereTouchesEdgeCases) {
    const Vec3 a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    struct Case {
        const char* name;
        Vec3 p;
        float r;
        bool touches;
    } cases[] = {
        {"exactly r from the first edge", {1, -0.5f, 0}, 0.5f, false},
        {"a little more than the distance", {1, -0.5f, 0}, 0.5001f, true},
        {"near the second edge only", {1.5f, 1.5f, 0}, 0.75f, true},
        {"near the third edge only", {-0.25f, 1, 0}, 0.3f, true},
        {"above the middle, out of reach", {0.5f, 0.5f, 3}, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(sphereTouchesEdge(k.p, k.r, a, b, c), k.touches);
    }
}

TEST(Geometry, ProjectOntoPlaneCases) {
    struct Case {
        const char* name;
        Vec3 X, nA, nB;
        float D;
        Vec3 want;
    } cases[] = {
        {"zero normal keeps X", {3, 5, 7}, {0, 0, 0}, {0, 0, 0}, 1, {3, 5, 7}},
        {"zero direction, real plane", {3, 5, 7}, {0, 0, 0}, {0, 1, 0}, -1, {3, 5, 7}},
        {"direction parallel to the plane", {3, 5, 7}, {1, 0, 0}, {0, 1, 0}, -1, {3, 5, 7}},
        {"perpendicular foot, long normal", {3, 5, 7}, {0, 2, 0}, {0, 2, 0}, -2, {3, 1, 7}},
        {"from behind the plane", {3, -5, 7}, {0, 2, 0}, {0, 2, 0}, -2, {3, 1, 7}},
        {"oblique direction", {0, 1, 0}, {1, 1, 0}, {0, 1, 0}, 0, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(projectOntoPlane(c.X, c.nA, c.nB, c.D), c.want, 1e-6f);
    }
}

TEST(Geometry, IntersectRaySphereCases) {
    struct Case {
        const char* name;
        Vec3 P, V, S;
        float R;
        int count;
        double t1, t2;
    } cases[] = {
        {"zero direction", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1, 0, 0, 0},
        {"miss", {0, 5, 0}, {1, 0, 0}, {0, 0, 0}, 1, 0, 0, 0},
        {"tangent", {-3, 1, 0}, {1, 0, 0}, {0, 0, 0}, 1, 1, 3, 3},
        {"from the centre", {1, 2, 3}, {0, 0, 2}, {1, 2, 3}, 1, 2, 0.5, -0.5},
        {"through from outside", {-5, 0, 0}, {1, 0, 0}, {0, 0, 0}, 1, 2, 6, 4},
        {"pointing away", {-5, 0, 0}, {-2, 0, 0}, {0, 0, 0}, 1, 2, -2, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double t1 = 99, t2 = 99;
        EXPECT_EQ(intersectRaySphere(c.P, c.V, c.S, c.R, t1, t2), c.count);
        EXPECT_NEAR(t1, c.t1, 1e-12);
        EXPECT_NEAR(t2, c.t2, 1e-12);
    }
}

}  // namespace
