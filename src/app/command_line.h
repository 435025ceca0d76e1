// The command line: `lumivar [--watch] [--up z] [SCENE]`, `lumivar --timedemo`,
// `lumivar --help`, `lumivar --version`. Pure: reads the arguments (through
// base/option_parser.h, as every program does), prints nothing itself.
#pragma once

#include <cstdio>
#include <string>

struct CommandLine {
    enum class Action {
        Run,       // walk through `scene`, or the shipped room when it is empty
        Help,      // print the usage on standard output, status 0
        Version,   // print cli::versionLine("lumivar") on standard output, status 0
        Timedemo,  // the benchmark walk (timedemo.h)
        Misused,   // `problem` says what is wrong; usage on standard error, status 2
    };
    Action action = Action::Run;
    std::string scene;  // as given, relative to the working directory
    bool watch = false;
    bool zUp = false;  // --up z: OBJ files written z up
    std::string problem;
};

// Options may stand before or after the scene; "--" ends the options, so
// a scene whose name starts with '-' can be given after it.
CommandLine parseCommandLine(int argc, const char* const* argv);

// Every option with one line about it, and what the program does without any.
void printUsage(FILE* out);
// The synopsis alone and where the rest is: after a misused command line.
void printShortUsage(FILE* out);

// The exit status for a misused command line, as shells and getopt programs use it.
constexpr int kUsageStatus = 2;  // cli::kUsageStatus
