// lumivar-bake: its light reading and chart packing as functions, and the
// tool itself on small scenes: output the program's reader loads, the same
// bytes for any thread count, and each kind of bad input refused with
// nothing written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "room_export.h"
#include "bake_fixture.h"
#include "bake_run.h"
#include "bake_job.h"
#include "baker.h"
#include "charts.h"
#include "room.h"
#include "scene_triangles.h"
#include "textures.h"
#include "image/image.h"
#include "model/model.h"
#include "scenefile/scene_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using bakefixture::LightText;

using bakerun::BakeRun;
using bakerun::fileBytes;
using bakerun::runBake;

void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// The scene's lights as the bake sees them.
struct Lights {
    // Stays false when the text reader, the model reader or addLights refuses the scene, so tests
    // check it before they look at the lights.
    bool ok = false;
    std::string error;
    std::vector<std::string> notes;
    lightbake::BakeScene scene;
};

Lights readLights(const TempDir& dir, const std::string& lights, bake::Options options = {}) {
    dir.write("in.ase", bakefixture::boxRoom(lights));
    Lights out;
    scenefile::SceneInfo info;
    Model model;
    const std::string path = dir.path() + "/in.ase";
    if (!scenefile::readScene(path.c_str(), scenefile::ReadOptions{}, model, info)) return out;
    bake::chartScene(model, options, out.scene);
    out.ok = bake::addLights(info, model, options, bake::objectAlbedo(model), out.scene, out.notes, out.error);
    return out;
}

TEST(BakeLights, EachKindOfLightObjectBecomesItsLightInTheProgramsWorld) {
    TempDir dir;
    // File (x, y, z) is world (x, z, -y) / 10. The free spot and the
    // directional light shine along their negative z axis, here turned to
    // file -y (world +z) by their rows.
    const std::string towardsMinusY =
        "\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n\t\t*TM_ROW1 0.0000\t0.0000\t-1.0000\n\t\t*TM_ROW2 0.0000\t1.0000\t0.0000\n";
    // By the rule above, file (10, 20, 25) becomes world (1.0, 2.5, -2.0), which is what the
    // position check below expects.
    LightText omni = bakefixture::lightAt("Omni01", "Omni", {10, 20, 25});
    LightText target = bakefixture::lightAt("Spot01", "Target", {0, 0, 25});
    // Without this flag the fixture writes no target node, and the light would have no second
    // position to aim at. From file z 25 to z 0 the aim is file -z, which is world -y.
    target.target = true;
    target.targetPos[2] = 0;  // straight down
    LightText freeSpot = bakefixture::lightAt("Spot02", "Free", {0, 0, 20}, towardsMinusY);
    freeSpot.shadows = "Off";
    LightText sun = bakefixture::lightAt("Sun01", "Directional", {0, 0, 100}, towardsMinusY);
    LightText off = bakefixture::lightAt("Omni02", "Omni", {0, 0, 10});
    off.on = 0;
    const Lights l = readLights(dir, bakefixture::light(omni) + bakefixture::light(target) +
                                         bakefixture::light(freeSpot) + bakefixture::light(sun) + bakefixture::light(off));
    ASSERT_TRUE(l.ok) << l.error;
    // Five objects go in: the omni and the two spots become lamps 0 to 2 in file order, the
    // directional light becomes the one sun, and the switched-off omni becomes neither.
    ASSERT_EQ(l.scene.lamps.size(), 3u);
    ASSERT_EQ(l.scene.suns.size(), 1u);
    const lightbake::SphereLight& o = l.scene.lamps[0];
    expectNear(o.centre, {1.0f, 2.5f, -2.0f}, "omni position");
    // The fixture's default colour 1.0, 0.5, 0.25 times its default intensity 2.0 gives 2.0, 1.0,
    // 0.5. The sun below has the same defaults and so the same numbers.
    expectNear(o.intensity, {2.0f, 1.0f, 0.5f}, "colour x intensity");
    EXPECT_FALSE(o.spot);
    EXPECT_TRUE(o.castsShadows);
    const lightbake::SphereLight& t = l.scene.lamps[1];
    EXPECT_TRUE(t.spot);
    expectNear(t.spotDirection, {0, -1, 0}, "target spot towards its target");
    // The default hotspot of 30 and falloff of 50 degrees are full angles, so the stored cosines
    // are those of 15 and 25 degrees from the axis.
    EXPECT_NEAR(t.cosHotspot, std::cos(15.0f * 3.14159265f / 180.0f), 1e-4f) << "hotspot is the whole cone angle";
    EXPECT_NEAR(t.cosFalloff, std::cos(25.0f * 3.14159265f / 180.0f), 1e-4f);
    const lightbake::SphereLight& f = l.scene.lamps[2];
    expectNear(f.spotDirection, {0, 0, 1}, "free spot along its negative z");
    EXPECT_FALSE(f.castsShadows);
    // The rows make the light shine along world +z, so the direction stored for the sun is the
    // opposite one, -z.
    expectNear(l.scene.suns[0].toSun, {0, 0, -1}, "towards the sun: against its shine");
    expectNear(l.scene.suns[0].irradiance, {2.0f, 1.0f, 0.5f}, "sun irradiance");
    ASSERT_EQ(l.notes.size(), 1u);
    EXPECT_NE(l.notes[0].find("Omni02"), std::string::npos) << "the switched-off light is named";
}

