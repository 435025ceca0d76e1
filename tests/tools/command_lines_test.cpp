// Every program's command line, parsed the one shared way: --help and -h
// print the usage, --version the version, an unknown option is named, and
// none of them is ever taken for a file or a folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

struct Program {
    const char* name;
    const char* path;
};

const Program kPrograms[] = {
    {"lumivar", LUMIVAR_PROGRAM},         {"lumivar-inspect", LUMIVAR_INSPECT},   {"lumivar-bake", LUMIVAR_BAKE},
    {"lumivar-roomgen", LUMIVAR_ROOMGEN}, {"lumivar-benchgen", LUMIVAR_BENCHGEN},
#ifdef LUMIVAR_FONTGEN
    {"lumivar-fontgen", LUMIVAR_FONTGEN},
#endif
};

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program in `dir` (so that anything it wrongly creates lands there),
// without a display: the command line is answered before one is needed.
ProgramRun run(const TempDir& dir, const Program& program, const std::string& arguments) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string command = "cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS='" +
                                std::string(asan ? asan : "") + ":detect_leaks=0' " + program.path + " " + arguments +
                                " >'" + dir.path() + "/.out' 2>'" + dir.path() + "/.err'";
    ProgramRun r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir.path() + "/.out");
    r.err = slurp(dir.path() + "/.err");
    std::filesystem::remove(dir.path() + "/.out");
    std::filesystem::remove(dir.path() + "/.err");
    return r;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommandLines, HelpVersionAndUnknownOptionsAlike) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        TempDir dir;
        for (const char* help : {"--help", "-h"}) {
            const ProgramRun r = run(dir, p, help);
            EXPECT_EQ(r.status, 0) << help << ": " << r.err;
            EXPECT_TRUE(contains(r.out, std::string(p.name) + " ")) << help << ": " << r.out;
            EXPECT_TRUE(contains(r.out, "--version")) << "the usage lists --version";
            EXPECT_EQ(r.err, "");
        }
        ProgramRun r = run(dir, p, "--version");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string(p.name) + " " + LUMIVAR_VERSION + "\n");

        r = run(dir, p, "--frobnicate");
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(contains(r.err, std::string(p.name) + ": unknown option --frobnicate\n")) << r.err;
        EXPECT_EQ(r.out, "");
        // Help wins wherever it stands; after "--" it is a name like any other.
        r = run(dir, p, "x --help");
        EXPECT_EQ(r.status, 0) << r.err;

        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
        EXPECT_TRUE(left.empty()) << "created " << left.front();
    }
}

}  // namespace
