#include "physics/vector.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

void normalize(Vec3& a) {
    const float len = length(a);
    // Written so that a length that is not a number also lands here. An
    // infinite length (a component infinite, or squares that overflow)
    // leaves no direction either: dividing by it gives 0 or not a number.
    if (!(len > 0.0f) || std::isinf(len)) {
        a = Vec3();
        return;
    }
    a.x /= len;
    a.y /= len;
    a.z /= len;
}

double angleBetween(const Vec3& a, const Vec3& b) {
    // Every product of floats is exact in double, so the cosine is off by a
    // few units of 1e-16 only: a point on an edge sees its two corners at
    // pi, not at the float cosine's -1.0000001 (no angle at all).
    const double c = dotd(a, b) / std::sqrt(dotd(a, a) * dotd(b, b));
    // Antiparallel vectors whose cosine rounded past -1 are at pi, as their
    // neighbours just inside are; past +1 the limit 0 is what the rule for a
    // cosine that is not in [-1, 1] gives anyway.
    if (c < -1.0) return kPi;
    const double angle = std::acos(c);
    return std::isfinite(angle) ? angle : 0.0;
}

void rotateAboutAxis(Vec3& v, float degrees, const Vec3& axis) {
    const float theta = degrees * kRadiansPerDegree;
    Vec3 n = axis;
    normalize(n);
    const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
    const float s = static_cast<float>(std::sin(static_cast<double>(theta)));
    const float k = 1.0f - c;
    const float x = v.x, y = v.y, z = v.z;
    v.x = x * (c + n.x * n.x * k) + y * (n.x * n.y * k - n.z * s) + z * (n.x * n.z * k + n.y * s);
    v.y = x * (n.x * n.y * k + n.z * s) + y * (c + n.y * n.y * k) + z * (n.y * n.z * k - n.x * s);
    v.z = x * (n.x * n.z * k - n.y * s) + y * (n.y * n.z * k + n.x * s) + z * (c + n.z * n.z * k);
}
