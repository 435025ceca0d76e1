#include <cmath>

#include "physics/collision.h"
#include "physics/vector.h"

bool isOnGround(const std::vector<CollisionTriangle>& list, const Vec3& S, float R, float steepest, float probe) {
    // A contact point lower than this below the centre is under the sphere
    // steeply enough to stand on: cos(slope) x R.
    const float theta = steepest * kRadiansPerDegree;
    const float limit = static_cast<float>(std::cos(static_cast<double>(theta))) * R;
    const Vec3 V(0.0f, -probe, 0.0f);
    for (const CollisionTriangle& triangle : list) {
        Contact c;
        if (triangleContact(triangle, S, V, R, c) && S.y - c.spherePoint.y > limit) return true;
    }
    return false;
}
