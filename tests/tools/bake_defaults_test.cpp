// lumivar-bake's defaults on scenes that bring little (no lights at all),
// and the options that set the tone curve and the occlusion.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bake_fixture.h"
#include "bake_run.h"
#include "support/temp_dir.h"

namespace {

using bakerun::runBake;

// The 1st percentile level of an object's row in the report; -1 when absent.
int lowestLevel(const std::string& report, const std::string& object) {
    const size_t row = report.find("  " + object + " ");
    if (row == std::string::npos) return -1;
    const size_t at = report.find("levels", row);
    int p1 = -1, p99 = -1;
    if (at == std::string::npos || std::sscanf(report.c_str() + at, "levels %d-%d", &p1, &p99) != 2) return -1;
    return p1;
}

TEST(BakeDefaults, ASceneWithoutLightsGetsASkyAndASunOrInsideALampInTheOpen) {
    const struct Case {
        const char* what;
        std::string scene;
        const char* said;    // on stderr
        const char* lights;  // the report's line
        const char* object;  // lit, none of it black
        bool blockLit;       // the block's every face too (in the room its foot stands on the floor, unseen)
    } cases[] = {
        {"seen from outside", bakefixture::openGround(), "baking with a sky", "lights: 0 point and spot, 1 far, sky on",
         "ground", true},
        {"a closed room", bakefixture::boxRoom(""), "the open point farthest from its surfaces",
         "lights: 1 point and spot, 0 far, sky off", "room", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("in.ase", c.scene);
        const bakerun::BakeRun r =
            runBake(dir, dir.file("in.ase") + " " + dir.file("out") + " --texel 0.2 --threads 2");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("the scene has no lights"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        const std::string report = bakerun::fileBytes(dir.file("out/in_bake.txt"));
        EXPECT_NE(report.find(c.lights), std::string::npos) << report;
        EXPECT_NE(report.find("summary: looks right"), std::string::npos) << report;
        EXPECT_GT(lowestLevel(report, c.object), 20) << report;
        if (c.blockLit) {
            EXPECT_GT(lowestLevel(report, "block"), 20) << report;
        }
    }
}

TEST(BakeDefaults, TheToneAndOcclusionOptionsRefuseWhatTheyCannotTake) {
    TempDir dir;
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"a.ase out --exposure 0", "--exposure needs a number above 0"},
        {"a.ase out --ambient 0.1,0.2", "--ambient needs R,G,B or one number"},
        {"a.ase out --ambient -1", "--ambient needs"},
        {"a.ase out --ao 1.5", "--ao needs a strength from 0 to 1"},
        {"a.ase out --ao-distance 0", "--ao-distance needs a distance"},
    };
    for (const auto& c : cases) {
        const bakerun::BakeRun r = runBake(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

}  // namespace
