// lumivar-bake's report on small scenes: its summary says what looks wrong
// (a lamp shut inside a solid, a blown-out scene) and nothing on a sound one.
#include <gtest/gtest.h>

#include <string>

#include "bake_fixture.h"
#include "bake_run.h"
#include "support/temp_dir.h"

namespace {

using bakerun::BakeRun;
using bakerun::runBake;

TEST(BakeReport, TheSummarySaysWhatLooksWrong) {
    struct Case {
        const char* what;
        float height;  // the lamp above the floor, file units (tenths of a metre)
        const char* intensity;
        const char* options;
        const char* expected;  // in the summary and on stderr; "" for a sound scene
    };
    const Case cases[] = {
        {"a lamp in the room", 25, "0.3000", "", ""},
        {"a lamp inside the 1 m block", 5, "0.3000", "", "lies inside closed geometry"},
        {"a lamp of no intensity", 25, "0.0000", "", "no light reaches room"},
        {"the same with an ambient term", 25, "0.0000", " --ambient 0.05", "only ambient light on room"},
        {"a bright scene at the exposure asked for", 25, "3.0000", " --exposure 1.1", "clipped to white"},
        {"a blown-out scene", 25, "400.0000", "", "clipped to white"},
        {"the bright one at the automatic exposure", 25, "3.0000", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        bakefixture::LightText l = bakefixture::lightAt("Omni01", "Omni", {0, 0, c.height});
        l.colour = "1.0000\t1.0000\t1.0000";
        l.intensity = c.intensity;
        dir.write("in.ase", bakefixture::boxRoom(bakefixture::light(l)));
        const BakeRun r =
            runBake(dir, dir.path() + "/in.ase " + dir.path() + "/out --texel 0.2 --threads 2" + c.options);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string report = bakerun::fileBytes(dir.path() + "/out/in_bake.txt");
        for (const char* column : {"clipped", "black", "levels"})
            EXPECT_NE(report.find(column), std::string::npos) << report;
        if (c.expected[0] == '\0') {
            EXPECT_NE(report.find("summary: looks right"), std::string::npos) << report;
            EXPECT_EQ(r.err.find("lumivar-bake: check: "), std::string::npos) << r.err;
        } else {
            EXPECT_NE(report.find(c.expected), std::string::npos) << report;
            EXPECT_NE(r.err.find("lumivar-bake: check: "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        }
    }
}

TEST(BakeReport, GrainIsReportedWhenAskedFor) {
    TempDir dir;
    dir.write("in.ase", bakefixture::boxRoom(bakefixture::light(bakefixture::lightAt("Omni01", "Omni", {0, 0, 25}))));
    ASSERT_EQ(runBake(dir, dir.path() + "/in.ase " + dir.path() + "/out --texel 0.2 --threads 2 --grain").status, 0);
    const std::string report = bakerun::fileBytes(dir.path() + "/out/in_bake.txt");
    EXPECT_NE(report.find("grain "), std::string::npos) << report;
    EXPECT_NE(report.find("grain: "), std::string::npos) << "and what it means";
}

}  // namespace
