// lumivar-inspect: argument handling and the choice of inspection.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/option_parser.h"
#include "inspect.h"

namespace {

// Parses the command line, decides which of three inspections fits the one file named, and hands
// it the options and standard output. --config settles the kind by itself; otherwise the end of
// the file name separates images from scenes. The checks run in order: one file at most, a file at
// all, then --ppm against the kind chosen, so a bad command line is refused before an inspection
// starts. The inspection's result becomes the exit status.
const char kUsage[] =
    "Usage: lumivar-inspect [--json] [--no-textures] SCENE (.gltf, .glb, .obj, .ase, or what assimp reads)\n"
    "   or: lumivar-inspect [--json] [--ppm OUT.ppm] IMAGE.png|.jpg|.jpeg|.bmp|.tga\n"
    "   or: lumivar-inspect [--json] --config init.txt\n"
    "   or: lumivar-inspect --help | --version\n"
    "\n"
    "Reads a scene, an image or a settings file the way lumivar does and says\n"
    "what it found, and for anything lumivar would refuse, why.\n"
    "\n"
    "Options:\n"
    "  --no-textures  read the scene alone; do not look at its texture files\n"
    "  --ppm OUT      write the image's pixels as PPM (PGM when grey), top row first\n"
    "  --config FILE  read FILE as the program reads data/init.txt\n"
    "  --json         the same report as one JSON document\n"
    "  -h, --help     print this text and end\n"
    "  --version      print the version and end\n"
    "Exit status 0 when the program could use the file, 1 when not, 2 on a bad command line.\n";

// Compares without regard to ASCII case, but folds only s, so suffix must be given in lower case:
// "ROOM.PNG" ends with ".png".
bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // Without this test s.size() - n would wrap around for a name shorter than the suffix.
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

int usageError(const std::string& why) { return cli::usageError("lumivar-inspect", why, kUsage); }

}  // namespace

int main(int argc, char** argv) {
    InspectOptions options;
    std::vector<std::string> files;
    std::string config;
    CLI::App app;
    cli::prepare(app);
    // One line per option. --dump: the first name of --ppm, still understood.
    app.add_flag("--no-textures", options.noTextures);
    app.add_flag("--json", options.json);
    app.add_option("--ppm,--dump", options.dumpPath);
    app.add_option("--config", config);
    // Collected as a list so that a second file reaches the "one file at a time" answer below.
    app.add_option("file", files);

    const cli::Parsed parsed = cli::parseOptions(app, argc, argv);
    int status = 0;
    if (cli::answered(parsed, "lumivar-inspect", kUsage, status)) return status;
    const bool kindGiven = app.count("--config") > 0;
    if (kindGiven) {
        if (!files.empty()) return usageError("one file at a time");
        options.kind = InspectOptions::Kind::Config;
        options.path = config;
    } else if (files.size() > 1) {
        return usageError("one file at a time");
    } else if (!files.empty()) {
        options.path = files.front();
    }
    if (options.path.empty()) return usageError("no file given");

    // A file given to --config is read as settings whatever its name ends with.
    if (!kindGiven) {
        // Images by their name, as the texture readers choose; anything else
        // is a scene, whose content picks the reader (or says why none does).
        if (endsWith(options.path, ".bmp") || endsWith(options.path, ".tga") || endsWith(options.path, ".jpg") ||
            endsWith(options.path, ".jpeg") || endsWith(options.path, ".png")) {
            options.kind = InspectOptions::Kind::Image;
        } else {
            options.kind = InspectOptions::Kind::Scene;
        }
    }
    // Tested once the kind is settled, since the name may have decided it.
    if (!options.dumpPath.empty() && options.kind != InspectOptions::Kind::Image)
        return usageError("--ppm is for images");

    switch (options.kind) {
        case InspectOptions::Kind::Scene: return inspectScene(options, stdout);
        case InspectOptions::Kind::Image: return inspectImage(options, stdout);
        case InspectOptions::Kind::Config: return inspectConfig(options, stdout);
    }
    // Reached only by a kind that has no case above.
    return 1;
}
