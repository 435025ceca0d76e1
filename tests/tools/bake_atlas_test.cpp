// lumivar-bake's atlas budget: without --texel the texel size grows from the
// default only as far as the scene needs to fit its atlases, and says so; an
// object too large for one atlas at the texel asked for is baked in parts,
// each an object with its own lightmap.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <sstream>
#include <string>

#include "bake_fixture.h"
#include "bake_run.h"
#include "model/model.h"
#include "scenefile/scene_file.h"
#include "support/temp_dir.h"

namespace {

using bakerun::BakeRun;
using bakerun::runBake;

// The report's texel size, in metres (0 when absent).
float reportTexel(const std::string& report) {
    const size_t at = report.find("texel: ");
    return at == std::string::npos ? 0.0f : std::strtof(report.c_str() + at + 7, nullptr);
}

// Width and height of one object's atlas in the report (0 x 0 when absent).
std::pair<int, int> reportAtlas(const std::string& report, const std::string& object) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  " + object + " ", 0) != 0) continue;
        int w = 0, h = 0;
        const size_t at = line.find("atlas ");
        if (at != std::string::npos) std::sscanf(line.c_str() + at, "atlas %d x %d", &w, &h);
        return {w, h};
    }
    return {0, 0};
}

std::string omni() { return bakefixture::light(bakefixture::lightAt("Omni01", "Omni", {0, 0, 25})); }

TEST(BakeAtlas, TheTexelGrowsOnlyAsFarAsTheSceneNeeds) {
    // The box room's walls are 4 m: 80 texels at the default 0.05 m, so its
    // six sides fit 256 x 256 and not 128 x 128.
    const struct Case {
        const char* what;
        const char* args;
        bool chosen;  // a note says the texel grew
    } cases[] = {
        {"fits at the default", "--max-atlas 256", false},
        {"grows to fit", "--max-atlas 128", true},
        {"grows further for a smaller atlas", "--max-atlas 64", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string in = dir.write("in.ase", bakefixture::boxRoom(omni()));
        const BakeRun r = runBake(dir, in + " " + dir.file("out") + " --threads 2 " + c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string report = bakerun::fileBytes(dir.file("out/in_bake.txt"));
        const float texel = reportTexel(report);
        const int side = std::atoi(c.args + std::string("--max-atlas ").size());
        const auto [w, h] = reportAtlas(report, "room");
        EXPECT_GT(w, 0) << report;
        EXPECT_LE(w, side);
        EXPECT_LE(h, side);
        if (!c.chosen) {
            EXPECT_FLOAT_EQ(texel, 0.05f);
            EXPECT_EQ(r.err.find("the finest at which"), std::string::npos) << r.err;
            continue;
        }
        EXPECT_GT(texel, 0.05f);
        char said[80];
        std::snprintf(said, sizeof said, "texel %g m, the finest at which object \"room\"", texel);
        EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
        // Finest: at a fifth less the room no longer fits one atlas.
        char finer[120];
        std::snprintf(finer, sizeof finer, " --texel %g", texel * 0.8f);
        TempDir other;
        const std::string again = other.write("in.ase", bakefixture::boxRoom(omni()));
        const BakeRun f = runBake(other, again + " " + other.file("out") + " --threads 2 " + c.args + finer);
        EXPECT_EQ(f.status, 0) << f.err;
        EXPECT_NE(f.err.find("object \"room\" is baked as"), std::string::npos) << f.err;
    }
}

// An OBJ ground of n x n quads, `side` metres across, facing up.
std::string ground(int n, float side) {
    std::string s = "o ground\n";
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            char line[80];
            std::snprintf(line, sizeof line, "v %g 0 %g\n", side * i / n - side / 2, side / 2 - side * j / n);
            s += line;
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i + 1, b = a + 1, c = a + n + 2, d = a + n + 1;
            s += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                 std::to_string(d) + "\n";
        }
    return s;
}

TEST(BakeAtlas, AnObjectTooLargeForOneAtlasIsBakedInParts) {
    const struct Case {
        const char* what;
        const char* file;
        std::string scene;
        const char* args;
        const char* object;
        int faces;  // of the object in the input
    } cases[] = {
        // Six charts: whole charts go to each part.
        {"the room's sides", "in.ase", bakefixture::boxRoom(omni()), "--texel 0.05 --max-atlas 128", "room", 12},
        // One chart of 400 x 400 texels: its faces are shared out.
        {"one flat chart", "in.obj", ground(8, 20.0f), "--texel 0.05 --max-atlas 256 --sun 0,1,0,1,1,1", "ground", 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string in = dir.write(c.file, c.scene);
        const BakeRun r = runBake(dir, in + " " + dir.file("out") + " --threads 2 " + c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(std::string("object \"") + c.object + "\" is baked as"), std::string::npos) << r.err;
        const std::string report = bakerun::fileBytes(dir.file("out/in_bake.txt"));
        const int side = std::atoi(std::strstr(c.args, "--max-atlas ") + 12);

        Model out;
        scenefile::SceneInfo info;
        ASSERT_EQ(scenefile::readScene(dir.file("out/in.ase").c_str(), scenefile::ReadOptions{}, out, info), 1)
            << out.lastError;
        int parts = 0, faces = 0, low = 255, high = 0;
        for (const GeomObject& o : out.objects) {
            const std::string name = o.name;
            if (name.rfind(std::string(c.object) + " part ", 0) != 0) continue;
            SCOPED_TRACE(name);
            ++parts;
            faces += o.mesh.faceCount;
            const auto [w, h] = reportAtlas(report, name);
            EXPECT_GT(w, 0) << report;
            EXPECT_LE(w, side);
            EXPECT_LE(h, side);
            ASSERT_TRUE(o.mesh.tverts1 && o.mesh.tfaces1) << "each part has its lightmap coordinates";
            for (int t = 0; t < o.mesh.tvertCount1; ++t) {
                EXPECT_GE(o.mesh.tverts1[t].u, 0.0f);
                EXPECT_LE(o.mesh.tverts1[t].u, 1.0f);
            }
            const Material& m = out.materials[o.materialRef];
            ASSERT_GE(m.subMaterialCount, 2);
            EXPECT_GE(m.subMaterials[1].textureIndex, 0) << "and its own lightmap";
            const size_t at = report.find("levels ", report.find("  " + name + " "));
            int p1 = 0, p99 = 0;
            ASSERT_EQ(std::sscanf(report.c_str() + at, "levels %d-%d", &p1, &p99), 2);
            low = std::min(low, p1);
            high = std::max(high, p99);
        }
        EXPECT_GE(parts, 2);
        EXPECT_EQ(faces, c.faces) << "every face is in one part";
        if (std::string(c.object) == "ground") {
            EXPECT_LE(high - low, 2) << "under the sun alone, every part of the ground is as bright as the others";
        }
    }
}

}  // namespace
