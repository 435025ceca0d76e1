/*
 * Turns argv into one CommandLine and holds the usage texts. The parser fills local variables; its
 * help, version and misuse answers return first, and then further rules are checked in turn: the
 * number of scenes, the value of --up, and what may stand beside --timedemo. A broken rule sets
 * Misused with a problem text and returns at once, so only the first one is reported.
 */
#include "app/command_line.h"

#include <vector>

#include "base/option_parser.h"

namespace {

const char kSynopsis[] =
    "Usage: lumivar [--watch] [--up z] [SCENE]\n"
    "   or: lumivar --timedemo\n"
    "   or: lumivar --help | --version\n";

// Starts with an empty line because printUsage writes it straight after kSynopsis.
const char kDescription[] =
    "\n"
    "Walks through SCENE, a glTF 2.0 (.gltf, .glb), OBJ (.obj) or ASCII scene\n"
    "export (SCENE.ase) file, or one that assimp reads when the program was built\n"
    "with it; the file's content decides how it is read, and its textures are\n"
    "found beside it. Without SCENE, through the shipped room.\n"
    "init.txt and font.bmp come from the data folder: data/ in the working\n"
    "directory, else the installed one (for a program still in its build\n"
    "folder, the source tree's).\n"
    "\n"
    "Options:\n"
    "  --watch      reload the scene by itself when its file or one it reads\n"
    "               (.bin, .mtl, textures) changes on disk (as F5 does)\n"
    "  --up z       OBJ files from tools that write z up (the default is y, as\n"
    "               Blender's exporter writes them); kept for F5 and dropped files\n"
    "  --timedemo   walk a recorded path through the shipped room, print the\n"
    "               timing figures and end\n"
    "  -h, --help   print this text and end\n"
    "  --version    print the version and end\n"
    "\n"
    "While it runs: F5 reloads the scene and its textures, keeping the view and\n"
    "the menu settings; dropping a scene file on the window opens that scene.\n"
    "A reload that fails keeps the previous scene and says why. F2 shows the\n"
    "whole scene again from outside it.\n"
    "\n"
    "SCENE starts at its first camera, else outside it where all of it is\n"
    "seen; gravitation is off when nothing lies under that point. Textures it\n"
    "names that cannot be read are listed, and their surfaces drawn in their\n"
    "material's colour. A SCENE that cannot be opened ends with status 1.\n";

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool timedemo = false;
    std::vector<std::string> scenes;
    std::string up;
    CLI::App app;
    cli::prepare(app);
    // One line per option.
    app.add_flag("--watch", line.watch);
    app.add_option("--up", up);
    app.add_flag("--timedemo", timedemo);
    // Collected in a vector so that a second scene gets through the parser and is refused below
    // with a message of its own.
    app.add_option("scene", scenes);

    const cli::Parsed parsed = cli::parseOptions(app, argc, argv);
    if (!scenes.empty()) line.scene = scenes.front();
    switch (parsed.request) {
        // Help and version leave before the checks below, so a wrong --up value found there cannot
        // turn them into misuse.
        case cli::Parsed::Request::Help: line.action = CommandLine::Action::Help; return line;
        case cli::Parsed::Request::Version: line.action = CommandLine::Action::Version; return line;
        case cli::Parsed::Request::Misused:
            line.action = CommandLine::Action::Misused;
            line.problem = parsed.problem;
            return line;
        case cli::Parsed::Request::Run: break;
    }
    if (scenes.size() > 1) {
        line.action = CommandLine::Action::Misused;
        line.problem = "more than one scene given";
        return line;
    }
    // The option is counted because up alone cannot tell a missing --up from one with an empty
    // value: the first is fine, the second is refused.
    const bool upGiven = app.count("--up") > 0;
    if (upGiven && up != "z" && up != "y") {
        line.action = CommandLine::Action::Misused;
        line.problem = "--up takes y or z, not '" + up + "'";
        return line;
    }
    line.zUp = up == "z";
    // What counts is that an option was given, not what it changes: --timedemo --up y is refused
    // although y is the default.
    if (timedemo) {
        // The walk's recorded path belongs to the shipped room alone.
        if (line.watch || upGiven || !line.scene.empty()) {
            line.action = CommandLine::Action::Misused;
            line.problem = "--timedemo takes no scene and no other option";
            return line;
        }
        line.action = CommandLine::Action::Timedemo;
    }
    // Without --timedemo the action is still Run, the value a CommandLine starts with.
    return line;
}

void printUsage(FILE* out) {
    std::fputs(kSynopsis, out);
    std::fputs(kDescription, out);
}

// Shares kSynopsis with printUsage, so a change to the synopsis shows in both texts.
void printShortUsage(FILE* out) {
    std::fputs(kSynopsis, out);
    std::fputs("Try 'lumivar --help' for more.\n", out);
}