// The room generator writes its lamps and sun as light objects so that the
// room can be baked again from its scene file: each must read back as the
// light it was, a spot as a spot with its aim and cone.
TEST(BakeLights, TheRoomsLightObjectsReadBackAsTheRoomsLights) {
    TempDir dir;
    roomgen::Room room = roomgen::buildRoom();  // packing places its charts
    const std::string path = dir.path() + "/room.ase";
    ASSERT_TRUE(roomgen::writeAse(path, room, lightbake::packCharts(room).atlases, roomgen::describeTextures(),
                                  roomgen::lightmapFiles(room), true));
    scenefile::SceneInfo info;
    Model model;
    std::string error;
    ASSERT_EQ(scenefile::readScene(path.c_str(), scenefile::ReadOptions{}, model, info), 1) << model.lastError;
    const bake::Options options;
    lightbake::BakeScene scene;
    std::vector<std::string> notes;
    bake::chartScene(model, options, scene);
    ASSERT_TRUE(bake::addLights(info, model, options, bake::objectAlbedo(model), scene, notes, error)) << error;
    ASSERT_EQ(scene.lamps.size(), room.lamps.size());
    ASSERT_EQ(scene.suns.size(), room.suns.size());
    int spots = 0;
    for (size_t i = 0; i < room.lamps.size(); ++i) {
        SCOPED_TRACE("lamp " + std::to_string(i));
        const lightbake::SphereLight &want = room.lamps[i], &got = scene.lamps[i];
        expectNear(got.centre, want.centre, "position");
        expectNear(got.intensity, want.intensity, "colour x intensity");
        ASSERT_EQ(got.spot, want.spot);
        if (!want.spot) continue;
        ++spots;
        expectNear(got.spotDirection, want.spotDirection, "aim");
        EXPECT_NEAR(got.cosHotspot, want.cosHotspot, 1e-4f);
        EXPECT_NEAR(got.cosFalloff, want.cosFalloff, 1e-4f);
    }
    EXPECT_GT(spots, 0) << "the pendant is a spot";
    for (size_t i = 0; i < room.suns.size(); ++i) {
        expectNear(scene.suns[i].toSun, room.suns[i].toSun, "towards the sun");
        expectNear(scene.suns[i].irradiance, room.suns[i].irradiance, "sun irradiance");
    }
}

TEST(BakeLights, DefaultsAndTheSceneWithoutLights) {
    TempDir dir;
    {
        const Lights l = readLights(dir, "");
        ASSERT_TRUE(l.ok) << l.error;
        ASSERT_EQ(l.scene.lamps.size(), 1u) << "one default light";
        ASSERT_EQ(l.notes.size(), 1u) << "and one line that says so";
        EXPECT_NE(l.notes[0].find("no lights"), std::string::npos);
        const Vec3 c = l.scene.lamps[0].centre;
        EXPECT_TRUE(std::fabs(c.x) < 2 && c.y > 1.5f && c.y < 3 && std::fabs(c.z) < 2) << "inside the room, high up";
    }
    {
        bake::Options options;
        options.skyGiven = true;
        options.sky = {0.1f, 0.2f, 0.3f};
        const Lights l = readLights(dir, "", options);
        ASSERT_TRUE(l.ok);
        EXPECT_TRUE(l.scene.lamps.empty()) << "a sky is light enough: no default";
        expectNear(l.scene.sky, {0.1f, 0.2f, 0.3f}, "sky");
    }
}

