// lumivar-inspect: argument handling and the choice of inspection.
#include <cstdio>
#include <cstring>
#include <string>

#include "inspect.h"

namespace {

const char kUsage[] =
    "usage: lumivar-inspect [--json] [--no-textures] SCENE (.gltf, .glb, .obj, .ase, or what assimp reads)\n"
    "       lumivar-inspect [--json] [--ppm OUT.ppm] IMAGE.png|.jpg|.jpeg|.bmp|.tga\n"
    "       lumivar-inspect [--json] --config init.txt\n"
    "  --no-textures  read the scene alone; do not look at its texture files\n"
    "  --ppm OUT      write the image's pixels as PPM (PGM when grey), top row first\n"
    "  --json         the same report as one JSON document\n";

bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

int usageError(const char* why) {
    std::fprintf(stderr, "lumivar-inspect: %s\n%s", why, kUsage);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    InspectOptions options;
    bool kindGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-textures") {
            options.noTextures = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--ppm" || arg == "--dump" || arg == "--config") {
            // --dump: the option's first name, still understood.
            if (i + 1 >= argc) return usageError((arg + " needs a file name").c_str());
            if (arg != "--config") {
                options.dumpPath = argv[++i];
            } else {
                options.kind = InspectOptions::Kind::Config;
                options.path = argv[++i];
                kindGiven = true;
            }
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            return usageError(("unknown option " + arg).c_str());
        } else if (!options.path.empty()) {
            return usageError("one file at a time");
        } else {
            options.path = arg;
        }
    }
    if (options.path.empty()) return usageError("no file given");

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
    if (!options.dumpPath.empty() && options.kind != InspectOptions::Kind::Image)
        return usageError("--ppm is for images");

    switch (options.kind) {
        case InspectOptions::Kind::Scene: return inspectScene(options, stdout);
        case InspectOptions::Kind::Image: return inspectImage(options, stdout);
        case InspectOptions::Kind::Config: return inspectConfig(options, stdout);
    }
    return 1;
}
