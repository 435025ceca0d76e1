// The command lines of every program of the project, parsed one way (CLI11).
// Each program lists its options on a CLI::App, one line per option, and
// leaves the rest to parseOptions:
//   -h, --help   the program prints its own usage text on standard output, status 0
//   --version    the program prints versionLine(NAME) on standard output, status 0
//   an unknown option, or an option without its value, is named ("unknown
//   option --frob", "--threads needs a value"); the program prints that and
//   how to get help on standard error and ends with kUsageStatus.
// "--" ends the options. Values are taken as text, so that each program
// checks them and says what is wrong in its own words. Parsing is pure;
// CLI11's exceptions stay inside. The tools answer help, version and a
// misused line through `answered`.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace cli {

// The exit status for a misused command line, as shells and getopt programs use it.
constexpr int kUsageStatus = 2;

// A new App for `program` with the common flags. The program's own help
// text stands in for CLI11's.
void prepare(CLI::App& app);

struct Parsed {
    enum class Request { Run, Help, Version, Misused } request = Request::Run;
    std::string problem;  // for Misused
};

// Never throws.
Parsed parseOptions(CLI::App& app, int argc, const char* const* argv);

// "PROGRAM VERSION", the project's version, for --version.
std::string versionLine(const char* program);

// "PROGRAM: PROBLEM" and the usage text on standard error; kUsageStatus.
int usageError(const char* program, const std::string& problem, const char* usageText);

// A tool's answer to a request other than Run: the usage text or
// versionLine(program) on standard output (status 0), or usageError for a
// misused line. False, with status untouched, for Run.
bool answered(const Parsed& parsed, const char* program, const char* usageText, int& status);

}  // namespace cli
