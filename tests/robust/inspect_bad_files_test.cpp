// lumivar-inspect on files of every kind that the program could not use:
// status 1, and the report ends in one line saying why.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Runs the inspection program through a shell and compares what it prints, and the status it exits
// with, to expected text. inspect() gathers both into an Outcome; the fixture holds the temporary
// folder in which a test lays out its input before the program starts. The configuration tests
// want status 0 and the whole output line for line, while the table of bad files wants status 1
// and looks at the closing line. The last test calls inspect() from a forked child, so that memory
// can be measured as well.
struct Outcome {
    std::vector<std::string> lines;  // standard output
    // Stays -1 when no normal exit was seen; an exit status is 0 to 255, so it can't pass for one.
    int status = -1;
};

// The arguments reach the shell unquoted, so a path in them must hold no space or shell character.
// If the pipe can't be opened, the result has no lines and status -1, which fails the callers'
// checks.
Outcome inspect(const std::string& arguments) {
    Outcome run;
    const std::string command = std::string(LUMIVAR_INSPECT) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[1024];
    // Reads to the end of output before pclose, which waits for the command. One call takes at
    // most 1023 characters, so a longer line would arrive as several entries.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        run.lines.push_back(line);
    }
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

class InspectBadFiles : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no file is written under an empty
    // path.
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()) << "no temporary folder"; }
    std::string write(const std::string& name, const std::string& bytes) { return dir_.write(name, bytes); }
    std::string path(const std::string& name) const { return dir_.file(name); }

    TempDir dir_;
};

TEST_F(InspectBadFiles, ConfigurationSettingsAsTheProgramTakesThem) {
    // Expected from these lines: the key's case doesn't matter, "1 280" loses its space, and the
    // slash ends the number 720. "maybe" gives full-screen without a warning.
    const std::string file = write("init.txt",
                                   "WIDTH = 1 280\r\nheight=720/ comment\nfullscreen=maybe\n"
                                   "language=1\nfilterForTexture=9\n");
    const Outcome run = inspect("--config " + file);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> expected = {
        "width=1280",
        "height=720",
        "colorbit=16",
        "fullscreen=1 (full-screen)",
        "language=1 (Slovak)",
        "question=1 (asked at start)",
        "filterForTexture=2 (linear, nearest mipmap)",
        "warning: line 5: filterForTexture = 9: not 0 to 3: the default 2 (linear, nearest mipmap)"};
    EXPECT_EQ(run.lines, expected);
}

// What the program cannot use is a warning naming the line, and the settings
// are still those the program will take; the status stays 0.
TEST_F(InspectBadFiles, ConfigurationWarningsForWhatTheProgramCannotUse) {
    const std::string file = write("init.txt",
                                   "width = abc\nheight = -600\ncolorbit = 7\nfullscreen = N\n"
                                   "depth = 24\n" +
                                       std::string(120, 'w') + "\n");
    const Outcome run = inspect("--config " + file);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> expected = {
        "width=800",
        "height=600",
        "colorbit=7",
        "fullscreen=0 (windowed)",
        "language=0 (English)",
        "question=0 (not asked)",
        "filterForTexture=2 (linear, nearest mipmap)",
        "warning: line 1: width = abc: not a number: the default 800",
        "warning: line 2: height = -600: not a window height (1 to 16384 pixels); the default 600 instead",
        "warning: line 3: colorbit = 7: displays offer 8, 15, 16, 24 or 32 bits: the nearest depth is taken",
        "warning: line 5: depth = 24: unknown key, ignored",
        "warning: line 6: a line longer than 99 characters: skipped whole"};
    EXPECT_EQ(run.lines, expected);
}

