// lumivar-benchgen SOURCE OUTDIR [FACES...]
//
// Writes OUTDIR/scene_<FACES>.ase for each face count (default 10000, 200000
// and 2000000): grids of copies of SOURCE (any scene the program reads) in
// the ASCII export's layout, for the benchmarks. Prints one line per file:
// path and faces written.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/option_parser.h"
#include "scene_grid.h"

namespace {

const char kUsage[] =
    "Usage: lumivar-benchgen SOURCE OUTDIR [FACES...]\n"
    "   or: lumivar-benchgen --help | --version\n"
    "\n"
    "Writes OUTDIR/scene_<FACES>.ase for each face count (default 10000, 200000\n"
    "and 2000000): grids of copies of SOURCE (any scene the program reads) in\n"
    "the ASCII export's layout, for the benchmarks. Prints one line per file:\n"
    "path and faces written.\n";

// Bad arguments all leave through here, so the caller returns whatever status cli::usageError
// gives.
int usage(const std::string& problem) { return cli::usageError("lumivar-benchgen", problem, kUsage); }

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    CLI::App app;
    cli::prepare(app);
    app.add_option("arguments", arguments);
    const cli::Parsed parsed = cli::parseOptions(app, argc, argv);
    int status = 0;
    // When the options were already answered, `status` holds the exit code and the argument checks
    // below must not run.
    if (cli::answered(parsed, "lumivar-benchgen", kUsage, status)) return status;
    if (arguments.size() < 2) return usage("expected SOURCE and OUTDIR");
    std::vector<long> targets;
    for (size_t i = 2; i < arguments.size(); ++i) {
        char* end = nullptr;
        const long n = std::strtol(arguments[i].c_str(), &end, 10);
        // `*end` rejects trailing text such as "12x"; an empty argument parses as 0 and falls to
        // the `n <= 0` test. Every count is checked before the source is read, so one bad count
        // means no file is written.
        if (!end || *end || n <= 0) return usage("not a face count: " + arguments[i]);
        targets.push_back(n);
    }
    if (targets.empty()) targets = {10000, 200000, 2000000};

    benchgen::SourceScene scene;
    std::string reason;
    if (!benchgen::readSource(arguments[0].c_str(), scene, reason)) {
        std::fprintf(stderr, "lumivar-benchgen: %s\n", reason.c_str());
        return 1;
    }
    // The source is read once and serves every target. The first failure ends the run, but files
    // finished earlier stay, their lines already printed.
    for (long target : targets) {
        const std::string path = arguments[1] + "/scene_" + std::to_string(target) + ".ase";
        const long written = benchgen::writeGrid(scene, target, path.c_str(), reason);
        if (written < 0) {
            std::fprintf(stderr, "lumivar-benchgen: %s\n", reason.c_str());
            return 1;
        }
        // The count printed can exceed the one in the file name, since objects are written whole:
        // a single object of 3000 faces with target 10000 gives 12000.
        std::printf("%s %ld\n", path.c_str(), written);
    }
    return 0;
}
