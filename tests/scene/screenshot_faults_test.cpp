// Screenshots where the folder is against them: read-only, full, a dangling
// link in the way, every name taken; and where pictures go instead.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scene/pictures_folder.h"
#include "scene/screenshot_file.h"
#include "support/temp_dir.h"

namespace {

// Drives storeScreenshot into folders that cannot take a picture and compares the line it returns,
// and what is left on disk, with what each fault calls for; a second part checks how the pictures
// folder is found. The faults are real ones, made with a symbolic link, used-up names, permissions
// and small tmpfs mounts. The fault cases share one temporary folder and one fallback folder, so
// their order matters: the fallback has to stay empty until the read-only case saves into it.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A folder of its own file system, unmounted again at the end: a small
// tmpfs, read-only or of `bytes` bytes. Empty when it cannot be made (not
// root, no mount permission in a container), with the reason.
class SmallMount {
public:
    SmallMount(const std::string& path, const char* options, unsigned long flags) : path_(path) {
        mkdir(path.c_str(), 0755);
        if (::mount("tmpfs", path.c_str(), "tmpfs", flags, options) == 0)
            mounted_ = true;
        else
            reason_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
    ~SmallMount() {
        // MNT_DETACH takes the mount out of the tree even if something still holds it open. In the
        // tests the mount is declared after the TempDir, so it is gone before that folder is
        // destroyed.
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    bool mounted_ = false;
    std::string reason_;
};

// A folder that refuses new files: without write permission, or (for root,
// whom permissions do not stop) a read-only mount.
struct Unwritable {
    explicit Unwritable(const std::string& path) : path(path) {
        if (geteuid() != 0) {
            mkdir(path.c_str(), 0555);
            // The umask cuts the mode given to mkdir but not the one given to chmod, so the folder
            // ends up with exactly 0555: it can be listed and entered, but takes no new entry.
            chmod(path.c_str(), 0555);
            ok = true;
        } else {
            mount = std::make_unique<SmallMount>(path, "size=64k", MS_RDONLY);
            ok = mount->mounted();
            reason = mount->reason();
        }
    }
    // This body runs before the members are destroyed. An ordinary user gets write permission back
    // here; for root the mount is still in place and goes afterwards, with the mount member.
    ~Unwritable() { chmod(path.c_str(), 0755); }
    std::string path;
    bool ok = false;
    std::string reason;
    std::unique_ptr<SmallMount> mount;
};

// With an error code passed in, a folder that cannot be opened gives an empty list instead of an
// exception, so an empty result alone does not prove that the folder exists.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    return names;
}

// A row is 64 * 3 = 192 bytes, already a multiple of four, so the pixels take 192 * 64 = 12 288
// bytes and the headers 54. The total must stay above the 8 192 bytes of the small mount below, or
// the full file system would not be reached.
const int kWidth = 64, kHeight = 64;  // 12 342 bytes

TEST(ScreenshotFaults, EachFaultLeavesNoFileAndSaysWhy) {
    const std::vector<uint8_t> pixels(static_cast<size_t>(screenshotStride(kWidth)) * kHeight, 0x5a);
    TempDir dir;
    const std::string fallback = dir.file("pictures") + "/";
    dir.makeDirectory("pictures");

    {
        SCOPED_TRACE("a dangling link named screen000.bmp is not followed");
        dir.makeDirectory("links");
        // The link's target does not exist, so a check that follows links would take the name for
        // free and create the file outside the folder. The link has to count as a taken name,
        // which moves the picture on to screen001.bmp.
        ASSERT_EQ(symlink(dir.file("outside.bmp").c_str(), dir.file("links/screen000.bmp").c_str()), 0);
        const std::string line = storeScreenshot(dir.file("links") + "/", fallback, pixels.data(), kWidth, kHeight);
        EXPECT_EQ(line, "Screenshot: saved " + dir.file("links/screen001.bmp"));
        EXPECT_FALSE(std::filesystem::exists(dir.file("outside.bmp")));
    }
    {
        SCOPED_TRACE("999 pictures taken: the numbers have run out");
        dir.makeDirectory("full");
        for (int i = 0; i < kScreenshotNames; ++i) {
            char name[kScreenshotNameSize];
            screenshotName(i, name);
            // One byte is enough to take a name, and its size later tells an untouched file from a
            // picture.
            dir.write(std::string("full/") + name, "x");
        }
        const std::string line = storeScreenshot(dir.file("full") + "/", fallback, pixels.data(), kWidth, kHeight);
        EXPECT_EQ(line, "Screenshot: not saved: screen000.bmp to screen998.bmp all exist in " + dir.file("full") +
                            ": the numbers have run out (move some pictures away)");
        EXPECT_EQ(dir.read("full/screen998.bmp").size(), 1u) << "the last one is not overwritten";
        EXPECT_TRUE(filesIn(fallback).empty());
    }
    {
        SCOPED_TRACE("no such folder, and it is not a folder that refuses: no fallback");
        const std::string line = storeScreenshot(dir.file("gone") + "/", fallback, pixels.data(), kWidth, kHeight);
        EXPECT_EQ(line, "Screenshot: not saved: cannot create " + dir.file("gone/screen000.bmp") +
                            ": No such file or directory");
    }
    Unwritable readOnly(dir.file("readonly"));
    if (!readOnly.ok) {
        // Printed instead of using GTEST_SKIP, which would return from the test and drop the full
        // file system case as well.
        std::printf("skipped the read-only cases: %s\n", readOnly.reason.c_str());
    } else {
        SCOPED_TRACE("a folder that cannot be written: the pictures folder instead");
        std::string line = storeScreenshot(readOnly.path + "/", fallback, pixels.data(), kWidth, kHeight);
        // The system's reason in the brackets is not compared because it depends on the user:
        // permission denied for an ordinary one, a read-only file system for root.
        EXPECT_TRUE(contains(line, "Screenshot: " + readOnly.path + " cannot be written (")) << line;
        EXPECT_TRUE(contains(line, "); saved " + fallback + "screen000.bmp instead")) << line;
        EXPECT_EQ(dir.read("pictures/screen000.bmp").size(), pixels.size() + kBmpHeaderBytes);
        // Nowhere to go.
        line = storeScreenshot(readOnly.path + "/", "", pixels.data(), kWidth, kHeight);
        EXPECT_TRUE(contains(line, "Screenshot: not saved: cannot create " + readOnly.path + "/screen000.bmp: "))
            << line;
        EXPECT_TRUE(filesIn(readOnly.path).empty());
    }
    // Room for the headers and part of the pixels: the write fails part-way.
    SmallMount small(dir.file("small"), "size=8k", 0);
    if (!small.mounted()) {
        std::printf("skipped the full file system: %s\n", small.reason().c_str());
    } else {
        SCOPED_TRACE("a full file system: nothing is left");
        const std::string line = storeScreenshot(dir.file("small") + "/", fallback, pixels.data(), kWidth, kHeight);
        // Here the file can be created and the write runs out of room. That is not a folder that
        // refuses, so the fallback stays unused, and the partial file has to be deleted.
        EXPECT_EQ(line, "Screenshot: not saved: cannot write " + dir.file("small/screen000.bmp") +
                            ": No space left on device (nothing was kept)");
        EXPECT_TRUE(filesIn(dir.file("small")).empty());
        EXPECT_FALSE(writeScreenshotFile(dir.file("small/named.bmp").c_str(), pixels.data(), kWidth, kHeight));
        EXPECT_TRUE(filesIn(dir.file("small")).empty());
    }
}

TEST(ScreenshotFaults, TheWorkingDirectoryIsNamedInTheLine) {
    TempDir dir;
    const std::vector<uint8_t> pixels(static_cast<size_t>(screenshotStride(2)) * 2, 0);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string line = storeScreenshot("", "", pixels.data(), 2, 2);
    // The working directory belongs to the whole process, so it is put back before the check and
    // before the temporary folder goes.
    std::filesystem::current_path(previous);
    // The system reports the working directory with links resolved; canonical does the same to the
    // expected path, in case the temporary folder is reached through a link.
    EXPECT_EQ(line, "Screenshot: saved " + std::filesystem::canonical(dir.path()).string() + "/screen000.bmp");
}

// The first half gives text straight to the parser; the second goes through picturesFolder, which
// depends on HOME, XDG_CONFIG_HOME and the file they lead to. Each step there builds on the files
// and variables left by the one before.
TEST(PicturesFolder, UserDirsFileAndHome) {
    const struct {
        const char* what;
        const char* text;
        // Empty when the text holds no usable setting. For $HOMEWORK/x, replacing the prefix alone
        // would wrongly give /home/uWORK/x.
        const char* found;
    } cases[] = {
        {"$HOME form", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Obrázky\"\n",
         "/home/u/Obrázky"},
        {"absolute form, indented", "  XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
        {"shell quoting undone", "XDG_PICTURES_DIR=\"$HOME/my \\\"best\\\" \\$shots\"\n", "/home/u/my \"best\" $shots"},
        {"the last setting counts", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/u/b"},
        {"a relative path is no setting", "XDG_PICTURES_DIR=\"Pictures\"\n", ""},
        {"$HOMEWORK is not $HOME", "XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
        {"unquoted or unclosed", "XDG_PICTURES_DIR=$HOME/x\nXDG_PICTURES_DIR=\"$HOME/y\n", ""},
        {"commented out", "# XDG_PICTURES_DIR=\"$HOME/x\"\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(picturesDirFromUserDirs(c.text, "/home/u"), c.found);
    }

    TempDir home;
    home.makeDirectory(".config");
    home.makeDirectory("Pictures");
    const char* savedHome = std::getenv("HOME");
    // Copied, because the pointer from getenv may not survive the setenv that follows.
    const std::string previousHome = savedHome ? savedHome : "";
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(picturesFolder(), home.path() + "/") << "no user-dirs.dirs: the home folder";
    home.write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    EXPECT_EQ(picturesFolder(), home.path() + "/Pictures/");
    home.write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Missing\"\n");
    EXPECT_EQ(picturesFolder(), home.path() + "/") << "a folder that does not exist: the home folder";
    home.makeDirectory("elsewhere");
    home.write("elsewhere/user-dirs.dirs", "XDG_PICTURES_DIR=\"" + home.path() + "\"\n");
    setenv("XDG_CONFIG_HOME", home.file("elsewhere").c_str(), 1);
    EXPECT_EQ(picturesFolder(), home.path() + "/");
    unsetenv("XDG_CONFIG_HOME");
    // With no existing home folder either, the result is empty, the same value that means no
    // fallback to storeScreenshot.
    setenv("HOME", home.file("nowhere").c_str(), 1);
    EXPECT_EQ(picturesFolder(), "");
    setenv("HOME", previousHome.c_str(), 1);
}

}  // namespace
