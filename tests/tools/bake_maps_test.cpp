// The lightmaps the charts hold: texels on both sides of a chart seam agree,
// dithering dissolves the bands of a slow slope.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bake_quads.h"
#include "baker.h"
#include "charts.h"
#include "scene_triangles.h"

namespace {

using bakefixture::twoQuads;

// A one-object world's charts packed and its lightmaps baked on two threads
// for a grey surface: plain, and dithered too when asked.
struct GreyBake {
    bool packed = false;
    std::vector<lightbake::Picture> plain, dithered;
};
GreyBake bakeGrey(lightbake::BakeScene& world, bool alsoDithered) {
    GreyBake out;
    const lightbake::PackResult packed = lightbake::packCharts(world);
    out.packed = packed.ok;
    if (!packed.ok) return out;
    const lightbake::SceneTriangles scene = lightbake::flattenScene(world);
    lightbake::BakeSettings settings;
    settings.threads = 2;
    // One tone curve for both bakes and the slopes the cases were set for:
    // the automatic exposure follows the brightest texels, and the floor of
    // ambient light kept the levels high, where a slope is slow.
    settings.exposure = lightbake::kReferenceExposure;
    settings.ambient = {0.035f, 0.035f, 0.04f};
    out.plain = lightbake::bakeLightmaps(world, scene, packed.atlases, {Vec3{0.5f, 0.5f, 0.5f}}, settings);
    if (alsoDithered) {
        settings.dither = true;
        out.dithered = lightbake::bakeLightmaps(world, scene, packed.atlases, {Vec3{0.5f, 0.5f, 0.5f}}, settings);
    }
    return out;
}

// A lathe's chart: an upright tube, unrolled, whose first and last columns
// meet on the surface. A lamp beside the seam makes the light change fast
// around it, so texels baked apart on either side would differ.
TEST(BakeSeams, TexelsOnBothSidesOfAChartSeamAgree) {
    lightbake::BakeScene world;
    lightbake::BakeObject def;
    def.name = "tube";
    world.objects.push_back(def);
    lightbake::Patch p;
    const int sides = 48;
    const float radius = 0.5f, height = 1.0f;
    for (int i = 0; i <= sides; ++i) {
        const float a = 2.0f * lightbake::kPi * static_cast<float>(i) / sides;
        for (float y : {0.0f, height}) {
            lightbake::Vertex v;
            v.normal = {std::cos(a), 0, std::sin(a)};
            v.pos = v.normal * radius + Vec3{0, y, 0};
            v.chart = {radius * a, y};
            p.verts.push_back(v);
        }
    }
    for (int i = 0; i < sides; ++i) {
        const int b = 2 * i;
        p.tris.push_back({b, b + 1, b + 3});
        p.tris.push_back({b, b + 3, b + 2});
    }
    world.patches.push_back(p);
    lightbake::SphereLight lamp;
    lamp.centre = {1.5f, 0.5f, 1.5f};  // an eighth of a turn from the seam at angle 0
    lamp.intensity = {1.5f, 1.5f, 1.5f};
    world.lamps.push_back(lamp);
    const GreyBake baked = bakeGrey(world, false);
    ASSERT_TRUE(baked.packed);
    const auto& maps = baked.plain;
    const lightbake::Patch& c = world.patches[0];
    ASSERT_FALSE(c.turned);
    auto level = [&](int x, int y) { return static_cast<int>(maps[0].at(c.atlasX + x, c.atlasY + y)[1]); };
    double seam = 0.0, inside = 0.0;
    int rows = 0;
    for (int y = 1; y + 1 < c.texH; ++y, ++rows) {
        seam += std::abs(level(0, y) - level(c.texW - 1, y));
        inside += std::abs(level(1, y) - level(2, y));
    }
    EXPECT_GT(inside / rows, 2.0) << "the light changes a few levels a texel at the seam";
    EXPECT_LE(seam / rows, 1.0) << "the seam's two sides agree";
}

// A lamp far off to one side lights a floor with a slow slope, a level in
// several texels: rounded, it bands into plateaus; dithered, the means of
// 4 x 4 texel blocks climb block by block, and no texel moves by more
// than a level.
TEST(BakeDither, SlowSlopesDissolveTheirBandsByALevelAtMost) {
    lightbake::BakeScene world = twoQuads(4.0f, 4.0f, 0.5f);
    lightbake::SphereLight lamp;
    lamp.centre = {-40.0f, 6.0f, 2.0f};
    lamp.intensity = {600.0f, 600.0f, 600.0f};
    world.lamps.push_back(lamp);
    const GreyBake baked = bakeGrey(world, true);
    ASSERT_TRUE(baked.packed);
    const auto &plain = baked.plain, &dithered = baked.dithered;
    const lightbake::Patch& c = world.patches[0];
    ASSERT_FALSE(c.turned);
    int worst = 0;
    for (int y = 0; y < c.texH; ++y)
        for (int x = 0; x < c.texW; ++x)
            worst = std::max(worst, std::abs(plain[0].at(c.atlasX + x, c.atlasY + y)[1] -
                                             dithered[0].at(c.atlasX + x, c.atlasY + y)[1]));
    EXPECT_LE(worst, 1);
    // Along x, away from the lamp, in blocks of 4 x 4 texels mid-chart.
    auto plateaus = [&](const lightbake::Picture& pic) {
        int flat = 0;
        double last = -1.0;
        for (int bx = 1; bx + 1 < c.texW / 4; ++bx) {
            double sum = 0.0;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) sum += pic.at(c.atlasX + bx * 4 + x, c.atlasY + c.texH / 2 + y)[1];
            flat += sum == last ? 1 : 0;
            last = sum;
        }
        return flat;
    };
    EXPECT_GT(plateaus(plain[0]), 3) << "the undithered slope bands";
    EXPECT_LT(plateaus(dithered[0]), plateaus(plain[0]));
}

}  // namespace
