// The start view of a scene opened by name: the framing view sees the whole
// box from outside it, the far plane reaches across it, the speed factor
// leaves room-sized scenes alone, a camera becomes a view without roll, and
// the ground test finds what lies under a point.
#include <gtest/gtest.h>

#include <cmath>

#include "math/vector.h"
#include "model/model.h"
#include "physics/synthetic_room.h"
#include "scene/start_view.h"

namespace {

// Checks the geometry behind a scene's first view, with y as the up axis. Boxes from a single
// point to 500 m of ground go through framingView and framingFarPlane, and each corner is then
// projected by hand to see that it falls within the picture and between the near and far planes.
// Separate tables cover the speed factor, the conversion of a camera into a level view, and the
// search for ground under a point. The expected values are worked out independently of the
// functions under test.
constexpr float kFov = 45.0f;
// Half of kFov in radians; the two have to change together.
constexpr float kHalfFov = 22.5f * 3.14159265f / 180.0f;

struct Box {
    const char* name;
    Vec3 lo, hi;
};

// A room, an object 250 m away, a flat ground of 500 m, a tall tower, a
// cup, a single point.
const Box kBoxes[] = {
    {"the shipped room's box", {-8.3f, -6.0f, 0.0f}, {14.2f, 18.3f, 3.6f}},
    {"a box 250 m from the origin", {250, 0, -1}, {252, 2, 1}},
    {"a flat ground of 500 m", {-250, -0.1f, -250}, {250, 0, 250}},
    {"a tower", {-5, 0, -5}, {5, 300, 5}},
    {"a cup", {0.4f, 1.0f, 0.4f}, {0.5f, 1.1f, 0.5f}},
    {"a point", {3, 3, 3}, {3, 3, 3}},
};

// The faces count as inside, so an eye lying exactly on the box fails the check too.
bool inside(const Vec3& p, const Box& b) {
    return p.x >= b.lo.x && p.x <= b.hi.x && p.y >= b.lo.y && p.y <= b.hi.y && p.z >= b.lo.z && p.z <= b.hi.z;
}

// Besides the unit lengths, right must equal forward x up. As right has length 1, this also forces
// forward and up to be perpendicular. A right vector with no y part is what keeps the horizon
// level.
void expectUnitRightHandedLevel(const StartView& v) {
    EXPECT_NEAR(length(v.forward), 1.0f, 1e-5f);
    EXPECT_NEAR(length(v.up), 1.0f, 1e-5f);
    EXPECT_NEAR(length(v.right), 1.0f, 1e-5f);
    const Vec3 r = cross(v.forward, v.up);
    EXPECT_NEAR(r.x, v.right.x, 1e-5f);
    EXPECT_NEAR(r.y, v.right.y, 1e-5f);
    EXPECT_NEAR(r.z, v.right.z, 1e-5f);
    EXPECT_NEAR(v.right.y, 0.0f, 1e-6f) << "no roll";
}

TEST(FramingView, SeesEveryCornerFromOutsideLookingAtTheMiddle) {
    // The field of view is vertical, so the aspect decides which direction is tight: at 0.5 the
    // horizontal tangent is 0.414 * 0.5 = 0.207, half the vertical one.
    for (const float aspect : {4.0f / 3.0f, 0.5f}) {
        for (const Box& b : kBoxes) {
            SCOPED_TRACE(std::string(b.name) + (aspect < 1 ? ", portrait" : ", landscape"));
            const StartView v = framingView(b.lo, b.hi, kFov, aspect);
            expectUnitRightHandedLevel(v);
            EXPECT_FALSE(inside(v.position, b));
            const Vec3 middle = 0.5f * (b.lo + b.hi);
            const Vec3 towards = normalized(middle - v.position);
            // A cosine above 0.9999 allows less than one degree between the view direction and the
            // middle of the box.
            EXPECT_GT(dot(towards, v.forward), 0.9999f);
            EXPECT_GT(v.position.y, middle.y) << "seen from above";
            // A metre-wide sphere around the eye stays clear of the box.
            EXPECT_GT(length(middle - v.position) - 0.5f * length(b.hi - b.lo), 0.5f);
            const float far = framingFarPlane(b.lo, b.hi, kFov, aspect, 100.0f);
            const float tanV = std::tan(kHalfFov), tanH = tanV * aspect;
            for (int k = 0; k < 8; ++k) {
                // The three bits of k choose hi or lo for x, y and z: k = 5 gives (hi.x, lo.y,
                // hi.z).
                const Vec3 corner(k & 1 ? b.hi.x : b.lo.x, k & 2 ? b.hi.y : b.lo.y, k & 4 ? b.hi.z : b.lo.z);
                const Vec3 d = corner - v.position;
                const float depth = dot(d, v.forward);
                // Stops the test on failure, because the depth is the divisor in the next checks
                // and a negative one would make them pass.
                ASSERT_GT(depth, 0.1f) << "corner " << k << " behind the near plane";
                // A point is in the picture when its offset from the view axis, divided by its
                // depth, is at most the tangent of the half angle. The factor 1.0001 leaves room
                // for rounding.
                EXPECT_LE(std::fabs(dot(d, v.up)) / depth, tanV * 1.0001f) << "corner " << k;
                EXPECT_LE(std::fabs(dot(d, v.right)) / depth, tanH * 1.0001f) << "corner " << k;
                EXPECT_LT(depth, far) << "corner " << k;
            }
        }
    }
}

TEST(FramingFarPlane, KeepsTheRoomsHundredAndGrowsForLargeScenes) {
    const Box& room = kBoxes[0];
    EXPECT_EQ(framingFarPlane(room.lo, room.hi, kFov, 4.0f / 3.0f, 100.0f), 100.0f);
    const Box& ground = kBoxes[2];
    // The ground's diagonal is about 707 m, so the 100 passed in has to grow; for the room it
    // comes back unchanged.
    const float far = framingFarPlane(ground.lo, ground.hi, kFov, 4.0f / 3.0f, 100.0f);
    EXPECT_GT(far, length(ground.hi - ground.lo)) << "the ground's diagonal seen from inside it";
}

TEST(MovementScale, RoomsKeepTheirSpeedOthersFollowTheirSize) {
    // The longest side decides. Between the two room sizes the factor is 1; outside them it is
    // that side divided by the nearer limit, so 600 m gives 600 / kLargestRoom. A point has length
    // 0 and would stop all movement, hence the lower bound kSlowestScale.
    struct Case {
        const char* name;
        Vec3 lo, hi;
        float want;
    } cases[] = {
        {"the shipped room", {-8.3f, -6.0f, 0.0f}, {14.2348f, 18.3f, 3.6f}, 1.0f},
        {"a room of exactly the largest size", {0, 0, 0}, {kLargestRoom, 3, 10}, 1.0f},
        {"a room of exactly the smallest size", {0, 0, 0}, {kSmallestRoom, 1, 1}, 1.0f},
        {"a city of 600 m", {0, 0, 0}, {600, 50, 200}, 600.0f / kLargestRoom},
        {"a cup of 20 cm", {0, 0, 0}, {0.2f, 0.1f, 0.1f}, 0.2f / kSmallestRoom},
        {"a point", {1, 1, 1}, {1, 1, 1}, kSlowestScale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(movementScale(c.lo, c.hi), c.want);
    }
}

TEST(LevelView, TakesTheCamerasDirectionWithoutItsRoll) {
    // The wanted up vector is rebuilt from the direction, so the camera's own up does not matter
    // until the direction is vertical. Then the world's up gives no right vector, and the camera's
    // up is needed: looking along (0, -1, 0) with up (0, 0, -1), right becomes (1, 0, 0).
    struct Case {
        const char* name;
        Vec3 forward, up;
        Vec3 wantForward, wantUp;
    } cases[] = {
        {"along -z", {0, 0, -1}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
        {"rolled up vector is ignored", {0, 0, -2}, {1, 1, 0}, {0, 0, -1}, {0, 1, 0}},
        {"looking down at 45 degrees",
         {1, -1, 0},
         {0, 1, 0},
         {0.70710678f, -0.70710678f, 0},
         {0.70710678f, 0.70710678f, 0}},
        {"straight down takes right from up", {0, -1, 0}, {0, 0, -1}, {0, -1, 0}, {0, 0, -1}},
        {"zero direction looks along -z", {0, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartView v = levelView(Vec3(1, 2, 3), c.forward, c.up);
        EXPECT_EQ(v.position, Vec3(1, 2, 3));
        EXPECT_NEAR(v.forward.x, c.wantForward.x, 1e-6f);
        EXPECT_NEAR(v.forward.y, c.wantForward.y, 1e-6f);
        EXPECT_NEAR(v.forward.z, c.wantForward.z, 1e-6f);
        EXPECT_NEAR(v.up.x, c.wantUp.x, 1e-6f);
        EXPECT_NEAR(v.up.y, c.wantUp.y, 1e-6f);
        EXPECT_NEAR(v.up.z, c.wantUp.z, 1e-6f);
        const Vec3 r = cross(v.forward, v.up);
        EXPECT_NEAR(length(r - v.right), 0.0f, 1e-6f) << "right-handed";
    }
}

TEST(GroundBelow, FindsAFaceUnderThePointFromEitherSide) {
    // Seen from above, (1, -1) lies on the diagonal shared by the two floor triangles, so the
    // first cases also check that no gap opens along a seam.
    Model model;
    // A floor from (0, 0, 0) to (2, 0, -2), facing up, and a slope over x 4..6
    // rising from y 0 to 2, facing down (seen from below).
    room::addObject(model, {room::triangle(Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(2, 0, -2)),
                            room::triangle(Vec3(0, 0, 0), Vec3(2, 0, -2), Vec3(0, 0, -2)),
                            room::triangle(Vec3(4, 0, 0), Vec3(6, 2, -2), Vec3(6, 2, 0))});
    struct Case {
        const char* name;
        Vec3 point;
        bool want;
    } cases[] = {
        {"above the floor", {1, 0.5f, -1}, true},
        {"far above the floor", {1, 900, -1}, true},
        {"on the floor's edge", {0, 1, -1}, true},
        {"under the floor", {1, -0.5f, -1}, false},
        {"beside the floor", {3, 0.5f, -1}, false},
        {"above the slope where it is low", {5.8f, 2.5f, -0.1f}, true},
        {"under the slope where it is high", {5.8f, 1.0f, -0.1f}, false},
        {"far from everything", {100, 0, 100}, false},
    };
    // The slope's height is x - 4, which is 1.8 at x = 5.8: a point at 2.5 has it below, one at
    // 1.0 does not. The height above a face has no limit, as the case at 900 shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(groundBelow(model, c.point), c.want);
    }
}

}  // namespace
