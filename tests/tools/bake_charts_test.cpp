// lumivar-bake's charts: made charts packed without overlap, thin charts
// widened to the least texels across, and an object too large for the atlas
// named with a texel that fits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "bake_fixture.h"
#include "bake_quads.h"
#include "bake_run.h"
#include "bake_job.h"
#include "charts.h"
#include "model/model.h"
#include "support/temp_dir.h"

namespace {

using bakefixture::twoQuads;
using bakerun::BakeRun;
using bakerun::runBake;

// packCharts writes each chart's place, size and lightmap coordinates back into the scene's
// patches, so the checks read them from there, and take only the atlas sizes from the result.
TEST(BakeCharts, MadeChartsPackWithoutOverlapAndKeepTheirGutters) {
    TempDir dir;
    dir.write("in.ase", bakefixture::boxRoom(""));
    Model model;
    ASSERT_TRUE(model.loadWithoutTextures((dir.path() + "/in.ase").c_str(), 1, 0.1f, 1));
    bake::Options options;
    options.texel = 0.1f;
    lightbake::BakeScene scene;
    const auto charts = bake::chartScene(model, options, scene);
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_EQ(charts[0].charts, 6) << "a box: one chart per side";
    lightbake::PackLimits limits;
    limits.gutter = 4;
    // The texel size has to stay at 0.1 m, since the area check at the end counts on sides of 40
    // texels.
    limits.shrinkToFit = false;
    const lightbake::PackResult packed = lightbake::packCharts(scene, limits);
    ASSERT_TRUE(packed.ok);
    for (size_t i = 0; i < scene.patches.size(); ++i) {
        const lightbake::Patch& p = scene.patches[i];
        const lightbake::Atlas& a = packed.atlases[p.object];
        EXPECT_TRUE(p.atlasX >= limits.gutter && p.atlasY >= limits.gutter &&
                    p.atlasX + p.texW + limits.gutter <= a.width && p.atlasY + p.texH + limits.gutter <= a.height)
            << "chart " << i << " and its gutter lie in the atlas";
        // At this stage lightmap coordinates are texels of the atlas, not fractions from 0 to 1;
        // the margin of 1e-3 is for rounding.
        for (const lightbake::Vertex& v : p.verts)
            EXPECT_TRUE(v.lm.x >= p.atlasX - 1e-3f && v.lm.x <= p.atlasX + p.texW + 1e-3f &&
                        v.lm.y >= p.atlasY - 1e-3f && v.lm.y <= p.atlasY + p.texH + 1e-3f)
                << "vertices inside their chart";
        for (size_t j = 0; j < i; ++j) {
            const lightbake::Patch& q = scene.patches[j];
            // Each object has an atlas of its own, so places in different ones cannot collide.
            if (q.object != p.object) continue;
            // Each chart brings its own gutter, so neighbours lie 2 * 4 = 8 texels apart, and a
            // gap along one axis is enough.
            const int g = 2 * limits.gutter;
            EXPECT_TRUE(p.atlasX + p.texW + g <= q.atlasX || q.atlasX + q.texW + g <= p.atlasX ||
                        p.atlasY + p.texH + g <= q.atlasY || q.atlasY + q.texH + g <= p.atlasY)
                << "charts " << j << " and " << i << " are two gutters apart";
        }
    }
    // 4 m sides at 0.1 m: 40 texels a side, six of them with gutters.
    EXPECT_GE(packed.atlases[0].width * packed.atlases[0].height, 6 * 48 * 48);
}

// At 16 texels a metre the 2 m length takes 32 texels, and a 0.03 m strip 0.48 across, which is
// raised to the least allowed: 8, or 1 with the rule off. A 1 m strip already has 16 and stays.
TEST(BakeCharts, ThinChartsGetTheLeastTexelsAcrossAndKeepTheirLength) {
    struct Case {
        float strip;  // metres across the strip at 16 texels a metre
        int least;    // PackLimits::minChartTexels
        int texelsAcross;
    } cases[] = {
        {0.03f, 8, 8},  // half a texel: stretched across
        {0.03f, 1, 1},  // the rule switched off
        {1.0f, 8, 16},  // wide enough already
    };
    for (const Case& c : cases) {
        // The scene is made anew for each case because packing changes it.
        lightbake::BakeScene world = twoQuads(2.0f, 2.0f, c.strip);
        lightbake::PackLimits limits;
        limits.minChartTexels = c.least;
        ASSERT_TRUE(lightbake::packCharts(world, limits).ok);
        const lightbake::Patch& strip = world.patches[1];
        EXPECT_EQ(std::min(strip.texW, strip.texH), c.texelsAcross) << c.strip << " m, at least " << c.least;
        EXPECT_EQ(std::max(strip.texW, strip.texH), 32) << "its length keeps the object's density";
        float lo = 1e9f, hi = -1e9f;
        for (const lightbake::Vertex& v : strip.verts) {
            // A turned chart lies on its side in the atlas, so its narrow direction runs along y.
            const float across = strip.turned ? v.lm.y : v.lm.x;
            lo = std::min(lo, across);
            hi = std::max(hi, across);
        }
        // Reserving 8 texels is not enough: the vertices have to be stretched over them too, or
        // the strip would still cover only half a texel.
        EXPECT_NEAR(hi - lo, static_cast<float>(c.texelsAcross), 1e-3f) << "the chart spans its texels";
    }
}

// A 4 m side at 0.01 m needs 400 texels where the atlas has 64, so the run fails, and the texel
// its message suggests is tried in a second run.
TEST(BakeCharts, AnObjectThatDoesNotFitIsNamedWithATexelThatFits) {
    TempDir dir;
    dir.write("in.ase", bakefixture::boxRoom(""));
    const BakeRun r = runBake(dir, dir.path() + "/in.ase " + dir.path() + "/out --texel 0.01 --max-atlas 64");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("object \"room\""), std::string::npos) << r.err;
    // The search starts after the "; " so that it finds the suggested texel and not one named
    // earlier. Without a "; " the result is npos, which the next line catches.
    const size_t at = r.err.find("texel ", r.err.find("; "));
    ASSERT_NE(at, std::string::npos) << r.err;
    const float fits = std::strtof(r.err.c_str() + at + 6, nullptr);
    // strtof gives 0 when no number follows, so this also fails on a message without one.
    EXPECT_GT(fits, 0.01f);
    EXPECT_LT(fits, 0.5f) << r.err;
    // The texel it names does fit.
    const BakeRun again = runBake(
        dir, dir.path() + "/in.ase " + dir.path() + "/out --max-atlas 64 --threads 2 --texel " + std::to_string(fits));
    EXPECT_EQ(again.status, 0) << again.err;
}

}  // namespace