TEST(BakeCharts, MadeChartsPackWithoutOverlapAndKeepTheirGutters) {
    TempDir dir;
    dir.write("in.ase", bakefixture::boxRoom(""));
    Model model;
    ASSERT_TRUE(model.loadWithoutTextures((dir.path() + "/in.ase").c_str(), 1, 0.1f, 1));
    bake::Options options;
    options.texel = 0.1f;
    lightbake::BakeScene scene;
    const auto charts = bake::chartScene(model, options, scene);
    // chartScene reports one entry per object here, the room first and the block second, so the
    // six charts checked next are the room's.
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_EQ(charts[0].charts, 6) << "a box: one chart per side";
    lightbake::PackLimits limits;
    // Both limits matter to the checks below: the gutter is the distance they measure, and with
    // shrinking off the charts keep the 0.1 m texels asked for.
    limits.gutter = 4;
    limits.shrinkToFit = false;
    const lightbake::PackResult packed = lightbake::packCharts(scene, limits);
    ASSERT_TRUE(packed.ok);
    for (size_t i = 0; i < scene.patches.size(); ++i) {
        const lightbake::Patch& p = scene.patches[i];
        // Each object has an atlas of its own, found by the patch's object number. That is also
        // why the pair loop below skips patches of different objects: their positions are in
        // different pictures.
        const lightbake::Atlas& a = packed.atlases[p.object];
        EXPECT_TRUE(p.atlasX >= limits.gutter && p.atlasY >= limits.gutter && p.atlasX + p.texW + limits.gutter <= a.width &&
                    p.atlasY + p.texH + limits.gutter <= a.height)
            << "chart " << i << " and its gutter lie in the atlas";
        for (const lightbake::Vertex& v : p.verts)
            EXPECT_TRUE(v.lm.x >= p.atlasX - 1e-3f && v.lm.x <= p.atlasX + p.texW + 1e-3f && v.lm.y >= p.atlasY - 1e-3f &&
                        v.lm.y <= p.atlasY + p.texH + 1e-3f)
                << "vertices inside their chart";
        // Running j up to i looks at each pair once and never compares a chart with itself.
        for (size_t j = 0; j < i; ++j) {
            const lightbake::Patch& q = scene.patches[j];
            if (q.object != p.object) continue;
            // Each chart brings its own gutter, so two neighbours with gutters of 4 stand at least
            // 8 texels apart. Being that far apart along one axis is enough, hence the four
            // alternatives.
            const int g = 2 * limits.gutter;
            EXPECT_TRUE(p.atlasX + p.texW + g <= q.atlasX || q.atlasX + q.texW + g <= p.atlasX ||
                        p.atlasY + p.texH + g <= q.atlasY || q.atlasY + q.texH + g <= p.atlasY)
                << "charts " << j << " and " << i << " are two gutters apart";
        }
    }
    // 4 m sides at 0.1 m: 40 texels a side, six of them with gutters.
    EXPECT_GE(packed.atlases[0].width * packed.atlases[0].height, 6 * 48 * 48);
}

// One object of two quads side by side in the plane y = 0 facing up: a
// width x depth one and a thin strip beside it.
lightbake::BakeScene twoQuads(float width, float depth, float strip) {
    lightbake::BakeScene world;
    lightbake::BakeObject def;
    def.name = "quads";
    world.objects.push_back(def);
    // The corner order makes both triangles face up, matching the normals. Chart coordinates are
    // the world x and z in metres, so chart lengths are surface lengths. The two quads share no
    // vertices and become separate patches.
    auto quad = [&](float x0, float x1, float z0, float z1) {
        lightbake::Patch p;
        for (auto [x, z] : {std::pair{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}}) {
            lightbake::Vertex v;
            v.pos = {x, 0, z};
            v.normal = {0, 1, 0};
            v.chart = {x, z};
            p.verts.push_back(v);
        }
        p.tris = {{0, 1, 2}, {0, 2, 3}};
        world.patches.push_back(p);
    };
    // The wide quad is patch 0 and the strip patch 1, an order the tests rely on when they pick
    // one by index.
    quad(0, width, 0, depth);
    quad(width, width + strip, 0, depth);
    return world;
}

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