TEST_F(InspectBadFiles, EveryBadFileEndsInStatusOneAndOneReason) {
    std::filesystem::create_directory(path("folder.ase"));
    std::filesystem::create_directory(path("folder.txt"));
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(path("fifo.ase").c_str(), 0600), 0);
    // The link points to itself, so resolving it fails with the system's symbolic link error.
    std::filesystem::create_symlink(path("loop.ase"), path("loop.ase"));
    // The multiplier 131 is odd, so 256 successive bytes take all 256 values: 7, 138, 13 and so
    // on. The closing brace would therefore turn up 16 times in 4096 bytes.
    std::string garbage(4096, '\0');
    // Any byte but a closing brace, so that the block it opens never ends.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 131 + 7);
    for (char& c : garbage)
        if (c == '}') c = 'x';
    // Building the table also writes the files, so they exist before the first case runs. The
    // missing-texture case leaves out --no-textures, since its failure comes from looking for the
    // bitmap.
    const struct {
        const char* what;
        std::string arguments;
        std::string reason;  // part of the last line: why
    } cases[] = {
        {"missing configuration", "--config " + path("none.txt"), "No such file"},
        {"configuration that is a folder", "--config " + path("folder.txt"), "not a regular file"},
        {"missing scene", "--no-textures " + path("none.ase"), "Unable to find the file"},
        {"scene that is a folder", "--no-textures " + path("folder.ase"),
         "Unable to find the file: " + path("folder.ase") + "! (it is a folder)"},
        {"scene that is a FIFO", "--no-textures " + path("fifo.ase"),
         "Unable to find the file: " + path("fifo.ase") + "! (it is a FIFO, not a file)"},
        {"scene that is a loop of symbolic links", "--no-textures " + path("loop.ase"),
         "Unable to find the file: " + path("loop.ase") + "! (Too many levels of symbolic links)"},
        {"scene cut inside an object", "--no-textures " + write("cut.ase", "*GEOMOBJECT {\n\t*MESH {\n"),
         "end of file inside"},
        {"scene of garbage in a block never closed", "--no-textures " + write("garbage.ase", "{\n" + garbage),
         "end of file inside"},
        {"scene whose texture is missing",
         write("lost.ase",
               "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"lost.bmp\"\n"
               "\t\t}\n\t}\n}\n"),
         "lost.bmp"},
        {"missing image", path("none.tga"), "file not found"},
        {"bitmap of garbage", write("garbage.bmp", "BM" + garbage), "BMP with a "},
        {"JPEG of garbage", write("garbage.jpg", "\xff\xd8" + garbage), "JPEG decoding error: "},
        {"empty targa", write("empty.tga", ""), "the file ends inside its header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = inspect(c.arguments);
        EXPECT_EQ(run.status, 1);
        // Must be fatal, because back() on an empty vector is undefined; it ends the whole test,
        // not just this case.
        ASSERT_FALSE(run.lines.empty());
        int failures = 0;
        // rfind with position 0 matches only at the start of the line, and the comparison adds 0
        // or 1.
        for (const std::string& line : run.lines) failures += line.rfind("failed: ", 0) == 0;
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(run.lines.back().rfind("failed: ", 0), 0u) << run.lines.back();
        EXPECT_NE(run.lines.back().find(c.reason), std::string::npos) << run.lines.back();
    }
}

// A scene file of a quarter gigabyte of NUL bytes is binary data, told from
// its start: the hint reads no line of it whole (it took twice the file's
// size and called it UTF-16 text).
TEST_F(InspectBadFiles, BinaryDataIsSaidSoInBoundedMemory) {
    const std::string file = path("zeros.ase");
    {
        FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // 256L << 20 is 268435456 bytes; the extended part reads back as zeros.
        ASSERT_EQ(::ftruncate(::fileno(f), 256L << 20), 0);  // sparse: nothing is written
        std::fclose(f);
    }
    // In a child of its own, so that the peak measured is this inspection's.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports by exit status, and _exit skips destructors and exit handlers, leaving the
    // fixture's cleanup to the parent.
    if (child == 0) {
        const Outcome run = inspect("--no-textures " + file);
        rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        // The text is judged first, so status 1 hides any memory result. ru_maxrss counts in KiB
        // on Linux: 128 * 1024 is 128 MiB, half the file's size.
        const bool said =
            !run.lines.empty() &&
            run.lines.back() ==
                "warning: the scene yields no geometry: the file is binary data, not a scene export's text";
        ::_exit(!said ? 1 : usage.ru_maxrss >= 128L * 1024 ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read, so the test stops here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not called binary data; 2: 128 MiB or more at its peak";
}

}  // namespace
