// lumivar-bake's output folder: refused before the bake when it cannot take
// the result, on another filesystem than its parent, under a full disk and
// a collision after writing began, a rebake cut off while it moves in, and
// the default number of threads.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "bake_fixture.h"
#include "bake_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using bakerun::fileBytes;
using bakerun::folderFiles;
using bakerun::runBake;

const char* const kOptions = " --texel 0.2 --threads 2";

std::string roomWithLight(float x) {
    return bakefixture::boxRoom(bakefixture::light(bakefixture::lightAt("Omni01", "Omni", {x, 0, 25})));
}

// A tmpfs mounted on a folder for as long as it lives; needs root (else
// `why` says what stopped it).
class Tmpfs {
public:
    Tmpfs(const std::string& at, const char* options) : at_(at) {
        fs::create_directories(at);
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
        if (!mounted_) why_ = std::string("cannot mount a tmpfs here (") + std::strerror(errno) + "): needs root";
    }
    ~Tmpfs() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    std::string at_, why_;
    bool mounted_ = false;
};

// The bake's stages print a line each; none means it stopped before baking.
bool baked(const bakerun::BakeRun& r) { return r.err.find("direct light: ") != std::string::npos; }

TEST(BakeFolder, AnOutDirThatCannotTakeTheResultIsRefusedBeforeTheBake) {
    const struct Case {
        const char* what;
        std::function<void(const TempDir&)> setUp;
        const char* out;  // relative to the test's folder
        const char* message;
    } cases[] = {
        {"an existing file", [](const TempDir& d) { d.write("out", "a file"); }, "out", "is not a folder"},
        {"the scene's own folder", [](const TempDir&) {}, ".", "the scene's own folder"},
        // A read-only tmpfs where the test may mount one (root ignores a
        // folder's modes), else a folder without write permission.
        {"a folder that cannot be written",
         [](const TempDir& d) {
             d.makeDirectory("ro");
             if (::mount("tmpfs", d.file("ro").c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
                 chmod(d.file("ro").c_str(), 0555);
         },
         "ro/out", "cannot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("in.ase", roomWithLight(0));
        c.setUp(dir);
        struct stat info {};
        const bool readOnly = std::string(c.out).rfind("ro/", 0) == 0;
        if (readOnly && (stat(dir.file("ro").c_str(), &info) != 0 || access(dir.file("ro").c_str(), W_OK) == 0)) {
            ::umount2(dir.file("ro").c_str(), MNT_DETACH);
            std::printf("skipped: the folder stays writable (root without the right to mount)\n");
            continue;
        }
        const auto before = folderFiles(dir.path());
        const bakerun::BakeRun r = runBake(dir, dir.file("in.ase") + " " + dir.file(c.out) + kOptions);
        if (readOnly) {
            ::umount2(dir.file("ro").c_str(), MNT_DETACH);
            chmod(dir.file("ro").c_str(), 0755);
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(baked(r)) << "found before the bake: " << r.err;
        auto after = folderFiles(dir.path());
        after.erase("stderr.txt");
        EXPECT_EQ(after, before) << "nothing written";
    }
}

TEST(BakeFolder, AnOutDirOnAnotherFilesystemThanItsParentIsWritten) {
    TempDir dir;
    Tmpfs mount(dir.file("out"), "size=4m");
    if (!mount.mounted()) GTEST_SKIP() << mount.why();
    dir.write("out/mine.txt", "kept");
    dir.write("in.ase", roomWithLight(0));
    const bakerun::BakeRun r = runBake(dir, dir.file("in.ase") + " " + dir.file("out") + kOptions);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dir.exists("out/in.ase") && dir.exists("out/in_lm0.bmp"));
    EXPECT_EQ(fileBytes(dir.file("out/mine.txt")), "kept");
    EXPECT_EQ(bakerun::leftovers(dir.file("out")), "");
    EXPECT_EQ(bakerun::leftovers(dir.path()), "");
}

// Writing began, then failed: the output folder is as it was.
TEST(BakeFolder, AFailureAfterWritingBeganLeavesTheOutDirAsItWas) {
    const struct Case {
        const char* what;
        bool fullDisk;       // the folder lies on a tmpfs too small for the lightmaps
        const char* bitmap;  // a texture of the scene ("" none)
        const char* message;
    } cases[] = {
        {"a full disk", true, "", "cannot write"},
        // Its folder takes the name of a lightmap written before the copy.
        {"a texture inside a folder named like a lightmap", false, "in_lm0.bmp/wall.bmp", "cannot copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Tmpfs mount(dir.file("disk"), "size=40k");
        if (c.fullDisk && !mount.mounted()) {
            std::printf("skipped: %s\n", mount.why().c_str());
            continue;
        }
        dir.makeDirectory("in_lm0.bmp");
        dir.write("in_lm0.bmp/wall.bmp", bakerun::bmpBytes(2, 2, 1, 2, 3));
        dir.write("in.ase", *c.bitmap ? bakerun::boxRoomWithTexture(c.bitmap, "") : roomWithLight(0));
        const std::string out = c.fullDisk ? dir.file("disk/out") : dir.file("out");
        fs::create_directories(out);
        dir.write(out.substr(dir.path().size() + 1) + "/mine.txt", "kept");
        const auto before = folderFiles(out);
        const bakerun::BakeRun r = runBake(dir, dir.file("in.ase") + " " + out + kOptions);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(baked(r)) << "writing began after the bake";
        EXPECT_EQ(folderFiles(out), before);
        EXPECT_EQ(bakerun::leftovers(fs::path(out).parent_path().string()), "");
        EXPECT_EQ(bakerun::leftovers(out), "");
    }
}

// A rebake into a baked OUT_DIR killed at each step of putting its files in
// place: the scene and its lightmaps are all the old ones or all the new.
TEST(BakeFolder, ARebakeCutOffWhileItMovesInLeavesTheOldSceneWithItsOldMaps) {
    TempDir dir;
    dir.makeDirectory("old");
    dir.makeDirectory("new");
    dir.write("old/in.ase", roomWithLight(-10));
    dir.write("new/in.ase", roomWithLight(10));
    ASSERT_EQ(runBake(dir, dir.file("new/in.ase") + " " + dir.file("fresh") + kOptions).status, 0);
    auto fresh = folderFiles(dir.file("fresh"));
    fresh.erase("in_bake.txt");  // holds the time
    fresh["mine.txt"] = "kept";
    // Steps: the old folder's own file carried over, the switch, then past the end.
    for (int cut = 0; cut < 3; ++cut) {
        SCOPED_TRACE("cut after step " + std::to_string(cut));
        const std::string name = "out" + std::to_string(cut), out = dir.file(name);
        dir.makeDirectory(name);
        dir.write(name + "/mine.txt", "kept");
        ASSERT_EQ(runBake(dir, dir.file("old/in.ase") + " " + out + kOptions).status, 0);
        auto old = folderFiles(out);
        old.erase("in_bake.txt");
        const bakerun::BakeRun r = runBake(dir, dir.file("new/in.ase") + " " + out + kOptions,
                                           "LUMIVAR_BAKE_CUT_AFTER=" + std::to_string(cut));
        auto now = folderFiles(out);
        now.erase("in_bake.txt");
        EXPECT_EQ(now["mine.txt"], "kept");
        const bool allOld = now == old, allNew = now == fresh;
        EXPECT_TRUE(allOld || allNew) << "a mix of the two bakes";
        EXPECT_EQ(r.status, cut < 2 ? -1 : 0) << r.err;
        EXPECT_EQ(allOld, cut < 1) << "the switch is the second step";
    }
}

TEST(BakeFolder, TheDefaultThreadsAreTheCpusTheProcessMayRunOn) {
    cpu_set_t saved, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &saved)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    TempDir dir;
    dir.write("in.ase", roomWithLight(0));
    const bakerun::BakeRun r = runBake(dir, dir.file("in.ase") + " " + dir.file("out") + " --texel 0.2");
    sched_setaffinity(0, sizeof saved, &saved);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(fileBytes(dir.file("out/in_bake.txt")).find(" on 1 threads"), std::string::npos)
        << fileBytes(dir.file("out/in_bake.txt"));
}

}  // namespace
