// The command line, the search for the data folder and the reload debounce:
// what decides which files the program reads, before any window exists.
#include "app/command_line.h"
#include "app/data_folder.h"
#include "app/reload_debounce.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Action = CommandLine::Action;

// Each row checks all five fields, so a rejected command line also fixes what the caller still
// gets beside the problem: "--timedemo --watch" is Misused yet has watch set, and "a.ase b.ase"
// keeps the first scene.
TEST(CommandLine, TableOfArguments) {
    const struct {
        // Only what the user types; the loop puts the program name in front.
        std::vector<const char*> arguments;
        Action action;
        const char* scene;
        bool watch;
        // Empty unless the action is Misused.
        const char* problem;
        // Defaulted so that only the rows about --up need to spell it out.
        bool zUp = false;
    } cases[] = {
        {{}, Action::Run, "", false, ""},
        {{"room.ase"}, Action::Run, "room.ase", false, ""},
        {{"--watch", "rooms/hall.ase"}, Action::Run, "rooms/hall.ase", true, ""},
        {{"rooms/hall.ase", "--watch"}, Action::Run, "rooms/hall.ase", true, ""},
        {{"--watch"}, Action::Run, "", true, ""},
        {{"--", "-odd.ase"}, Action::Run, "-odd.ase", false, ""},
        {{"-"}, Action::Run, "-", false, ""},
        {{"--help"}, Action::Help, "", false, ""},
        {{"room.ase", "-h"}, Action::Help, "room.ase", false, ""},
        {{"--timedemo"}, Action::Timedemo, "", false, ""},
        {{"--timedemo", "room.ase"},
         Action::Misused,
         "room.ase",
         false,
         "--timedemo takes no scene and no other option"},
        {{"--timedemo", "--watch"}, Action::Misused, "", true, "--timedemo takes no scene and no other option"},
        {{"--fullscreen"}, Action::Misused, "", false, "unknown option --fullscreen"},
        {{"a.ase", "b.ase"}, Action::Misused, "a.ase", false, "more than one scene given"},
        {{"--", "--help"}, Action::Run, "--help", false, ""},
        {{"--up", "z", "hall.obj"}, Action::Run, "hall.obj", false, "", true},
        {{"hall.obj", "--up=z", "--watch"}, Action::Run, "hall.obj", true, "", true},
        {{"--up", "y", "hall.obj"}, Action::Run, "hall.obj", false, "", false},
        {{"--up", "x", "hall.obj"}, Action::Misused, "hall.obj", false, "--up takes y or z, not 'x'"},
        {{"hall.obj", "--up"}, Action::Misused, "", false, "--up needs a value"},
        {{"--timedemo", "--up", "z"},
         Action::Misused,
         "",
         false,
         "--timedemo takes no scene and no other option",
         true},
        {{"--version"}, Action::Version, "", false, ""},
        {{"--watch", "-x"}, Action::Misused, "", true, "unknown option -x"},
    };
    for (const auto& c : cases) {
        // The parser takes the argument count and array as main gets them, so element 0 is the
        // program name. No null pointer follows the last argument: the count is the only bound,
        // which matters for a trailing "--up" without its value.
        std::vector<const char*> argv{"lumivar"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // The rows have no names, so the joined command line identifies the failing one.
        std::string trace;
        for (const char* a : argv) trace += std::string(a) + " ";
        SCOPED_TRACE(trace);
        const CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.scene, c.scene);
        EXPECT_EQ(line.watch, c.watch);
        EXPECT_EQ(line.problem, c.problem);
        EXPECT_EQ(line.zUp, c.zUp);
    }
}

