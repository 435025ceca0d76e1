// The lumivar-bake tool on small scenes: output the program's reader loads,
// the same bytes for any thread count, each kind of bad input refused with
// nothing written, and the command line's help and mistakes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bake_fixture.h"
#include "bake_run.h"
#include "image/image.h"
#include "model/model.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using bakefixture::LightText;
using bakerun::BakeRun;
using bakerun::fileBytes;
using bakerun::runBake;

// Bakes the room with a lamp and a glowing block, then reads the result back through Model, so the
// check covers what the program itself would load and not just the text. The later assertions lean
// on the input having exactly two objects and two untextured materials.
TEST(BakeOutput, TheProgramsReaderLoadsTheLitSceneWithBaseTimesLightmap) {
    TempDir dir;
    dir.write("in.ase",
              bakefixture::boxRoom(bakefixture::light(bakefixture::lightAt("Omni01", "Omni", {0, 0, 25})), true));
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
        // ASSERT rather than EXPECT, since the loop below reads through tverts1 and a null there
        // would crash the test.
        ASSERT_TRUE(m.tverts0 && m.tfaces0 && m.tverts1 && m.tfaces1) << "both channels";
        // Lightmap coordinates address an atlas and so must stay within 0 to 1. A NaN fails too,
        // because every comparison with it is false.
        for (int i = 0; i < m.tvertCount1; ++i)
            EXPECT_TRUE(m.tverts1[i].u >= 0 && m.tverts1[i].u <= 1 && m.tverts1[i].v >= 0 && m.tverts1[i].v <= 1);
        // The fixture's materials take indices 0 and 1, so the first index the bake can add is 2.
        ASSERT_GE(o.materialRef, 2) << "a material of its own after the scene's two";
        const Material& mat = model.materials[o.materialRef];
        ASSERT_EQ(mat.subMaterialCount, 2);
        // Sub-material 0 holds the base and 1 the lightmap. The fixture names no textures, so even
        // the base picture has to come from the bake.
        for (int k = 0; k < 2; ++k) {
            const int t = mat.subMaterials[k].textureIndex;
            ASSERT_GE(t, 0) << "sub-material " << k << " has a texture";
            Image image = readImage(model.textureNames[t]);
            EXPECT_NE(image.pixels, nullptr) << model.textureNames[t];
            // Reached even when the image failed to load, as the check above is an EXPECT; free
            // accepts null.
            std::free(image.pixels);
        }
    }
    // The scene's own lines are carried over.
    const std::string written = fileBytes(out);
    EXPECT_NE(written.find("*LIGHTOBJECT {"), std::string::npos);
    EXPECT_NE(written.find("*MATERIAL_NAME \"walls\""), std::string::npos);
    // Two materials from the scene plus one for each of the two objects.
    EXPECT_NE(written.find("*MATERIAL_COUNT 4"), std::string::npos);
}

// Runs the same scene with one thread and with three into sibling folders, then compares the files
// by name, byte for byte.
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
    // Keeps the test from passing on an empty or nearly empty folder: at least three files besides
    // the report must have been compared.
    EXPECT_GT(files, 2);
}

struct BadInput {
    const char* what;
    std::string scene;    // "" : no file at all
    const char* args;     // after IN and OUT
    const char* message;  // part of the one stderr line
};

TEST(BakeBadInput, EachIsRefusedWithItsReasonAndNothingIsWritten) {
    LightText nan = bakefixture::lightAt("Broken", "Omni", {0, 0, 20});
    // Intensity is kept as text and copied into the scene unchanged, which is what lets a
    // non-number reach the reader.
    nan.intensity = "nan";
    const std::string noGeometry = "*3DSMAX_ASCIIEXPORT\t200\n*MATERIAL_LIST {\n\t*MATERIAL_COUNT 0\n}\n";
    // Blocks nested deeper than any stack of calls would hold.
    std::string deep = "*GEOMOBJECT {\n";
    // The braces balance: 200000 openings inside the object, as many closings, then one for the
    // object itself. The expected refusal is therefore about missing geometry, not about broken
    // nesting.
    for (int i = 0; i < 200000; ++i) deep += "*X {\n";
    for (int i = 0; i < 200000; ++i) deep += "}\n";
    deep += "}\n";
    std::string badFace = bakefixture::boxRoom("");
    // Hits the first face of the room, the first object written. The pattern is 9 characters long,
    // and 9999 lies far beyond the room's 24 vertices. If the layout of face lines in the fixture
    // changes, find returns npos and replace throws.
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
        // An empty scene text leaves in.ase unwritten, so the bake is pointed at a path that does
        // not exist.
        if (!c.scene.empty()) dir.write("in.ase", c.scene);
        dir.makeDirectory("out");
        // A file already in OUT_DIR shows that a refusal neither removes what was there nor adds
        // to it: the count below must stay 1.
        dir.write("out/mine.txt", "kept");
        const BakeRun r = runBake(dir, dir.path() + "/in.ase " + dir.path() + "/out " + c.args);
        // Status 1 stands for a scene or bake that is refused; mistakes on the command line give
        // 2.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        int entries = 0;
        for (const auto& e : fs::directory_iterator(dir.path() + "/out")) {
            (void)e;
            ++entries;
        }
        EXPECT_EQ(entries, 1) << "OUT_DIR holds only what it held";
        // Looks beside OUT_DIR as well, and only for the temporary name, because the scene and
        // other files of the run rightly stay here.
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find(".lumivar-bake"), std::string::npos)
                << "no temporary folder left";
    }
}

// No a.ase is ever written, and a missing scene would give status 1. Getting 2 therefore shows
// that the options are judged before the scene is opened.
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
