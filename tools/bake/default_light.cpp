// The light of a scene that brings none. A sky and a sun suit what is seen
// from outside (a building, a vehicle, a landscape); a closed room would stay
// black under them, and gets one lamp instead, at the open point farthest
// from its surfaces: one placed by the bounds alone landed inside a ceiling
// fixture and lit nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bake_job.h"
#include "random.h"
#include "scene_triangles.h"

namespace bake {

namespace {

using lightbake::RayHit;
using lightbake::SceneTriangles;

// A sun high over the scene, a little off the axes so that no wall of a
// box-shaped model stands in its edge-on light, and a pale blue sky. At the
// reference exposure the sunlit ground comes out at about level 220 and the
// shade at 160.
const Vec3 kToSun{0.45f, 1.0f, 0.3f};
const Vec3 kSunIrradiance{1.0f, 0.95f, 0.85f};
const Vec3 kSkyRadiance{0.35f, 0.4f, 0.5f};
// The sky and sun do when this share of the surface (by area) sees either.
constexpr float kLeastReach = 0.2f;
constexpr int kReachPoints = 2048;
constexpr int kSkyRaysPerPoint = 4;
// The lamp: the default light gives this irradiance at the scene's
// half-diagonal, from the best of a grid of candidate points.
constexpr float kDefaultIrradiance = 0.6f;
constexpr int kCandidatesPerSide = 7;
constexpr int kCandidateRays = 64;
// A candidate whose rays meet more back faces than this share lies inside a
// solid, or outside a room's walls.
constexpr float kMostBackFaces = 0.1f;
constexpr float kFar = 1e4f;
constexpr float kOffset = 1e-3f;

float area(const lightbake::TriangleCorners& t) { return 0.5f * length(cross(t.b - t.a, t.c - t.a)); }

Vec3 cosineDirection(float u1, float u2, Vec3 n) {
    const Vec3 t1 = lightbake::perpendicular(n), t2 = cross(n, t1);
    const float r = std::sqrt(u1), phi = 2.0f * lightbake::kPi * u2;
    return lightbake::unitByReciprocal(t1 * (r * std::cos(phi)) + t2 * (r * std::sin(phi)) +
                                       n * std::sqrt(std::max(0.0f, 1.0f - u1)));
}

// The share of the surface, by area, that sees the sun or the sky: points
// spread over the occluding triangles in proportion to their area.
float skyReach(const SceneTriangles& tris, Vec3 toSun) {
    double total = 0.0;
    for (const lightbake::TriangleCorners& t : tris.corners)
        if (t.occluder) total += area(t);
    if (total <= 0.0) return 0.0f;
    const double step = total / kReachPoints;
    double next = 0.5 * step, walked = 0.0, seen = 0.0, points = 0.0;
    lightbake::Rng rng(0x5eedu);
    for (size_t i = 0; i < tris.corners.size(); ++i) {
        const lightbake::TriangleCorners& t = tris.corners[i];
        if (!t.occluder) continue;
        walked += area(t);
        for (; next < walked; next += step) {
            float u = rng.uniform(), v = rng.uniform();
            if (u + v > 1.0f) {
                u = 1.0f - u;
                v = 1.0f - v;
            }
            const Vec3 n = tris.faceNormal[i];
            const Vec3 p = t.a + (t.b - t.a) * u + (t.c - t.a) * v + n * kOffset;
            points += 1.0;
            bool open = dot(n, toSun) > 0.0f && !tris.bvh.occluded(p, toSun, kFar);
            for (int k = 0; k < kSkyRaysPerPoint && !open; ++k)
                open = !tris.bvh.occluded(p, cosineDirection(rng.uniform(), rng.uniform(), n), kFar);
            seen += open ? 1.0 : 0.0;
        }
    }
    return points > 0.0 ? static_cast<float>(seen / points) : 0.0f;
}

// The point of a grid over the bounds that lies in the open, farthest from
// every surface; false when none does.
bool openPoint(const SceneTriangles& tris, Vec3 mn, Vec3 mx, Vec3& best) {
    float bestClearance = 0.0f;
    lightbake::Rng rng(0x1a3bu);
    for (int i = 0; i < kCandidatesPerSide; ++i)
        for (int j = 0; j < kCandidatesPerSide; ++j)
            for (int k = 0; k < kCandidatesPerSide; ++k) {
                const Vec3 f{(i + 0.5f) / kCandidatesPerSide, (j + 0.5f) / kCandidatesPerSide,
                             (k + 0.5f) / kCandidatesPerSide};
                const Vec3 p{mn.x + f.x * (mx.x - mn.x), mn.y + f.y * (mx.y - mn.y), mn.z + f.z * (mx.z - mn.z)};
                int back = 0;
                float clearance = kFar;
                for (int r = 0; r < kCandidateRays; ++r) {
                    const float z = 1.0f - 2.0f * rng.uniform(), phi = 2.0f * lightbake::kPi * rng.uniform();
                    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
                    RayHit hit;
                    if (!tris.bvh.closestHit(p, Vec3{s * std::cos(phi), s * std::sin(phi), z}, kFar, hit)) continue;
                    back += hit.backFace ? 1 : 0;
                    clearance = std::min(clearance, hit.t);
                }
                if (static_cast<float>(back) > kMostBackFaces * kCandidateRays || clearance <= bestClearance) continue;
                bestClearance = clearance;
                best = p;
            }
    return bestClearance > 0.0f;
}

}  // namespace

void addDefaultLight(const Options& options, lightbake::BakeScene& scene, std::vector<std::string>& notes) {
    Vec3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    for (const lightbake::Patch& p : scene.patches)
        for (const lightbake::Vertex& v : p.verts) {
            mn = lightbake::vmin(mn, v.pos);
            mx = lightbake::vmax(mx, v.pos);
        }
    if (mn.x > mx.x) return;  // nothing to light
    const SceneTriangles tris = lightbake::flattenScene(scene);
    const Vec3 toSun = lightbake::unitByReciprocal(kToSun);
    const float reach = skyReach(tris, toSun);
    char line[300];
    if (reach >= kLeastReach) {
        lightbake::Sun sun;
        sun.toSun = toSun;
        sun.irradiance = kSunIrradiance;
        scene.suns.push_back(sun);
        scene.sky = kSkyRadiance;
        std::snprintf(line, sizeof line,
                      "the scene has no lights: baking with a sky (%.2f, %.2f, %.2f) and a sun towards (%.2f, %.2f, "
                      "%.2f), which reach %.0f %% of its surfaces",
                      kSkyRadiance.x, kSkyRadiance.y, kSkyRadiance.z, toSun.x, toSun.y, toSun.z, 100.0f * reach);
        notes.push_back(line);
        return;
    }
    Vec3 centre{0.5f * (mn.x + mx.x), mn.y + 0.75f * (mx.y - mn.y), 0.5f * (mn.z + mx.z)};
    const bool open = openPoint(tris, mn, mx, centre);
    const float r = 0.5f * length(mx - mn);
    lightbake::SphereLight lamp;
    lamp.centre = centre;
    lamp.radius = options.lightRadius;
    const float i = kDefaultIrradiance * r * r;
    lamp.intensity = {i, i, i};
    scene.lamps.push_back(lamp);
    std::snprintf(line, sizeof line,
                  "the scene has no lights, and a sky would reach only %.0f %% of its surfaces: baking with one white "
                  "omni light at (%.2f, %.2f, %.2f), intensity %.2f, %s",
                  100.0f * reach, centre.x, centre.y, centre.z, i,
                  open ? "the open point farthest from its surfaces" : "above its middle (no open point found)");
    notes.push_back(line);
}

}  // namespace bake