// --help names every option the parser takes.
TEST(CommandLine, UsageNamesEveryOption) {
    // open_memstream allocates the buffer and fills in both variables, but their values only hold
    // after a flush or close of the stream.
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    printUsage(out);
    // The close has to come before text and size are read.
    std::fclose(out);
    const std::string usage(text, size);
    // The buffer belongs to the caller; the string above already holds a copy.
    free(text);
    // This list is kept by hand, so a new option has to be added here too. "--up z" is searched
    // with its value, and the last entries cover the scene argument, two file types and the reload
    // key rather than options.
    for (const char* option :
         {"--watch", "--up z", "--timedemo", "--help", "--version", "SCENE", ".gltf", ".obj", "F5"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

// The search is given relative names such as "data", so each test works inside an empty temporary
// folder instead of wherever the test program was started. The working directory belongs to the
// whole process, which is why it is put back afterwards.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the name, so each must leave nothing behind.
        root_ = std::filesystem::path(testing::TempDir()) / ("lumivar-data-" + std::to_string(getpid()));
        std::filesystem::create_directories(root_);
        // Saved before the change below, since TearDown needs it to get back.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
    }
    void TearDown() override {
        // Leave the folder first, then delete it, so that the process never stands in a removed
        // directory.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(root_);
    }
    // Makes an empty font.bmp: the search is expected to accept the folder by that file's
    // presence, without looking at its contents. The folder is relative to the temporary root.
    void folderWithFont(const std::string& folder) {
        std::filesystem::create_directories(folder);
        std::FILE* f = std::fopen((folder + "/font.bmp").c_str(), "wb");
        std::fclose(f);
    }
    std::filesystem::path root_, previous_;
};

// The installed folder sits at a fixed place relative to the executable's
// folder, so a moved prefix still has it.
TEST_F(DataFolder, CandidatesFollowTheExecutable) {
    // With no known executable folder only the working directory's data remains.
    const std::vector<std::string> none = dataFolderCandidates("");
    EXPECT_EQ(none, std::vector<std::string>{"data"});
    const std::vector<std::string> installed = dataFolderCandidates("/opt/moved/bin/");
    // An assertion, because the lines below index both elements.
    ASSERT_GE(installed.size(), 2u);
    EXPECT_EQ(installed[0], "data");
    EXPECT_EQ(installed[1], "/opt/moved/share/lumivar");
    EXPECT_EQ(installed.size(), 2u) << "an installed program has no source tree to look in";
}

// All rows search the same three candidates in the same order; only what exists on disk differs.
// In "source tree last" the first two folders exist without a font, so the third is returned.
TEST_F(DataFolder, FirstCandidateWithTheFontWins) {
    const struct {
        const char* name;
        std::vector<const char*> withFont;  // folders that get a font.bmp
        std::vector<const char*> others;    // folders without one
        // An empty string stands for no folder found.
        const char* found;
    } cases[] = {
        {"working directory first", {"data", "share/lumivar"}, {}, "data"},
        {"a data folder without the font is not ours", {"share/lumivar"}, {"data"}, "share/lumivar"},
        {"source tree last", {"source/data"}, {"data", "share/lumivar"}, "source/data"},
        {"none", {}, {"data"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : c.withFont) folderWithFont(folder);
        for (const char* folder : c.others) std::filesystem::create_directories(folder);
        EXPECT_EQ(findDataFolder({"data", "share/lumivar", "source/data"}), c.found);
        // Each row must start from an empty root: the first row's data/font.bmp would otherwise
        // win in the rows after it. Removing a folder that was not made is no error.
        for (const char* top : {"data", "share", "source"}) std::filesystem::remove_all(top);
    }
    // A folder named font.bmp is no font.
    std::filesystem::create_directories("data/font.bmp");
    // A check for the mere existence of the name would return "data" here.
    EXPECT_EQ(findDataFolder({"data"}), "");
    // Only the text is joined; neither folder has to exist.
    EXPECT_EQ(joinFolders({"data", "/usr/share/lumivar"}), "data, /usr/share/lumivar");
}

// Changes closer together than the quiet time are one reload, after the last.
TEST(ReloadDebounce, BurstsMakeOneReload) {
    // One object goes through all steps below, so their order matters.
    ReloadDebounce debounce(300);
    EXPECT_FALSE(debounce.due(1000)) << "nothing changed yet";
    const struct {
        uint32_t at;
        bool change;
        bool due;
    } steps[] = {
        {1000, true, false},        {1100, true, false},        {1350, false, false},  // 250 ms after the last change
        {1400, false, true},        {1500, false, false},                              // once
        {2000, true, false},        {2299, false, false},       {2300, false, true},
        {0xFFFFFF00u, true, false}, {0x00000100u, false, true},  // across the clock's wrap
    };
    // The change at 1100 is 250 ms old at 1350, too young, and exactly 300 ms old at 1400, which
    // is enough. Across the wrap the unsigned difference 0x100 - 0xFFFFFF00 is 0x200, or 512 ms,
    // so the reload is due although the later time is the smaller number.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        // The change is noted before the question, so a step with a change asks at age zero.
        if (s.change) debounce.noteChange(s.at);
        EXPECT_EQ(debounce.due(s.at), s.due);
    }
    // The last step's reload used up the change.
    EXPECT_FALSE(debounce.pending());
}

}  // namespace
