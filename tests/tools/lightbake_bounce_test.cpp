// The bounce light's colour and its contact shadows: a floor red at one end
// and white at the other, walls standing at both ends, a lamp above.
#include <gtest/gtest.h>

#include <vector>

#include "lightbake_fixture.h"

namespace {

using namespace lightbake;

// One quad (corners counter-clockwise from the front) as a patch, its base
// coordinates and chart coordinates given per corner.
void quad(BakeScene& world, int object, const std::vector<Vec3>& corners, Vec3 normal, const std::vector<V2>& uv,
          const std::vector<V2>& chart) {
    Patch p;
    p.object = object;
    for (int k = 0; k < 4; ++k) {
        Vertex v;
        v.pos = corners[k];
        v.normal = normal;
        v.uv = uv[k];
        v.chart = chart[k];
        p.verts.push_back(v);
    }
    p.tris = {{0, 1, 2}, {0, 2, 3}};
    world.patches.push_back(p);
}

// A 4 m x 2 m floor (base coordinates u along x) and 2 m walls at x = 0 and x = 4.
BakeScene floorAndWalls() {
    BakeScene world;
    world.objects.resize(2);
    world.objects[0].name = "floor";
    world.objects[1].name = "walls";
    quad(world, 0, {{0, 0, 0}, {0, 0, 2}, {4, 0, 2}, {4, 0, 0}}, {0, 1, 0}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
         {{0, 0}, {0, 2}, {4, 2}, {4, 0}});
    quad(world, 1, {{0, 0, 0}, {0, 2, 0}, {0, 2, 2}, {0, 0, 2}}, {1, 0, 0}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
         {{0, 0}, {0, 2}, {2, 2}, {2, 0}});
    quad(world, 1, {{4, 0, 0}, {4, 0, 2}, {4, 2, 2}, {4, 2, 0}}, {-1, 0, 0}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    SphereLight lamp;
    lamp.centre = {2, 1.5f, 1};
    lamp.intensity = {3, 3, 3};
    world.lamps.push_back(lamp);
    return world;
}

Baked bake(BakeScene& world, const BakeSettings& settings, const std::vector<AlbedoPicture>& pictures) {
    return bakeWorld(world, {Vec3{0.45f, 0.45f, 0.45f}, Vec3{0.6f, 0.6f, 0.6f}}, settings, pictures);
}

// The red, green and blue levels of the object's texel nearest to p.
std::array<int, 3> levelsNear(const BakeScene& world, const Baked& b, int object, Vec3 p) {
    const uint8_t* px = texelNear(world, b, object, p);
    if (!px) return {-1, -1, -1};
    return {px[0], px[1], px[2]};
}

BakeSettings quick() {
    BakeSettings settings;
    settings.threads = 4;
    settings.exposure = kReferenceExposure;
    return settings;
}

TEST(LightbakeBounce, ARedPartOfAFloorBouncesRedOntoTheWallBesideIt) {
    BakeScene world = floorAndWalls();
    // Red under x < 2, white beyond (the picture's two pixels; its mean is pink).
    AlbedoPicture floor;
    floor.width = 2;
    floor.height = 1;
    floor.rgb = {Vec3{0.8f, 0.1f, 0.1f}, Vec3{0.8f, 0.8f, 0.8f}};
    const Baked b = bake(world, quick(), {floor, AlbedoPicture{}});
    const auto red = levelsNear(world, b, 1, {0, 0.3f, 1});
    const auto white = levelsNear(world, b, 1, {4, 0.3f, 1});
    EXPECT_GT(red[0] - red[1], white[0] - white[1] + 4) << "the wall over the red part " << red[0] << "," << red[1]
                                                        << ", over the white " << white[0] << "," << white[1];
    EXPECT_LE(white[0] - white[1], 2) << "the white part bounces white";
}

TEST(LightbakeBounce, ContactShadowsDarkenTheFootOfAWallAsStrongAsAsked) {
    // The lamp behind the wall at x = 0, over its top: the floor lies in its
    // shadow and takes only the light the far wall throws back.
    BakeScene world = floorAndWalls();
    world.lamps[0].centre = {-1, 2.5f, 1};
    world.lamps[0].intensity = {20, 20, 20};
    auto footAndOpen = [&](float strength) {
        BakeSettings settings = quick();
        settings.aoStrength = strength;
        const Baked b = bake(world, settings, {});
        return std::array<int, 2>{levelsNear(world, b, 0, {0.05f, 0, 1})[1], levelsNear(world, b, 0, {2, 0, 1})[1]};
    };
    const auto none = footAndOpen(0.0f), strong = footAndOpen(1.0f);
    EXPECT_LT(strong[0], none[0] - 3) << "the floor at the wall's foot: " << strong[0] << " against " << none[0];
    EXPECT_NEAR(strong[1], none[1], 3) << "the open floor keeps its light";
}

}  // namespace
