// lumivar-fontgen [--size 256|512] [--regular FILE] [--bold FILE] OUTPUT.bmp
//   (tuning: --pixel-size N --pixel-width N --baseline N)
//
// Renders the font image: DejaVu Sans Mono upright for glyph set 0, DejaVu
// Sans Mono Bold for set 1, and the menu frame pieces.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fontgen.h"

namespace {

constexpr const char* kRegularFace = "DejaVuSansMono.ttf";
constexpr const char* kBoldFace = "DejaVuSansMono-Bold.ttf";
// 512: two texels per unit, so text stays sharp in windows larger than
// 800 x 600 (the mipmaps serve smaller ones).
constexpr int kDefaultSize = 512;

struct Options {
    int size = kDefaultSize;
    std::string regular;
    std::string bold;
    std::string output;
    int pixelSize = 0;  // 0: the size's default
    int pixelWidth = 0;
    int baseline = 0;
};

// Face size and baseline per image size, the largest that fit every glyph
// of both faces in its cell unmoved: caps about 10 of the 16 units, and the
// em widened by a ninth so that the face's advance fills more of the 11-unit
// pen advance (the cells are wider than a monospace face's own proportion),
// still with room between glyphs.
fontgen::GlyphStyle defaultStyle(int size) {
    if (size == 512) return {27, 30, 24};
    return {14, 15, 12};
}

void usage() {
    std::fprintf(stderr, "usage: lumivar-fontgen [--size 256|512] [--regular FILE] [--bold FILE] OUTPUT.bmp\n");
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--size" && hasValue) {
            o.size = std::atoi(argv[++i]);
        } else if (arg == "--regular" && hasValue) {
            o.regular = argv[++i];
        } else if (arg == "--bold" && hasValue) {
            o.bold = argv[++i];
        } else if (arg == "--pixel-size" && hasValue) {
            o.pixelSize = std::atoi(argv[++i]);
        } else if (arg == "--pixel-width" && hasValue) {
            o.pixelWidth = std::atoi(argv[++i]);
        } else if (arg == "--baseline" && hasValue) {
            o.baseline = std::atoi(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && o.output.empty()) {
            o.output = arg;
        } else {
            return false;
        }
    }
    return !o.output.empty() && (o.size == 256 || o.size == 512);
}

bool findFace(std::string& path, const char* fileName) {
    if (!path.empty()) return true;
    path = fontgen::findFontFile(fileName);
    if (path.empty()) {
        std::fprintf(stderr, "lumivar-fontgen: %s not found (apt-get install fonts-dejavu-core), or give it with an option\n",
                     fileName);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    if (!findFace(options.regular, kRegularFace) || !findFace(options.bold, kBoldFace)) return 1;

    fontgen::GlyphStyle style = defaultStyle(options.size);
    if (options.pixelSize > 0) style.pixelSize = options.pixelSize;
    if (options.pixelWidth > 0) style.pixelWidth = options.pixelWidth;
    if (options.baseline > 0) style.baseline = options.baseline;

    fontgen::Sheet sheet(options.size);
    std::string error;
    fontgen::FitReport report;
    if (!fontgen::renderHalf(sheet, options.regular, 0, style, report, error) ||
        !fontgen::renderHalf(sheet, options.bold, 1, style, report, error)) {
        std::fprintf(stderr, "lumivar-fontgen: %s\n", error.c_str());
        return 1;
    }
    fontgen::drawFramePieces(sheet);
    if (!fontgen::writeBmp(sheet, options.output, error)) {
        std::fprintf(stderr, "lumivar-fontgen: %s\n", error.c_str());
        return 1;
    }
    if (!report.moved.empty()) std::fprintf(stderr, "lumivar-fontgen: moved into their cells: %s\n", report.moved.c_str());
    if (!report.cut.empty()) std::fprintf(stderr, "lumivar-fontgen: cut to their cells: %s\n", report.cut.c_str());
    std::printf("%s: %d x %d, faces %s and %s\n", options.output.c_str(), options.size, options.size,
                options.regular.c_str(), options.bold.c_str());
    return 0;
}