TEST(BakeCharts, ThinChartsGetTheLeastTexelsAcrossAndKeepTheirLength) {
    struct Case {
        float strip;      // metres across the strip at 16 texels a metre
        int least;        // PackLimits::minChartTexels
        int texelsAcross;
    } cases[] = {
        {0.03f, 8, 8},  // half a texel: stretched across
        {0.03f, 1, 1},  // the rule switched off
        {1.0f, 8, 16},  // wide enough already
    };
    // At 16 texels a metre the 0.03 m strip is 0.48 texels wide, which becomes 8 under the least
    // of 8 and 1 under the least of 1. The 1 m strip gets its 16 without help.
    for (const Case& c : cases) {
        // A fresh world for each case, since packing changes the patches and the previous case
        // would otherwise leave its mark.
        lightbake::BakeScene world = twoQuads(2.0f, 2.0f, c.strip);
        lightbake::PackLimits limits;
        limits.minChartTexels = c.least;
        ASSERT_TRUE(lightbake::packCharts(world, limits).ok);
        const lightbake::Patch& strip = world.patches[1];
        // The strip is 2 m long, so 32 texels, and at most 16 across in these cases. The smaller
        // side is therefore the width, whichever way the packer laid the chart.
        EXPECT_EQ(std::min(strip.texW, strip.texH), c.texelsAcross) << c.strip << " m, at least " << c.least;
        EXPECT_EQ(std::max(strip.texW, strip.texH), 32) << "its length keeps the object's density";
        float lo = 1e9f, hi = -1e9f;
        for (const lightbake::Vertex& v : strip.verts) {
            // A turned chart has its axes exchanged in the atlas, so the strip's width then runs
            // along y.
            const float across = strip.turned ? v.lm.y : v.lm.x;
            lo = std::min(lo, across);
            hi = std::max(hi, across);
        }
        EXPECT_NEAR(hi - lo, static_cast<float>(c.texelsAcross), 1e-3f) << "the chart spans its texels";
    }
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
    // The plateau count walks along the chart's x as the direction away from the lamp, so a turned
    // chart would measure the wrong axis.
    ASSERT_FALSE(c.turned);
    // The largest change is taken over the whole chart, not a mean, so a single texel that moved
    // by two levels fails the test.
    int worst = 0;
    for (int y = 0; y < c.texH; ++y)
        for (int x = 0; x < c.texW; ++x)
            worst = std::max(worst, std::abs(plain[0].at(c.atlasX + x, c.atlasY + y)[1] -
                                             dithered[0].at(c.atlasX + x, c.atlasY + y)[1]));
    EXPECT_LE(worst, 1);
    // Along x, away from the lamp, in blocks of 4 x 4 texels mid-chart.
    auto plateaus = [&](const lightbake::Picture& pic) {
        // Counts the blocks whose sum equals that of the block before. Levels are whole numbers,
        // so the sums are exact and can be compared with ==, and the starting -1 cannot match a
        // first sum.
        int flat = 0;
        double last = -1.0;
        // The first and last blocks are skipped to stay clear of the chart's ends. A chart 64
        // texels wide has 16 blocks, of which 1 to 14 are used.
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

TEST(BakeCharts, AnObjectThatDoesNotFitIsNamedWithATexelThatFits) {
    TempDir dir;
    dir.write("in.ase", bakefixture::boxRoom(""));
    // At 0.01 m a 4 m side needs 400 texels, far more than an atlas of 64 can hold.
    const BakeRun r = runBake(dir, dir.path() + "/in.ase " + dir.path() + "/out --texel 0.01 --max-atlas 64");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("object \"room\""), std::string::npos) << r.err;
    // The suggested size is looked for after the "; " because the word texel may also stand
    // earlier in the message. If the "; " is missing, the outer search starts at npos, finds
    // nothing and fails the assert below.
    const size_t at = r.err.find("texel ", r.err.find("; "));
    ASSERT_NE(at, std::string::npos) << r.err;
    // Skips the six characters of "texel " and reads the number; strtof stops at the first
    // character that does not belong to it.
    const float fits = std::strtof(r.err.c_str() + at + 6, nullptr);
    EXPECT_GT(fits, 0.01f);
    EXPECT_LT(fits, 0.5f) << r.err;
    // The texel it names does fit.
    const BakeRun again = runBake(dir, dir.path() + "/in.ase " + dir.path() + "/out --max-atlas 64 --threads 2 --texel " +
                                       std::to_string(fits));
    EXPECT_EQ(again.status, 0) << again.err;
}

TEST(BakeOutput, TheProgramsReaderLoadsTheLitSceneWithBaseTimesLightmap) {
    TempDir dir;
    // The scene has both kinds of light source, an omni lamp under the ceiling and the glowing
    // block.
    dir.write("in.ase", bakefixture::boxRoom(bakefixture::light(bakefixture::lightAt("Omni01", "Omni", {0, 0, 25})), true));
    const BakeRun r = runBake(dir, dir.path() + "/in.ase " + dir.path() + "/out --texel 0.2 --threads 2");
    ASSERT_EQ(r.status, 0) << r.err;
    // Not a terminal: one line per stage.
    for (const char* stage : {"direct light: ", "first bounce: ", "second bounce: "})
        EXPECT_NE(r.err.find(std::string("lumivar-bake: ") + stage), std::string::npos) << r.err;
    Model model;
    const std::string out = dir.path() + "/out/in.ase";
    ASSERT_TRUE(model.loadWithoutTextures(out.c_str(), 1, 0.1f, 1)) << model.lastError;
    ASSERT_EQ(model.objects.size(), 2u);
    for (const GeomObject& o : model.objects) {
        SCOPED_TRACE(o.name);
        const Mesh& m = o.mesh;
        ASSERT_TRUE(m.tverts0 && m.tfaces0 && m.tverts1 && m.tfaces1) << "both channels";
        for (int i = 0; i < m.tvertCount1; ++i)
            EXPECT_TRUE(m.tverts1[i].u >= 0 && m.tverts1[i].u <= 1 && m.tverts1[i].v >= 0 && m.tverts1[i].v <= 1);
        // The scene's own materials are 0 and 1, so an object still pointing at one of them was
        // not given a baked material. With one new material for each of the two objects the
        // written count becomes 4, as checked at the end.
        ASSERT_GE(o.materialRef, 2) << "a material of its own after the scene's two";
        const Material& mat = model.materials[o.materialRef];
        ASSERT_EQ(mat.subMaterialCount, 2);
        for (int k = 0; k < 2; ++k) {
            // Asserted before use because a material without a texture would give a negative index
            // into textureNames.
            const int t = mat.subMaterials[k].textureIndex;
            ASSERT_GE(t, 0) << "sub-material " << k << " has a texture";
            // The picture is really read from disk, so a name in the scene with no readable file
            // behind it fails. The pixels belong to the caller and are freed here; free accepts
            // null after a failed read.
            Image image = readImage(model.textureNames[t]);
            EXPECT_NE(image.pixels, nullptr) << model.textureNames[t];
            std::free(image.pixels);
        }
    }
    // The scene's own lines are carried over.
    const std::string written = fileBytes(out);
    EXPECT_NE(written.find("*LIGHTOBJECT {"), std::string::npos);
    EXPECT_NE(written.find("*MATERIAL_NAME \"walls\""), std::string::npos);
    EXPECT_NE(written.find("*MATERIAL_COUNT 4"), std::string::npos);
}

TEST(BakeOutput, SameBytesForAnyNumberOfThreads) {
    TempDir dir;
    dir.write("in.ase", bakefixture::boxRoom(bakefixture::light(bakefixture::lightAt("Omni01", "Omni", {5, 5, 25}))));
    const std::string common = dir.path() + "/in.ase " + dir.path();
    // The two runs share their input and options and differ in the thread count and output folder
    // alone.
    ASSERT_EQ(runBake(dir, common + "/one --texel 0.2 --threads 1").status, 0);
    ASSERT_EQ(runBake(dir, common + "/three --texel 0.2 --threads 3").status, 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path() + "/one")) {
        const std::string name = entry.path().filename().string();
        if (name == "in_bake.txt") continue;  // holds the time
        // The names come from the first folder, and a file that the second run did not write reads
        // as empty and fails the comparison.
        EXPECT_EQ(fileBytes(entry.path()), fileBytes(dir.path() + "/three/" + name)) << name;
        ++files;
    }
    // An empty or nearly empty folder would make the loop above pass without having compared much.
    EXPECT_GT(files, 2);
}

