// lumivar-bake into an OUT_DIR that holds an earlier bake: the pictures that
// bake wrote and this one no longer names go, and nothing else does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bake_fixture.h"
#include "bake_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using bakerun::runBake;

// The box room without its block: one object fewer.
std::string roomWithoutBlock(const std::string& after) {
    std::string s = bakefixture::boxRoom(after);
    const size_t begin = s.find("*GEOMOBJECT {\n\t*NODE_NAME \"block\"");
    const std::string end = "\t*MATERIAL_REF 1\n}\n";
    const size_t stop = s.find(end, begin);
    return s.erase(begin, stop + end.size() - begin);
}

TEST(BakeRebake, ARebakeRemovesTheEarlierBakesPicturesItNoLongerNamesAndNothingElse) {
    const std::string lamp = bakefixture::light(bakefixture::lightAt("Omni01", "Omni", {0, 0, 25}));
    for (const char* format : {"ase", "gltf"}) {
        SCOPED_TRACE(format);
        const std::string ext = std::string(format) == "ase" ? ".bmp" : ".png";
        TempDir dir;
        dir.write("in.ase", bakefixture::boxRoom(lamp));
        const std::string args = dir.file("in.ase") + " " + dir.file("out") + " --texel 0.2 --format " + format;
        ASSERT_EQ(runBake(dir, args).status, 0);
        ASSERT_TRUE(fs::is_regular_file(dir.file("out/in_lm1" + ext))) << "the block's lightmap";
        // The user's own files, one named like the baker's.
        dir.write("out/notes.txt", "mine");
        dir.write("out/in_lm7" + ext, "mine too");
        dir.write("in.ase", roomWithoutBlock(lamp));
        const bakerun::BakeRun r = runBake(dir, args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::is_regular_file(dir.file("out/in_lm0" + ext))) << "the room's lightmap, baked again";
        EXPECT_FALSE(fs::exists(dir.file("out/in_lm1" + ext))) << "the block's, of the earlier bake";
        EXPECT_EQ(bakerun::fileBytes(dir.file("out/notes.txt")), "mine");
        EXPECT_EQ(bakerun::fileBytes(dir.file("out/in_lm7" + ext)), "mine too") << "not in the earlier report";
    }
}

}  // namespace
