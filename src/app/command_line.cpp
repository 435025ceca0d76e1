#include "app/command_line.h"

#include <cstring>

namespace {

const char kSynopsis[] =
    "Usage: lumivar [--watch] [--up z] [SCENE]\n"
    "       lumivar --timedemo\n"
    "       lumivar --help\n";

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
    bool upGiven = false;
    bool optionsOver = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool option = !optionsOver && argument[0] == '-' && argument[1] != '\0';
        if (!option) {
            if (!line.scene.empty()) {
                line.action = CommandLine::Action::Misused;
                line.problem = "more than one scene given";
                return line;
            }
            line.scene = argument;
            continue;
        }
        if (std::strcmp(argument, "--") == 0) {
            optionsOver = true;
        } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (std::strcmp(argument, "--watch") == 0) {
            line.watch = true;
        } else if (std::strcmp(argument, "--up") == 0 || std::strncmp(argument, "--up=", 5) == 0) {
            const char* axis = argument[4] == '=' ? argument + 5 : i + 1 < argc ? argv[++i] : "";
            if (std::strcmp(axis, "z") != 0 && std::strcmp(axis, "y") != 0) {
                line.action = CommandLine::Action::Misused;
                line.problem = std::string("--up takes y or z, not '") + axis + "'";
                return line;
            }
            line.zUp = axis[0] == 'z';
            upGiven = true;
        } else if (std::strcmp(argument, "--timedemo") == 0) {
            timedemo = true;
        } else {
            line.action = CommandLine::Action::Misused;
            line.problem = std::string("unknown option ") + argument;
            return line;
        }
    }
    if (timedemo) {
        // The walk's recorded path belongs to the shipped room alone.
        if (line.watch || upGiven || !line.scene.empty()) {
            line.action = CommandLine::Action::Misused;
            line.problem = "--timedemo takes no scene and no other option";
            return line;
        }
        line.action = CommandLine::Action::Timedemo;
    }
    return line;
}

void printUsage(FILE* out) {
    std::fputs(kSynopsis, out);
    std::fputs(kDescription, out);
}

void printShortUsage(FILE* out) {
    std::fputs(kSynopsis, out);
    std::fputs("Try 'lumivar --help' for more.\n", out);
}
