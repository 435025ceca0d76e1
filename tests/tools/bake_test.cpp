// lumivar-bake: its light reading and chart packing as functions, and the
// tool itself on small scenes: output the program's reader loads, the same
// bytes for any thread count, and each kind of bad input refused with
// nothing written.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bake_fixture.h"
#include "bake_job.h"
#include "image/image.h"
#include "model/model.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using bakefixture::LightText;
using lightbake::V3;

struct BakeRun {
    int status = -1;
    std::string err;
};

// Runs lumivar-bake with the arguments; stderr is kept.
BakeRun runBake(const TempDir& dir, const std::string& args) {
    const std::string err = dir.path() + "/stderr.txt";
    const std::string command = std::string(LUMIVAR_BAKE) + " " + args + " >/dev/null 2>" + err;
    BakeRun r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void expectNear(V3 a, V3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// The scene's lights as the bake sees them.
struct Lights {
    bool ok = false;
    std::string error;
    std::vector<std::string> notes;
    lightbake::BakeScene scene;
};

Lights readLights(const TempDir& dir, const std::string& lights, bake::Options options = {}) {
    dir.write("in.ase", bakefixture::boxRoom(lights));
    Lights out;
    bake::SceneText text;
    Model model;
    const std::string path = dir.path() + "/in.ase";
    if (!bake::readSceneText(path, text, out.error) || !model.loadWithoutTextures(path.c_str(), 1, 0.1f, 1)) return out;
    bake::chartScene(model, options, out.scene);
    out.ok = bake::addLights(text, model, options, bake::objectAlbedo(model), out.scene, out.notes, out.error);
    return out;
}

TEST(BakeLights, EachKindOfLightObjectBecomesItsLightInTheProgramsWorld) {
    TempDir dir;
    // File (x, y, z) is world (x, z, -y) / 10. The free spot and the
    // directional light shine along their negative z axis, here turned to
    // file -y (world +z) by their rows.
    const std::string towardsMinusY =
        "\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n\t\t*TM_ROW1 0.0000\t0.0000\t-1.0000\n\t\t*TM_ROW2 0.0000\t1.0000\t0.0000\n";
    LightText omni = bakefixture::lightAt("Omni01", "Omni", {10, 20, 25});
    LightText target = bakefixture::lightAt("Spot01", "Target", {0, 0, 25});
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
    ASSERT_EQ(l.scene.lamps.size(), 3u);
    ASSERT_EQ(l.scene.suns.size(), 1u);
    const lightbake::SphereLight& o = l.scene.lamps[0];
    expectNear(o.centre, {1.0f, 2.5f, -2.0f}, "omni position");
    expectNear(o.intensity, {2.0f, 1.0f, 0.5f}, "colour x intensity");
    EXPECT_FALSE(o.spot);
    EXPECT_TRUE(o.castsShadows);
    const lightbake::SphereLight& t = l.scene.lamps[1];
    EXPECT_TRUE(t.spot);
    expectNear(t.spotDirection, {0, -1, 0}, "target spot towards its target");
    EXPECT_NEAR(t.cosHotspot, std::cos(15.0f * 3.14159265f / 180.0f), 1e-4f) << "hotspot is the whole cone angle";
    EXPECT_NEAR(t.cosFalloff, std::cos(25.0f * 3.14159265f / 180.0f), 1e-4f);
    const lightbake::SphereLight& f = l.scene.lamps[2];
    expectNear(f.spotDirection, {0, 0, 1}, "free spot along its negative z");
    EXPECT_FALSE(f.castsShadows);
    expectNear(l.scene.suns[0].toSun, {0, 0, -1}, "towards the sun: against its shine");
    expectNear(l.scene.suns[0].irradiance, {2.0f, 1.0f, 0.5f}, "sun irradiance");
    ASSERT_EQ(l.notes.size(), 1u);
    EXPECT_NE(l.notes[0].find("Omni02"), std::string::npos) << "the switched-off light is named";
}

TEST(BakeLights, DefaultsAndTheSceneWithoutLights) {
    TempDir dir;
    {
        const Lights l = readLights(dir, "");
        ASSERT_TRUE(l.ok) << l.error;
        ASSERT_EQ(l.scene.lamps.size(), 1u) << "one default light";
        ASSERT_EQ(l.notes.size(), 1u) << "and one line that says so";
        EXPECT_NE(l.notes[0].find("no lights"), std::string::npos);
        const V3 c = l.scene.lamps[0].centre;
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
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_EQ(charts[0].charts, 6) << "a box: one chart per side";
    lightbake::PackLimits limits;
    limits.gutter = 4;
    limits.shrinkToFit = false;
    const lightbake::PackResult packed = lightbake::packCharts(scene, limits);
    ASSERT_TRUE(packed.ok);
    for (size_t i = 0; i < scene.patches.size(); ++i) {
        const lightbake::Patch& p = scene.patches[i];
        const lightbake::Atlas& a = packed.atlases[p.object];
        EXPECT_TRUE(p.atlasX >= limits.gutter && p.atlasY >= limits.gutter && p.atlasX + p.texW + limits.gutter <= a.width &&
                    p.atlasY + p.texH + limits.gutter <= a.height)
            << "chart " << i << " and its gutter lie in the atlas";
        for (const lightbake::Vertex& v : p.verts)
            EXPECT_TRUE(v.lm.x >= p.atlasX - 1e-3f && v.lm.x <= p.atlasX + p.texW + 1e-3f && v.lm.y >= p.atlasY - 1e-3f &&
                        v.lm.y <= p.atlasY + p.texH + 1e-3f)
                << "vertices inside their chart";
        for (size_t j = 0; j < i; ++j) {
            const lightbake::Patch& q = scene.patches[j];
            if (q.object != p.object) continue;
            const int g = 2 * limits.gutter;
            EXPECT_TRUE(p.atlasX + p.texW + g <= q.atlasX || q.atlasX + q.texW + g <= p.atlasX ||
                        p.atlasY + p.texH + g <= q.atlasY || q.atlasY + q.texH + g <= p.atlasY)
                << "charts " << j << " and " << i << " are two gutters apart";
        }
    }
    // 4 m sides at 0.1 m: 40 texels a side, six of them with gutters.
    EXPECT_GE(packed.atlases[0].width * packed.atlases[0].height, 6 * 48 * 48);
}

TEST(BakeCharts, AnObjectThatDoesNotFitIsNamedWithATexelThatFits) {
    TempDir dir;
    dir.write("in.ase", bakefixture::boxRoom(""));
    const BakeRun r = runBake(dir, dir.path() + "/in.ase " + dir.path() + "/out --texel 0.01 --max-atlas 64");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("object \"room\""), std::string::npos) << r.err;
    const size_t at = r.err.find("texel ", r.err.find("; "));
    ASSERT_NE(at, std::string::npos) << r.err;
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
        ASSERT_GE(o.materialRef, 2) << "a material of its own after the scene's two";
        const Material& mat = model.materials[o.materialRef];
        ASSERT_EQ(mat.subMaterialCount, 2);
        for (int k = 0; k < 2; ++k) {
            const int t = mat.subMaterials[k].textureIndex;
            ASSERT_GE(t, 0) << "sub-material " << k << " has a texture";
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
    ASSERT_EQ(runBake(dir, common + "/one --texel 0.2 --threads 1").status, 0);
    ASSERT_EQ(runBake(dir, common + "/three --texel 0.2 --threads 3").status, 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path() + "/one")) {
        const std::string name = entry.path().filename().string();
        if (name == "in_bake.txt") continue;  // holds the time
        EXPECT_EQ(fileBytes(entry.path()), fileBytes(dir.path() + "/three/" + name)) << name;
        ++files;
    }
    EXPECT_GT(files, 2);
}

struct BadInput {
    const char* what;
    std::string scene;      // "" : no file at all
    const char* args;       // after IN and OUT
    const char* message;    // part of the one stderr line
};

TEST(BakeBadInput, EachIsRefusedWithItsReasonAndNothingIsWritten) {
    LightText nan = bakefixture::lightAt("Broken", "Omni", {0, 0, 20});
    nan.intensity = "nan";
    const std::string noGeometry = "*3DSMAX_ASCIIEXPORT\t200\n*MATERIAL_LIST {\n\t*MATERIAL_COUNT 0\n}\n";
    // Blocks nested deeper than any stack of calls would hold.
    std::string deep = "*GEOMOBJECT {\n";
    for (int i = 0; i < 200000; ++i) deep += "*X {\n";
    for (int i = 0; i < 200000; ++i) deep += "}\n";
    deep += "}\n";
    std::string badFace = bakefixture::boxRoom("");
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
        TempDir dir;
        if (!c.scene.empty()) dir.write("in.ase", c.scene);
        dir.makeDirectory("out");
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
        {"", "expected IN.ase and OUT_DIR"},
        {"a.ase out --frobnicate", "unknown option --frobnicate"},
        {"a.ase out --texel 0", "--texel"},
        {"a.ase out --sun 0,0,0,1,1,1", "--sun"},
        {"a.ase out --sky 1,2", "--sky"},
        {"a.ase out --max-atlas 1000", "--max-atlas"},
        {"a.ase out --threads", "--threads needs a value"},
    };
    for (const auto& c : cases) {
        const BakeRun r = runBake(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

}  // namespace
