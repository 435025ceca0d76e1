#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/vector.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void expectNear(const Vec3& got, const Vec3& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(Vector, NormalizeCases) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vec3 in, want;
    } cases[] = {
        {"zero stays zero", {0, 0, 0}, {0, 0, 0}},
        {"3-4-5", {3, 0, 4}, {0.6f, 0, 0.8f}},
        {"negative axis", {0, -2, 0}, {0, -1, 0}},
        {"not a number becomes zero", {nan, 1, 0}, {0, 0, 0}},
        {"infinite becomes zero", {0, -INFINITY, 0}, {0, 0, 0}},
        {"squares that overflow become zero", {3e38f, 3e38f, 0}, {0, 0, 0}},
        // The normal of a face with corners 3e19 apart: the cross product
        // overflows to (0, inf, 0) and used to give (0, NaN, -0).
        {"overflowing face normal becomes zero",
         cross(Vec3(3e19f, 0, 0) - Vec3(0, 0, 0), Vec3(0, 0, -3e19f) - Vec3(0, 0, 0)),
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 v = c.in;
        normalize(v);
        expectNear(v, c.want, 1e-7f);
    }
}

TEST(Vector, AngleBetweenCases) {
    struct Case {
        const char* name;
        Vec3 a, b;
        double want;
    } cases[] = {
        {"zero vector", {1, 0, 0}, {0, 0, 0}, 0.0},
        {"both zero", {0, 0, 0}, {0, 0, 0}, 0.0},
        {"opposite", {1, 0, 0}, {-1, 0, 0}, kPi},
        {"perpendicular", {0, 3, 0}, {2, 0, 0}, kPi / 2},
        {"equal", {0, 0, 5}, {0, 0, 5}, 0.0},
        // Its float cosine with itself rounds to just above 1.
        {"equal, cosine above one",
         {-1.6595602f, 9.94369698f, 4.40649033f},
         {-1.6595602f, 9.94369698f, 4.40649033f},
         0.0},
        // From a point on a segment to its two ends: the float cosine is
        // -1.0000001, the double one -1 - 2.2e-16; either way the vectors
        // are as good as opposite.
        {"opposite, cosine below minus one",
         {-0.335772365f, 1.30703819f, -3.24973226f},
         {0.311681896f, -1.21326292f, 3.01657557f},
         kPi},
        // The float cosine of these rounds to -1: no angle in between.
        {"a hair short of opposite", {-5, 0, 0}, {5, 1e-3f, 0}, kPi - 2e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double angle = angleBetween(c.a, c.b);
        EXPECT_TRUE(std::isfinite(angle));
        EXPECT_NEAR(angle, c.want, 1e-6);
    }
}

TEST(Vector, RotateAboutAxisCases) {
    struct Case {
        const char* name;
        Vec3 v;
        float degrees;
        Vec3 axis, want;
    } cases[] = {
        {"look up about +x", {0, 0, -1}, 90, {1, 0, 0}, {0, 1, 0}},
        {"right hand about +z", {1, 0, 0}, 90, {0, 0, 1}, {0, 1, 0}},
        {"long axis is normalised", {1, 0, 0}, 90, {0, 2, 0}, {0, 0, -1}},
        {"negative angle", {0, 0, -1}, -90, {1, 0, 0}, {0, -1, 0}},
        {"zero axis scales by cosine", {1, 2, 3}, 60, {0, 0, 0}, {0.5f, 1, 1.5f}},
        {"half turn about a diagonal", {1, 0, 0}, 180, {1, 1, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 v = c.v;
        rotateAboutAxis(v, c.degrees, c.axis);
        expectNear(v, c.want, 1e-6f);
    }
}

TEST(Vector, AxisLengthDoesNotMatter) {
    Vec3 a(0.3f, -0.4f, 0.8f), b = a;
    rotateAboutAxis(a, 37.0f, Vec3(0, 1, 0));
    rotateAboutAxis(b, 37.0f, Vec3(0, 2, 0));
    EXPECT_EQ(a, b);
}

TEST(Vector, DegreeFactorsAreTheFloatsOfTheirRatios) {
    EXPECT_EQ(kRadiansPerDegree, static_cast<float>(kPi / 180.0));
    EXPECT_EQ(static_cast<double>(kDegreesPerRadian), 57.295780181884766);
}

}  // namespace
