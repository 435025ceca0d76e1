// `lumivar [--watch] [--up z] [SCENE]`, `lumivar --timedemo`, `lumivar --help`, `lumivar --version`.
#include <cstdio>

#include "app/app.h"
#include "app/command_line.h"
#include "base/option_parser.h"
#include "app/scene_requests.h"
#include "app/timedemo.h"

// Only Run gets past the switch: help, version and misuse return without reaching appMain, whose
// first step is opening the display, and the timedemo does its own start-up without StartOptions.
int main(int argc, char** argv) {
    const CommandLine line = parseCommandLine(argc, argv);
    switch (line.action) {
        case CommandLine::Action::Help: printUsage(stdout); return 0;
        case CommandLine::Action::Version: std::printf("%s\n", cli::versionLine("lumivar").c_str()); return 0;
        case CommandLine::Action::Misused:
            std::fprintf(stderr, "lumivar: %s\n", line.problem.c_str());
            printShortUsage(stderr);
            return kUsageStatus;
        case CommandLine::Action::Timedemo: return timedemoMain();
        case CommandLine::Action::Run: break;
    }
    StartOptions options;
    // Empty means the shipped room, and the exit status depends on it: when createWindow fails
    // with memory left, a named scene ends with 1, the shipped room with 0.
    options.scene = line.scene;
    options.watch = line.watch;
    options.zUp = line.zUp;
    return appMain(options);
}