// One scene and command line that the tool must refuse, with the text that has to appear in its
// explanation.
struct BadInput {
    const char* what;
    std::string scene;      // "" : no file at all
    const char* args;       // after IN and OUT
    const char* message;    // part of the one stderr line
};

TEST(BakeBadInput, EachIsRefusedWithItsReasonAndNothingIsWritten) {
    LightText nan = bakefixture::lightAt("Broken", "Omni", {0, 0, 20});
    // The fixture keeps intensity as text and copies it into the file as it stands, which lets a
    // value through that is no finite number.
    nan.intensity = "nan";
    const std::string noGeometry = "*3DSMAX_ASCIIEXPORT\t200\n*MATERIAL_LIST {\n\t*MATERIAL_COUNT 0\n}\n";
    // Blocks nested deeper than any stack of calls would hold.
    std::string deep = "*GEOMOBJECT {\n";
    // The closing braces match the opening ones, 200001 of each, so the file is well formed and
    // the expected complaint is about missing geometry, not about its syntax.
    for (int i = 0; i < 200000; ++i) deep += "*X {\n";
    for (int i = 0; i < 200000; ++i) deep += "}\n";
    deep += "}\n";
    std::string badFace = bakefixture::boxRoom("");
    // The first match is face 0 of the room, and the 9 replaced characters are exactly "A: 0 B:
    // 1". The room has 24 vertices, numbered 0 to 23, so corner 9999 points at none of them.
    badFace.replace(badFace.find("A: 0 B: 1"), 9, "A: 0 B: 9999");
    const BadInput cases[] = {
        {"missing file", "", "", "cannot open"},
        {"reader refusal", badFace, "", "the scene reader refuses"},
        {"no geometry", noGeometry, "", "has no geometry"},
        {"deep nesting, no geometry", deep, "", "has no geometry"},
        {"non-finite light", bakefixture::boxRoom(bakefixture::light(nan)), "", "light \"Broken\""},
        {"atlas over the limit", bakefixture::boxRoom(""), "--texel 0.001 --max-atlas 64", "would fit"},
        {"more charts than an atlas holds", bakefixture::boxRoom(""), "--max-atlas 16", "more charts than a 16 x 16"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own folder, so what one run leaves behind cannot be counted against
        // the next.
        TempDir dir;
        if (!c.scene.empty()) dir.write("in.ase", c.scene);
        dir.makeDirectory("out");
        // A file already in the output folder lets the count below show two things: a refused run
        // adds nothing and does not clear the folder out.
        dir.write("out/mine.txt", "kept");
        const BakeRun r = runBake(dir, dir.path() + "/in.ase " + dir.path() + "/out " + c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        int entries = 0;
        for (const auto& e : fs::directory_iterator(dir.path() + "/out")) {
            (void)e;
            ++entries;
        }
        EXPECT_EQ(entries, 1) << "OUT_DIR holds only what it held";
        // The search is in the folder that holds the output folder, since a temporary folder left
        // beside it would not show in the count above.
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find(".lumivar-bake"), std::string::npos) << "no temporary folder left";
    }
}

TEST(BakeCommandLine, HelpAndMistakes) {
    TempDir dir;
    EXPECT_EQ(runBake(dir, "--help").status, 0);
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"", "expected IN and OUT_DIR"},
        {"a.ase out --frobnicate", "unknown option --frobnicate"},
        {"a.ase out --texel 0", "--texel"},
        {"a.ase out --sun 0,0,0,1,1,1", "--sun"},
        {"a.ase out --sky 1,2", "--sky"},
        {"a.ase out --max-atlas 1000", "--max-atlas"},
        {"a.ase out --threads", "--threads needs a value"},
        {"a.ase out --format obj", "--format needs ase or gltf"},
        {"a.ase out --up x", "--up needs y or z"},
    };
    for (const auto& c : cases) {
        const BakeRun r = runBake(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

}  // namespace
