// The start view of a scene opened by name: framing, a camera made level,
// the far plane, the speed factor and the test for ground below a point.
#include "scene/start_view.h"

#include <algorithm>
#include <cmath>

#include "math/vector.h"
#include "model/model.h"

namespace {

// The framing eye sits this far around from +z towards +x and this far above
// the middle: a three-quarter view from above shows the sides and the top
// of a box that a view straight along an axis would show as one face.
constexpr float kFramingYawDegrees = 30.0f;
constexpr float kFramingPitchDegrees = 25.0f;
// Half the diagonal below which a box is framed as if it were that large:
// the eye then stands at least 0.8 m outside it, clear of a 0.5 m sphere.
constexpr float kSmallestFramedRadius = 0.5f;
// Below this a vector counts as zero or two directions as parallel.
constexpr float kTiny = 1e-6f;

Vec3 middle(const Vec3& lo, const Vec3& hi) { return 0.5f * (lo + hi); }

float boundingRadius(const Vec3& lo, const Vec3& hi) { return 0.5f * length(hi - lo); }

// The half-angle of the narrower of the vertical and horizontal fields.
float narrowerHalfAngle(float fieldOfViewDegrees, float aspect) {
    const float vertical = 0.5f * fieldOfViewDegrees * kRadiansPerDegree;
    if (!(aspect > 0.0f) || aspect >= 1.0f) return vertical;
    return std::atan(std::tan(vertical) * aspect);
}

float framingDistance(float radius, float fieldOfViewDegrees, float aspect) {
    return std::max(radius, kSmallestFramedRadius) / std::sin(narrowerHalfAngle(fieldOfViewDegrees, aspect));
}

}  // namespace

StartView framingView(const Vec3& lo, const Vec3& hi, float fieldOfViewDegrees, float aspect) {
    const float yaw = kFramingYawDegrees * kRadiansPerDegree;
    const float pitch = kFramingPitchDegrees * kRadiansPerDegree;
    const Vec3 towardsEye(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    const float distance = framingDistance(boundingRadius(lo, hi), fieldOfViewDegrees, aspect);
    const Vec3 eye = middle(lo, hi) + distance * towardsEye;
    return levelView(eye, -towardsEye, Vec3(0.0f, 1.0f, 0.0f));
}

float framingFarPlane(const Vec3& lo, const Vec3& hi, float fieldOfViewDegrees, float aspect, float atLeast) {
    const float radius = boundingRadius(lo, hi);
    // From the framing eye the far side of the bounding sphere; from inside,
    // at most its diameter.
    const float needed = framingDistance(radius, fieldOfViewDegrees, aspect) + 2.0f * radius;
    return std::max(atLeast, needed);
}

float movementScale(const Vec3& lo, const Vec3& hi) {
    const Vec3 size = hi - lo;
    const float side = std::max({size.x, size.y, size.z});
    if (side > kLargestRoom) return side / kLargestRoom;
    if (side < kSmallestRoom) return std::max(kSlowestScale, side / kSmallestRoom);
    return 1.0f;
}

StartView levelView(const Vec3& position, const Vec3& forward, const Vec3& up) {
    StartView view;
    view.position = position;
    if (length(forward) < kTiny) return view;
    view.forward = normalized(forward);
    Vec3 right = cross(view.forward, Vec3(0.0f, 1.0f, 0.0f));
    if (length(right) < kTiny) right = cross(view.forward, up);
    if (length(right) < kTiny) right = Vec3(1.0f, 0.0f, 0.0f);
    view.right = normalized(right);
    view.up = normalized(cross(view.right, view.forward));
    return view;
}

bool groundBelow(const Model& model, const Vec3& point) {
    for (const GeomObject& object : model.objects) {
        const Mesh& m = object.mesh;
        if (!m.vertices || !m.faces) continue;
        for (int32_t f = 0; f < m.faceCount; ++f) {
            const Face& face = m.faces[f];
            if (face.a >= m.vertexCount || face.b >= m.vertexCount || face.c >= m.vertexCount) continue;
            const Vec3& a = m.vertices[face.a];
            const Vec3& b = m.vertices[face.b];
            const Vec3& c = m.vertices[face.c];
            // Barycentric weights of the point's foot in the face's shadow on
            // the ground plane; a face seen edge-on from above casts none.
            const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
            if (std::fabs(area) < kTiny) continue;
            const float wb = ((point.x - a.x) * (c.z - a.z) - (c.x - a.x) * (point.z - a.z)) / area;
            const float wc = ((b.x - a.x) * (point.z - a.z) - (point.x - a.x) * (b.z - a.z)) / area;
            if (wb < 0.0f || wc < 0.0f || wb + wc > 1.0f) continue;
            const float y = a.y + wb * (b.y - a.y) + wc * (c.y - a.y);
            if (y <= point.y) return true;
        }
    }
    return false;
}
