// Watching files: the ways editors and exporters save, seen through the
// folders that hold the files; files outside the set stay quiet.
#include "platform/host_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// A private folder tree for each test, filled with three files before the test body runs, so a
// watch set up there starts from files that already exist. The process id in the name keeps test
// processes running side by side apart; tests of one process reuse the name, which works because
// TearDown removes the whole tree. The members are public because the tests' lambdas reach them
// through a Watch reference.
class Watch : public ::testing::Test {
public:
    void SetUp() override {
        dir_ = testing::TempDir() + "lumivar-watch-" + std::to_string(getpid());
        std::filesystem::create_directories(dir_ + "/maps");
        write("scene.ase", "first");
        write("maps/wall.bmp", "first");
        write("other.txt", "first");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const char* text) {
        // Creates the file or empties an existing one. It is closed again before returning, so the
        // save is complete when the caller asks for changes.
        FILE* f = std::fopen(path(name).c_str(), "wb");
        std::fputs(text, f);
        std::fclose(f);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

TEST_F(Watch, SavesOfWatchedFilesAreSeen) {
    platform::FileWatch watch;
    // maps/new.tga does not exist yet: a missing file may be in the set as long as its folder
    // exists.
    if (!watch.watch({path("scene.ase"), path("maps/wall.bmp"), path("maps/new.tga")}))
        GTEST_SKIP() << "no file watching on this host";
    EXPECT_FALSE(watch.changed()) << "nothing happened yet";
    const struct {
        const char* name;
        void (*act)(Watch&);
        bool seen;
    } cases[] = {
        {"written in place", [](Watch& w) { w.write("scene.ase", "second"); }, true},
        {"texture in another folder", [](Watch& w) { w.write("maps/wall.bmp", "second"); }, true},
        {"saved through a renamed temporary",
         [](Watch& w) {
             // The temporary's own name is not in the set; it is the rename onto wall.bmp that has
             // to count.
             w.write("maps/.wall.bmp.tmp", "third");
             std::filesystem::rename(w.path("maps/.wall.bmp.tmp"), w.path("maps/wall.bmp"));
         },
         true},
        {"a missing texture appears", [](Watch& w) { w.write("maps/new.tga", "x"); }, true},
        {"removed", [](Watch& w) { std::filesystem::remove(w.path("scene.ase")); }, true},
        {"a file beside them", [](Watch& w) { w.write("other.txt", "second"); }, false},
        {"only read", [](Watch& w) { std::fclose(std::fopen(w.path("maps/wall.bmp").c_str(), "rb")); }, false},
    };
    // The cases share one watch and one folder, so their order matters: scene.ase is gone after
    // "removed" and comes back only with the fopen below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act(*this);
        EXPECT_EQ(watch.changed(), c.seen);
        EXPECT_FALSE(watch.changed()) << "each change is reported once";
    }
    // A file still being written is no change yet (a reload would read half
    // of it); its writer's close is.
    FILE* slow = std::fopen(path("scene.ase").c_str(), "wb");
    std::fputs("half", slow);
    // Pushes the four bytes out of the stdio buffer, so the file really has changed while its
    // writer still holds it open.
    std::fflush(slow);
    EXPECT_FALSE(watch.changed());
    std::fclose(slow);
    EXPECT_TRUE(watch.changed());
}

// A new set replaces the old one; what happened before it is not news.
TEST_F(Watch, ANewSetReplacesTheOld) {
    platform::FileWatch watch;
    if (!watch.watch({path("scene.ase")})) GTEST_SKIP() << "no file watching on this host";
    // Left unread on purpose: the next watch() call has to discard this pending change along with
    // the old set.
    write("scene.ase", "second");
    ASSERT_TRUE(watch.watch({path("maps/wall.bmp")}));
    EXPECT_FALSE(watch.changed());
    write("scene.ase", "third");
    EXPECT_FALSE(watch.changed());
    write("maps/wall.bmp", "second");
    EXPECT_TRUE(watch.changed());
    // Unlike a missing file, a missing folder makes the call fail.
    EXPECT_FALSE(watch.watch({dir_ + "/no such folder/scene.ase"}));
}

TEST(HostFiles, ExecutableFolderHoldsThisTest) {
    const std::string folder = platform::executableFolder();
    ASSERT_FALSE(folder.empty());
    // The trailing slash lets callers append a file name directly, as the next line does.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "platform_test"));
}

}  // namespace
