// Cases the soak found where the swept sphere ends inside a triangle that it
// started clear of. Each is one triangle and one motion, as the frame gave
// them; they stay disabled until the swept collision finds rim contacts
// whose plane already cuts into the sphere at the start of the motion.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/collision.h"
#include "physics/geometry.h"
#include "physics/vector.h"

namespace {

// Distance from p to the segment or face nearest it.
float distanceToTriangle(const Vec3& p, const CollisionTriangle& t) {
    const Vec3 foot = subtract(p, scale(dot(t.normal, subtract(p, t.corner0)), t.normal));
    if (pointInTriangle(foot, t.corner0, t.corner1, t.corner2)) return std::fabs(dot(t.normal, subtract(p, t.corner0)));
    float best = 1e30f;
    const Vec3* c[3] = {&t.corner0, &t.corner1, &t.corner2};
    for (int i = 0; i < 3; ++i) best = std::fmin(best, length(subtract(p, closestPointOnSegment(p, *c[i], *c[(i + 1) % 3]))));
    return best;
}

struct SweepCase {
    const char* what;
    CollisionTriangle triangle;
    Vec3 start, destination;
    float radius;
};

TEST(SweepRegression, DISABLED_ASphereClearOfATriangleNeverEndsInsideIt) {
    const SweepCase cases[] = {
        // The plane cuts the sphere at the start, the centre's foot lies
        // below the strip, and the motion carries the sphere over its lower
        // edge: the rim point nearest the foot is not where it touches.
        {"strip of a gallery front, shipped room",
         {Vec3(-6.4000001f, 2.1500001f, -14.5f), Vec3(8, 2.1500001f, -14.5f), Vec3(8, 2.4000001f, -14.5f), Vec3(0, 0, 1)},
         Vec3(1.12715626f, 1.32544625f, -13.6022224f), Vec3(0.230670154f, 1.78807473f, -13.8363161f), 0.93831861f},
        {"underside of a ceiling beam, shipped room",
         {Vec3(-2, 5.3499999f, -10.4700003f), Vec3(2, 5.3499999f, -10.5300007f), Vec3(2, 5.3499999f, -10.4700003f),
          Vec3(0, -1, 0)},
         Vec3(-1.25085545f, 4.64806843f, -9.89007092f), Vec3(-0.316032052f, 4.70505667f, -10.3417273f), 0.798353314f},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(distanceToTriangle(c.start, c.triangle), c.radius) << "the sphere starts clear";
        const std::vector<CollisionTriangle> list{c.triangle};
        const Vec3 end = sweepSphere(list, c.destination, c.start, c.radius);
        EXPECT_GE(distanceToTriangle(end, c.triangle), 0.9999f * c.radius - 1e-5f)
            << "ended at (" << end.x << ", " << end.y << ", " << end.z << ")";
    }
}

}  // namespace
