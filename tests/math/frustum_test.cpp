#include <gtest/gtest.h>

#include <cmath>

#include "math/frustum.h"

namespace {

// gluPerspective's matrix (column-major) times a view that looks along -z
// from (0, 0, 0): the frustum of a 90-degree square view from 1 to 100.
void perspective(float out[16]) {
    const float n = 1.0f, f = 100.0f;
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0, 2 * f * n / (n - f), 0};
    for (int i = 0; i < 16; ++i) out[i] = m[i];
}

Box box(Vec3 lo, Vec3 hi) {
    Box b = Box::empty();
    b.add(lo);
    b.add(hi);
    return b;
}

TEST(Frustum, BoxesAgainstEachPlane) {
    float m[16];
    perspective(m);
    const Frustum frustum = frustumFromMatrix(m);
    struct Case {
        const char* name;
        Box b;
        BoxSide want;
    } cases[] = {
        {"well inside", box({-1, -1, -11}, {1, 1, -9}), BoxSide::Inside},
        {"beyond the left plane", box({-30, -1, -11}, {-12, 1, -9}), BoxSide::Outside},
        {"beyond the right plane", box({12, -1, -11}, {30, 1, -9}), BoxSide::Outside},
        {"below", box({-1, -30, -11}, {1, -12, -9}), BoxSide::Outside},
        {"above", box({-1, 12, -11}, {1, 30, -9}), BoxSide::Outside},
        {"between the eye and the near plane", box({-0.1f, -0.1f, -0.9f}, {0.1f, 0.1f, -0.5f}), BoxSide::Outside},
        {"behind the eye", box({-1, -1, 2}, {1, 1, 5}), BoxSide::Outside},
        {"beyond the far plane", box({-1, -1, -120}, {1, 1, -101}), BoxSide::Outside},
        {"across the left plane", box({-12, -1, -11}, {-9, 1, -9}), BoxSide::Straddles},
        {"across the near plane", box({-0.1f, -0.1f, -2}, {0.1f, 0.1f, -0.5f}), BoxSide::Straddles},
        {"across the far plane", box({-1, -1, -120}, {1, 1, -90}), BoxSide::Straddles},
        {"around the eye (a room's walls)", box({-50, -3, -50}, {50, 3, 50}), BoxSide::Straddles},
        // Touching the right plane from outside (x = -z there): not dropped.
        {"touching a plane", box({10, -1, -10.5f}, {12, 1, -10}), BoxSide::Straddles},
        {"a flat box (a strip of floor)", box({-1, -1, -20}, {1, -1, -2}), BoxSide::Inside},
        {"empty", Box::empty(), BoxSide::Outside},
    };
    for (const Case& c : cases) EXPECT_EQ(classify(frustum, c.b), c.want) << c.name;
}

// The frame's matrix is projection x view: a turned view moves what is
// out of sight.
TEST(Frustum, ProductOfProjectionAndView) {
    float p[16], m[16];
    perspective(p);
    // Turned 180 degrees about y: looking along +z.
    const float view[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    multiplyMatrices(p, view, m);
    const Frustum frustum = frustumFromMatrix(m);
    EXPECT_EQ(classify(frustum, box({-1, -1, 9}, {1, 1, 11})), BoxSide::Inside);
    EXPECT_EQ(classify(frustum, box({-1, -1, -11}, {1, 1, -9})), BoxSide::Outside);
}

TEST(Frustum, NotANumberDropsNothing) {
    float m[16];
    perspective(m);
    m[0] = NAN;
    EXPECT_NE(classify(frustumFromMatrix(m), box({-1, -1, -11}, {1, 1, -9})), BoxSide::Outside);
}

}  // namespace
