// lumivar-bake's atlas budget: without --texel the texel size grows from the
// default only as far as the scene needs to fit its atlases, and says so.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "bake_fixture.h"
#include "bake_run.h"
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
        // Finest: a fifth less does not fit, as the same run with --texel says.
        char finer[120];
        std::snprintf(finer, sizeof finer, " --texel %g", texel * 0.8f);
        TempDir other;
        const std::string again = other.write("in.ase", bakefixture::boxRoom(omni()));
        const BakeRun f = runBake(other, again + " " + other.file("out") + " --threads 2 " + c.args + finer);
        EXPECT_EQ(f.status, 1);
        EXPECT_NE(f.err.find("would fit"), std::string::npos) << f.err;
    }
}

}  // namespace
