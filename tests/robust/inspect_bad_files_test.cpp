// lumivar-inspect on files of every kind that the program could not use:
// status 1, and the report ends in one line saying why.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

struct Outcome {
    std::vector<std::string> lines;  // standard output
    int status = -1;
};

Outcome inspect(const std::string& arguments) {
    Outcome run;
    const std::string command = std::string(LUMIVAR_INSPECT) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[1024];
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
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()) << "no temporary folder"; }
    std::string write(const std::string& name, const std::string& bytes) { return dir_.write(name, bytes); }
    std::string path(const std::string& name) const { return dir_.file(name); }

    TempDir dir_;
};

TEST_F(InspectBadFiles, ConfigurationSettingsAsTheProgramTakesThem) {
    const std::string file = write("init.txt", "WIDTH = 1 280\r\nheight=720/ comment\nfullscreen=maybe\n"
                                               "language=1\nfilterForTexture=9\n");
    const Outcome run = inspect("--config " + file);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> expected = {
        "width=1280", "height=720", "colorbit=16", "fullscreen=1 (full-screen)", "language=1 (Slovak)",
        "question=1 (asked at start)", "filterForTexture=2 (linear, nearest mipmap)",
        "warning: line 5: filterForTexture = 9: not 0 to 3: the default 2 (linear, nearest mipmap)"};
    EXPECT_EQ(run.lines, expected);
}

// What the program cannot use is a warning naming the line, and the settings
// are still those the program will take; the status stays 0.
TEST_F(InspectBadFiles, ConfigurationWarningsForWhatTheProgramCannotUse) {
    const std::string file = write("init.txt", "width = abc\nheight = -600\ncolorbit = 7\nfullscreen = N\n"
                                               "depth = 24\n" + std::string(120, 'w') + "\n");
    const Outcome run = inspect("--config " + file);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> expected = {
        "width=800", "height=600", "colorbit=7", "fullscreen=0 (windowed)", "language=0 (English)",
        "question=0 (not asked)", "filterForTexture=2 (linear, nearest mipmap)",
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
    std::string garbage(4096, '\0');
    // Any byte but a closing brace, so that the block it opens never ends.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 131 + 7);
    for (char& c : garbage)
        if (c == '}') c = 'x';
    const struct {
        const char* what;
        std::string arguments;
        const char* reason;  // part of the last line: why
    } cases[] = {
        {"missing configuration", "--config " + path("none.txt"), "No such file"},
        {"configuration that is a folder", "--config " + path("folder.txt"), "not a regular file"},
        {"missing scene", "--no-textures " + path("none.ase"), "Unable to find the file"},
        {"scene that is a folder", "--no-textures " + path("folder.ase"), "Unable to find the file"},
        {"scene cut inside an object", "--no-textures " + write("cut.ase", "*GEOMOBJECT {\n\t*MESH {\n"),
         "end of file inside"},
        {"scene of garbage in a block never closed", "--no-textures " + write("garbage.ase", "{\n" + garbage),
         "end of file inside"},
        {"scene whose texture is missing",
         write("lost.ase", "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"lost.bmp\"\n"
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
        ASSERT_FALSE(run.lines.empty());
        int failures = 0;
        for (const std::string& line : run.lines) failures += line.rfind("failed: ", 0) == 0;
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(run.lines.back().rfind("failed: ", 0), 0u) << run.lines.back();
        EXPECT_NE(run.lines.back().find(c.reason), std::string::npos) << run.lines.back();
    }
}

}  // namespace
