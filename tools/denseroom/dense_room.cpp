#include "dense_room.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "model/model.h"
#include "physics/collision.h"
#include "physics/collision_index.h"
#include "math/vector.h"

namespace denseroom {

namespace {

constexpr float kRoomHalf = 32.0f;  // the room is 64 m x 64 m
constexpr float kRoomHeight = 4.0f;
constexpr float kWallCell = 2.0f;  // walls are cut into 2 m squares
// Radius bands, 0.05 m to 0.5 m in equal steps of the logarithm: one mat each.
constexpr int kBands = 5;
constexpr float kSmallestRadius = 0.05f;
// Motions from a slow step at a high frame rate (1 cm) to a run at a low one
// (30 cm), evenly spread in their logarithm; in the air, from 5 cm to a fall
// or a jump's take-off at a low frame rate (40 cm).
constexpr float kShortestMotion = 0.01f, kLongestMotion = 0.3f;
constexpr float kShortestFlight = 0.05f, kLongestFlight = 0.4f;
// A mat reaches this far from its centre (radii, and metres): the gathering
// sphere of any frame set on it (radius 1.1 R + 0.7072 of the motion, around
// the motion's midpoint within 0.1 R of the centre) stays on it.
constexpr float kMatHalfRadii = 1.35f, kMatHalfMetres = 0.32f;
// The gathering sphere of a frame resting on a floor meets it in a disc of
// radius sqrt((1.1 R + 0.7072 d)^2 - (R + gap)^2); with a typical motion and
// gap, and cells of side c, it holds about 2 pi rho^2 / c^2 faces; measured,
// rather 0.8 of that.
constexpr float kTypicalMotion = 0.085f, kTypicalGap = 0.025f;
constexpr float kDiscFaces = 0.8f * 6.2831853f;
// Cells per side of one floor object, so that its vertices fit 16-bit faces.
constexpr int kChunkCells = 250;
// Pillars' sides are cut into this many pieces across and up.
constexpr int kPillarAcross = 4, kPillarUp = 16;
// The share of frames that press against the pillar beside their mat.
constexpr int kPillarEvery = 5;
// The pillar beside a mat stands this many radii (and half the longest
// motion) from its centre.
constexpr float kPillarDistance = 1.2f;

float coarseHeight(float x, float z) { return 0.05f * std::sin(0.7f * x) * std::cos(0.9f * z); }

// Bumps of a tenth of the radius, about a radius apart.
float matHeight(const Vec3& centre, float R, float x, float z) {
    const float u = (x - centre.x) / R, v = (z - centre.z) / R;
    return centre.y +
           R * (0.06f * std::sin(2.1f * u + 0.3f) * std::cos(1.7f * v) + 0.04f * std::sin(3.3f * u + 2.9f * v));
}

// The nearly flat floor: long waves and shorter ripples, their slopes adding
// to about 0.2 at most.
constexpr float kWaveHeight = 0.25f, kWaveLength = 14.0f;
constexpr float kRippleHeight = 0.05f, kRippleLength = 4.0f;
// Its frames: the viewer's usual sphere, clear of the floor by 5-30 cm,
// moving 5-50 cm across and down by up to 0.2 of that; kept this far inside
// the room's edge, where the floor stops.
constexpr float kFlatRadius = 0.5f;
constexpr float kFlatLowestGap = 0.05f, kFlatHighestGap = 0.3f;
constexpr float kShortestFlatMotion = 0.05f, kLongestFlatMotion = 0.5f;
constexpr float kSteepestFlatDescent = 0.2f;
constexpr float kFlatMargin = 2.0f;

float flatFloorHeight(float x, float z) {
    constexpr float kTurn = 6.2831853f;
    return kWaveHeight * std::sin(kTurn * x / kWaveLength) * std::cos(kTurn * 0.8f * z / kWaveLength) +
           kRippleHeight * std::sin(kTurn * (0.6f * x + 0.8f * z) / kRippleLength + 1.3f);
}

struct Builder {
    Model& model;
    long triangles = 0;

