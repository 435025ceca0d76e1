// The baker where light is hardest to get right: close to a window, where a
// member lies on a surface or passes through it, and along a shadow's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "builder.h"
#include "lightbake_fixture.h"
#include "room.h"

namespace roomgen {
namespace {

using namespace lightbake;

const Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

// The cosine-weighted solid angle of a rectangle, summed over a fine grid
// of its area: what the exact formula must give.
float coverBySum(Vec3 o, Vec3 n, Vec3 faceNormal, Vec3 corner, Vec3 u, Vec3 v) {
    const int steps = 400;
    const Vec3 pn = unitByReciprocal(cross(u, v));
    const float cell = length(u) * length(v) / (steps * steps);
    double sum = 0.0;
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < steps; ++j) {
            const Vec3 p = corner + u * ((i + 0.5f) / steps) + v * ((j + 0.5f) / steps);
            const Vec3 l = p - o;
            const float d2 = dot(l, l), d = std::sqrt(d2);
            const Vec3 ld = l * (1.0f / d);
            if (dot(faceNormal, ld) <= 0.0f) continue;
            sum += std::max(0.0f, dot(n, ld)) * std::fabs(dot(ld, pn)) / d2 * cell;
        }
    return static_cast<float>(sum);
}

TEST(LightbakeOpenings, ExactCoverAgreesWithAFineSumOverTheOpening) {
    // A 1 m square opening in the plane y = 1, seen from below.
    const Vec3 corner{0, 1, 0}, u = X, v = Z;
    const Vec3 corners[4] = {corner, corner + u, corner + u + v, corner + v};
    const Vec3 up = Y, tilted = unitByReciprocal(Vec3{1, 1, 0});
    const struct {
        const char* what;
        Vec3 at, normal, face;
    } cases[] = {
        {"far below the middle", {0.5f, -3, 0.5f}, up, up},
        {"a few centimetres below the middle", {0.5f, 0.95f, 0.5f}, up, up},
        {"a few centimetres below a corner", {0.02f, 0.95f, 0.02f}, up, up},
        {"beside it, facing it", {-0.5f, 0.5f, 0.5f}, X, X},
        {"tilted, half of it below the horizon", {0.5f, 0.5f, 0.5f}, tilted, tilted},
        {"a bent shading normal on a level face", {0.5f, 0.5f, 0.5f}, tilted, up},
        {"facing away", {0.5f, 0.5f, 0.5f}, -Y, -Y},
    };
    for (const auto& c : cases) {
        const float exact = polygonCosine(c.at, c.normal, c.face, corners, 4);
        const float sum = coverBySum(c.at, c.normal, c.face, corner, u, v);
        EXPECT_NEAR(exact, sum, 0.01f * std::max(sum, 0.05f)) << c.what;
    }
}

// A 4 m room, closed, lit by a lamp under its ceiling.
Room litRoom(float texelsPerMetre) {
    Room room;
    Builder b(room);
    const int walls = b.object({"walls", Tex::Plaster, texelsPerMetre, false, true, 1.0f});
    b.rect(walls, {0, 0, 4}, X, -Z, 4, 4);  // floor
    b.rect(walls, {0, 3, 0}, X, Z, 4, 4);   // ceiling
    b.rect(walls, {0, 0, 4}, -Z, Y, 4, 3);
    b.rect(walls, {4, 0, 0}, Z, Y, 4, 3);
    b.rect(walls, {0, 0, 0}, X, Y, 4, 3);
    b.rect(walls, {4, 0, 4}, -X, Y, 4, 3);
    SphereLight lamp;
    lamp.centre = {2, 2.8f, 2};
    lamp.radius = 0.05f;
    lamp.intensity = {3, 3, 3};
    room.lamps.push_back(lamp);
    return room;
}

Baked bake(Room& room) {
    BakeSettings settings;
    settings.threads = 4;
    settings.gatherFirst = 16;
    settings.gatherSecond = 25;
    return bakeWorld(room, std::vector<Vec3>(room.objects.size(), Vec3{0.6f, 0.6f, 0.6f}), settings);
}

// The level (green) of the object's texel whose surface point lies nearest
// to p, among the texels of the patch (any patch: -1).
int levelNear(const Room& room, const Baked& b, int object, int patch, Vec3 p) {
    const uint8_t* px = texelNear(room, b, object, p, patch);
    return px ? px[1] : -1;
}

TEST(LightbakeEdges, TexelsUnderAMemberLyingOnASurfaceTakeTheLightBesideIt) {
    // A slab lying on the floor, open below as the room's members are: the
    // floor's texels under it are seen by no one, and bilinear filtering
    // reads them at the slab's foot. They used to be baked as they were,
    // in the dark, and drew a black line round the slab.
    Room room = litRoom(10);
    Builder b(room);
    const int slab = b.object({"slab", Tex::Stone, 10, false, true, 1.0f});
    b.box(slab, {1.5f, 0, 1.5f}, {2.5f, 0.1f, 2.5f}, kAllFaces & ~kNegY);
    const Baked baked = bake(room);
    const int under = levelNear(room, baked, 0, 0, {2.0f, 0, 2.0f});
    const int beside = levelNear(room, baked, 0, 0, {2.0f, 0, 1.35f});
    EXPECT_GT(beside, 60);
    EXPECT_GT(under, beside / 2) << "under the slab " << under << ", beside it " << beside;
}

TEST(LightbakeEdges, AJoistThroughTheCeilingCatchesNoSunAboveIt) {
    // A joist rising through the ceiling into the open roof, the sun above:
    // the footprints of its top texels reached past the ceiling and caught
    // the sun, a bright line along the joist's top.
    Room room = litRoom(10);
    room.lamps.clear();
    Sun sun;
    sun.toSun = unitByReciprocal(Vec3{-1, 2, 0});
    sun.irradiance = {4, 4, 4};
    room.suns.push_back(sun);
    Builder b(room);
    const int joist = b.object({"joist", Tex::Wood, 40, false, true, 1.0f});
    // Its side facing -x, from 2.86 m to 3.06 m: its texels are 2.5 cm tall,
    // and the one just below the ceiling reaches 1 cm above it.
    b.box(joist, {1.9f, 2.86f, 0}, {2.1f, 3.06f, 4}, kNegX | kNegY);
    const Baked baked = bake(room);
    const int top = levelNear(room, baked, 1, -1, {1.9f, 2.999f, 2});
    const int lower = levelNear(room, baked, 1, -1, {1.9f, 2.95f, 2});
    EXPECT_LE(top, lower + 6) << "top row " << top << ", a row lower " << lower;
}

TEST(LightbakeEdges, ASoftSunEdgeAlongARowComesOutEvenAlongIt) {
    // A plate above the floor with its edge along the atlas's rows casts a
    // soft sun edge a texel or two wide. Each texel there pairs its light
    // samples with points of its footprint: the texels along the edge came
    // out several levels apart from one to the next.
    Room open;
    Builder b(open);
    const int floorObject = b.object({"floor", Tex::Plaster, 20, false, true, 1.0f});
    b.rect(floorObject, {0, 0, 4}, X, -Z, 4, 4);
    const int plate = b.object({"plate", Tex::Stone, 10, false, true, 1.0f});
    b.box(plate, {0, 1.0f, 2.03f}, {4, 1.02f, 4}, kAllFaces);
    // Its shadow's edge falls at z = 1.70, 8 cm (1.7 texels) wide.
    Sun sun;
    sun.toSun = unitByReciprocal(Vec3{0, 3, 1});
    sun.angularRadius = 0.04f;
    sun.irradiance = {3, 3, 3};
    open.suns.push_back(sun);
    const Baked baked = bake(open);
    const Patch& floor = open.patches[0];
    const std::vector<TexelSample> samples = coverTexels(open, baked.scene, 0, baked.atlases[0]);
    // Rows of the floor's chart, texels that share a z, away from the ends:
    // how far the texels of each row in the penumbra stray from its mean.
    double worst = 0.0;
    int rows = 0;
    for (int y = floor.atlasY; y < floor.atlasY + floor.texH; ++y) {
        std::vector<int> levels;
        float zLo = 1e9f, zHi = -1e9f;
        for (const TexelSample& s : samples) {
            if (s.texel / baked.atlases[0].width != y || s.pos.x < 0.5f || s.pos.x > 3.5f) continue;
            levels.push_back(baked.maps[0].rgb[static_cast<size_t>(s.texel) * 3 + 1]);
            zLo = std::min(zLo, s.pos.z);
            zHi = std::max(zHi, s.pos.z);
        }
        if (levels.empty() || std::fabs(zLo - 1.7f) > 0.25f) continue;
        ASSERT_LT(zHi - zLo, 0.01f) << "a row of the chart runs along x";
        double mean = 0.0, squares = 0.0;
        for (int l : levels) mean += l;
        mean /= static_cast<double>(levels.size());
        for (int l : levels) squares += (l - mean) * (l - mean);
        worst = std::max(worst, std::sqrt(squares / static_cast<double>(levels.size())));
        ++rows;
    }
    ASSERT_GT(rows, 0);
    EXPECT_LE(worst, 5.0) << "standard deviation of the levels along a row at the edge";
}

}  // namespace
}  // namespace roomgen
