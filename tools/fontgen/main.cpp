// lumivar-fontgen [--size 256|512] [--regular FILE] [--bold FILE] OUTPUT.bmp
//   (tuning: --pixel-size N --pixel-width N --baseline N)
//
// Renders the font image: DejaVu Sans Mono upright for glyph set 0, DejaVu
// Sans Mono Bold for set 1, and the menu frame pieces.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/option_parser.h"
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

const char kUsage[] =
    "Usage: lumivar-fontgen [--size 256|512] [--regular FILE] [--bold FILE] OUTPUT.bmp\n"
    "   or: lumivar-fontgen --help | --version\n"
    "\n"
    "Renders the font image (data/font.bmp): DejaVu Sans Mono upright for glyph\n"
    "set 0, DejaVu Sans Mono Bold for set 1, and the menu frame pieces.\n"
    "\n"
    "Options:\n"
    "  --size N         the image's side, 256 or 512 (default 512)\n"
    "  --regular FILE   the upright face (default: Debian's DejaVu Sans Mono)\n"
    "  --bold FILE      the bold face (default: Debian's DejaVu Sans Mono Bold)\n"
    "  --pixel-size N, --pixel-width N, --baseline N\n"
    "                   tuning of the glyphs' size and place in their cells\n"
    "  -h, --help       print this text and end\n"
    "  --version        print the version and end\n";

int usage(const std::string& problem) { return cli::usageError("lumivar-fontgen", problem, kUsage); }

// 0 to go on; otherwise the exit status (help, version, a misused line).
int parse(int argc, char** argv, Options& o) {
    std::vector<std::string> outputs;
    std::string size, pixelSize, pixelWidth, baseline;
    CLI::App app;
    cli::prepare(app);
    // One line per option.
    app.add_option("--size", size);
    app.add_option("--regular", o.regular);
    app.add_option("--bold", o.bold);
    app.add_option("--pixel-size", pixelSize);
    app.add_option("--pixel-width", pixelWidth);
    app.add_option("--baseline", baseline);
    app.add_option("output", outputs);
    const cli::Parsed parsed = cli::parseOptions(app, argc, argv);
    int status = 0;
    if (cli::answered(parsed, "lumivar-fontgen", kUsage, status)) return status == 0 ? -1 : status;
    if (app.count("--size")) o.size = std::atoi(size.c_str());
    if (app.count("--pixel-size")) o.pixelSize = std::atoi(pixelSize.c_str());
    if (app.count("--pixel-width")) o.pixelWidth = std::atoi(pixelWidth.c_str());
    if (app.count("--baseline")) o.baseline = std::atoi(baseline.c_str());
    if (outputs.size() != 1) return usage(outputs.empty() ? "no OUTPUT.bmp given" : "one OUTPUT.bmp at a time");
    o.output = outputs.front();
    if (o.size != 256 && o.size != 512) return usage("--size is 256 or 512");
    return 0;
}

bool findFace(std::string& path, const char* fileName) {
    if (!path.empty()) return true;
    path = fontgen::findFontFile(fileName);
    if (path.empty()) {
        std::fprintf(stderr,
                     "lumivar-fontgen: %s not found (apt-get install fonts-dejavu-core), or give it with an option\n",
                     fileName);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = parse(argc, argv, options)) return status < 0 ? 0 : status;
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
    if (!report.moved.empty())
        std::fprintf(stderr, "lumivar-fontgen: moved into their cells: %s\n", report.moved.c_str());
    if (!report.cut.empty()) std::fprintf(stderr, "lumivar-fontgen: cut to their cells: %s\n", report.cut.c_str());
    std::printf("%s: %d x %d, faces %s and %s\n", options.output.c_str(), options.size, options.size,
                options.regular.c_str(), options.bold.c_str());
    return 0;
}