    void add(std::vector<Vec3>& vertices, std::vector<Face>& faces) {
        if (faces.empty()) return;
        GeomObject object;
        Mesh& mesh = object.mesh;
        mesh.vertexCount = static_cast<int32_t>(vertices.size());
        mesh.faceCount = static_cast<int32_t>(faces.size());
        mesh.vertices = new Vec3[vertices.size()];
        mesh.faces = new Face[faces.size()];
        std::copy(vertices.begin(), vertices.end(), mesh.vertices);
        std::copy(faces.begin(), faces.end(), mesh.faces);
        computeNormals(object);
        model.objects.push_back(object);
        triangles += static_cast<long>(faces.size());
        vertices.clear();
        faces.clear();
    }

    // A floor of n1 x n2 square cells from (x0, z0), heights from `height`,
    // leaving out the cells `skip` names; one object per chunk of cells.
    void floor(float x0, float z0, float cell, int n1, int n2, const std::function<float(float, float)>& height,
               const std::function<bool(float, float)>& skip) {
        std::vector<Vec3> vertices;
        std::vector<Face> faces;
        for (int c1 = 0; c1 < n1; c1 += kChunkCells)
            for (int c2 = 0; c2 < n2; c2 += kChunkCells) {
                const int m1 = std::min(kChunkCells, n1 - c1), m2 = std::min(kChunkCells, n2 - c2);
                for (int i = 0; i <= m1; ++i)
                    for (int j = 0; j <= m2; ++j) {
                        const float x = x0 + cell * static_cast<float>(c1 + i),
                                    z = z0 + cell * static_cast<float>(c2 + j);
                        vertices.emplace_back(x, height(x, z), z);
                    }
                auto at = [&](int i, int j) { return static_cast<uint16_t>(i * (m2 + 1) + j); };
                for (int i = 0; i < m1; ++i)
                    for (int j = 0; j < m2; ++j) {
                        const float x = x0 + cell * (static_cast<float>(c1 + i) + 0.5f);
                        const float z = z0 + cell * (static_cast<float>(c2 + j) + 0.5f);
                        if (skip && skip(x, z)) continue;
                        faces.push_back(Face{at(i, j), at(i, j + 1), at(i + 1, j)});
                        faces.push_back(Face{at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
                    }
                add(vertices, faces);
            }
    }

    // A flat rectangle from o along e1 and e2, cut n1 x n2, facing e1 x e2.
    void panel(const Vec3& o, const Vec3& e1, const Vec3& e2, int n1, int n2) {
        std::vector<Vec3> vertices;
        std::vector<Face> faces;
        for (int i = 0; i <= n1; ++i)
            for (int j = 0; j <= n2; ++j)
                vertices.push_back(o + (static_cast<float>(i) / n1) * e1 + (static_cast<float>(j) / n2) * e2);
        auto at = [&](int i, int j) { return static_cast<uint16_t>(i * (n2 + 1) + j); };
        for (int i = 0; i < n1; ++i)
            for (int j = 0; j < n2; ++j) {
                faces.push_back(Face{at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                faces.push_back(Face{at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        add(vertices, faces);
    }

    // A box standing on the floor, its sides and top facing out.
    void pillar(float x0, float x1, float z0, float z1) {
        const float y0 = -0.2f, h = kRoomHeight - y0;
        const Vec3 up(0, h, 0);
        panel(Vec3(x1, y0, z0), Vec3(x0 - x1, 0, 0), up, kPillarAcross, kPillarUp);
        panel(Vec3(x0, y0, z1), Vec3(x1 - x0, 0, 0), up, kPillarAcross, kPillarUp);
        panel(Vec3(x0, y0, z0), Vec3(0, 0, z1 - z0), up, kPillarAcross, kPillarUp);
        panel(Vec3(x1, y0, z1), Vec3(0, 0, z0 - z1), up, kPillarAcross, kPillarUp);
        panel(Vec3(x0, kRoomHeight, z0), Vec3(0, 0, z1 - z0), Vec3(x1 - x0, 0, 0), kPillarAcross, kPillarAcross);
    }
};

float bandRadius(int k) { return kSmallestRadius * std::pow(10.0f, static_cast<float>(k) / (kBands - 1)); }

// Where a sphere of radius R dropped straight down at (x, z) onto the mat
// whose centre is at height y first touches the room, by the collision's own
// contact: the height of its centre then. The mat's bumps stay within R / 10
// of y, so the drop starts clear of it and ends below where it rests.
float restingHeight(Model& model, CollisionIndex& index, float x, float z, float y, float R) {
    const float top = y + 1.2f * R;
    const Vec3 S(x, top, z);
    const Vec3 V(0, -0.4f * R, 0);
    std::vector<CollisionTriangle> near;
    gatherTriangles(model, index, near, S + 0.5f * V, 0.7072f * length(V) + 1.1f * R);
    float best = -1.0f;
    for (const CollisionTriangle& t : near) {
        Contact c;
        if (!triangleContact(t, S, V, R, c)) continue;
        const float travel = lengthSquared(c.travel);
        if (best < 0.0f || travel < best) best = travel;
    }
    return best < 0.0f ? y + R : top - std::sqrt(best);
}

std::vector<Frame> frames(Model& model, CollisionIndex& index, const Layout& layout, int count, uint32_t seed,
                          bool hovering) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto between = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
    std::vector<Frame> out;
    const int bands = static_cast<int>(layout.matCentres.size());
    for (int i = 0; i < count && bands > 0; ++i) {
        const int k = i % bands;
        const Vec3& c = layout.matCentres[k];
        Frame f;
        f.radius = layout.matRadii[k] * between(0.9f, 1.1f);
        const float R = f.radius;
        const float shortest = hovering ? kShortestFlight : kShortestMotion;
        const float longest = hovering ? kLongestFlight : kLongestMotion;
        const float d = shortest * std::pow(longest / shortest, unit(rng));
        Vec3 start;
        Vec3 direction;
        if ((i / bands) % kPillarEvery == 0) {
            // Towards the pillar's face, from at most the motion away.
            const float angle = between(-1.0f, 1.0f);
            direction = Vec3(std::cos(angle), 0, std::sin(angle));
            start = Vec3(layout.pillarFaces[k] - R - between(0.0f, d), 0, c.z + between(-0.3f, 0.3f) * R);
        } else {
            const float angle = between(0.0f, 6.2831853f);
            direction = Vec3(std::cos(angle), 0, std::sin(angle));
            const Vec3 middle(c.x + between(-0.1f, 0.1f) * R, 0, c.z + between(-0.1f, 0.1f) * R);
            start = middle - (0.5f * d) * direction;
        }
        const float gap = hovering ? between(0.05f, 0.3f) : between(0.001f, 0.05f);
        start.y = restingHeight(model, index, start.x, start.z, c.y, R) + gap;
        f.start = start;
        f.destination = start + d * direction;
        if (hovering) {
            f.destination.y -= between(-0.2f, 0.6f) * d;  // rising or, more often, falling
            f.jumping = i % 2;
        } else {
            f.onGround = 1;
        }
        out.push_back(f);
    }
    return out;
}

}  // namespace

long buildRoom(Model& model, const RoomPlan& plan, Layout& layout) {
    Builder b{model};
    layout = Layout();
    const float share = std::sqrt(kDiscFaces / static_cast<float>(std::max(1, plan.density)));

    // Mats in a row across the room, each with its pillar.
    std::vector<float> matHalves;
    for (int k = 0; k < kBands; ++k) {
        const float R = bandRadius(k);
        const float x = -20.0f + 10.0f * static_cast<float>(k), z = -12.0f;
        const Vec3 centre(x, coarseHeight(x, z), z);
        const float reach = 1.1f * R + 0.7072f * kTypicalMotion, height = R + kTypicalGap;
        const float disc = std::sqrt(reach * reach - height * height);
        const float half = kMatHalfRadii * R + kMatHalfMetres, cell = disc * share;
        const int n = std::max(2, static_cast<int>(std::ceil(2.0f * half / cell)));
        const float side = cell * static_cast<float>(n);
        b.floor(
            x - 0.5f * side, z - 0.5f * side, cell, n, n,
            [&](float px, float pz) { return matHeight(centre, R, px, pz); }, nullptr);
        layout.matCentres.push_back(centre);
        layout.matRadii.push_back(R);
        matHalves.push_back(0.5f * side);
        // Clear of every frame that is not meant to reach it (those stay
        // within 1.1 R and half the longest motion of the centre).
        const float face = x + kPillarDistance * R + 0.5f * kLongestFlight + 0.01f;
        layout.pillarFaces.push_back(face);
        b.pillar(face, face + 2.0f * R, z - R, z + R);
    }
    // Walls inside out, and a few more pillars elsewhere in the room.
    const int across = static_cast<int>(2.0f * kRoomHalf / kWallCell), up = static_cast<int>(kRoomHeight / kWallCell);
    const Vec3 wallUp(0, kRoomHeight + 0.2f, 0);
    b.panel(Vec3(-kRoomHalf, -0.2f, -kRoomHalf), Vec3(2 * kRoomHalf, 0, 0), wallUp, across, up);
    b.panel(Vec3(kRoomHalf, -0.2f, kRoomHalf), Vec3(-2 * kRoomHalf, 0, 0), wallUp, across, up);
    b.panel(Vec3(-kRoomHalf, -0.2f, kRoomHalf), Vec3(0, 0, -2 * kRoomHalf), wallUp, across, up);
    b.panel(Vec3(kRoomHalf, -0.2f, -kRoomHalf), Vec3(0, 0, 2 * kRoomHalf), wallUp, across, up);
    for (int i = 0; i < 12; ++i) {
        const float x = -25.0f + 10.0f * static_cast<float>(i % 6), z = 8.0f + 12.0f * static_cast<float>(i / 6);
        b.pillar(x, x + 0.6f, z, z + 0.6f);
    }
    // The coarse floor around the mats brings the room to its size.
    const long left = std::max(2L, plan.triangles - b.triangles);
    const int n = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(left) / 2.0))));
    const float cell = 2.0f * kRoomHalf / static_cast<float>(n);
    b.floor(-kRoomHalf, -kRoomHalf, cell, n, n, coarseHeight, [&](float x, float z) {
        for (size_t k = 0; k < layout.matCentres.size(); ++k) {
            const float reach = matHalves[k] + 0.5f * cell;
            if (std::fabs(x - layout.matCentres[k].x) < reach && std::fabs(z - layout.matCentres[k].z) < reach)
                return true;
        }
        return false;
    });
    return b.triangles;
}

std::vector<Frame> walkingFrames(Model& model, CollisionIndex& index, const Layout& layout, int count, uint32_t seed) {
    return frames(model, index, layout, count, seed, false);
}

std::vector<Frame> hoveringFrames(Model& model, CollisionIndex& index, const Layout& layout, int count, uint32_t seed) {
    return frames(model, index, layout, count, seed, true);
}

long buildFlatFloor(Model& model, long triangles) {
    Builder b{model};
    const int n = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(triangles) / 2.0))));
    const float cell = 2.0f * kRoomHalf / static_cast<float>(n);
    b.floor(-kRoomHalf, -kRoomHalf, cell, n, n, flatFloorHeight, nullptr);
    return b.triangles;
}

std::vector<Frame> flatFloorFrames(Model& model, CollisionIndex& index, int count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto between = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
    std::vector<Frame> out;
    const float R = kFlatRadius, inside = kRoomHalf - kFlatMargin;
    for (int i = 0; i < count; ++i) {
        Frame f;
        f.radius = R;
        const float x = between(-inside, inside), z = between(-inside, inside);
        const float gap = between(kFlatLowestGap, kFlatHighestGap);
        f.start = Vec3(x, restingHeight(model, index, x, z, flatFloorHeight(x, z), R) + gap, z);
        const float d = between(kShortestFlatMotion, kLongestFlatMotion), angle = between(0.0f, 6.2831853f);
        const float drop = d * between(0.0f, kSteepestFlatDescent);
        f.destination = f.start + Vec3(d * std::cos(angle), -drop, d * std::sin(angle));
        f.jumping = i % 2;
        out.push_back(f);
    }
    return out;
}

}  // namespace denseroom
