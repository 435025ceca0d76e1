// lumivar-inspect: checks the files the program reads, before it runs.
//
//   lumivar-inspect [--json] [--no-textures] SCENE       the scene as the program loads it (any format
//                                                        the scene layer reads)
//   lumivar-inspect [--json] [--ppm OUT] IMAGE           an image as the texture readers see it
//   lumivar-inspect [--json] --config FILE               the settings the program would take from it
//
// Everything is written to standard output, as lines or (--json) as one JSON
// document; the exit status is 0 when the file would serve the program and 1
// otherwise. Warnings, for what loads but will look wrong, leave it 0.
#pragma once

#include <cstdio>
#include <string>

struct InspectOptions {
    enum class Kind { Scene, Image, Config } kind = Kind::Scene;
    std::string path;
    bool noTextures = false;
    bool json = false;
    std::string dumpPath;  // images: where to write the pixels, empty for none
};

// Each returns the process exit status.
int inspectScene(const InspectOptions& options, std::FILE* out);
int inspectImage(const InspectOptions& options, std::FILE* out);
int inspectConfig(const InspectOptions& options, std::FILE* out);  // inspect_config.cpp

// An OpenGL context to load textures into (gl_session.cpp); false with a
// reason when none can be made.
bool startGlSession(std::string& reason);
void stopGlSession();
