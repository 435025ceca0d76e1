// Running lumivar-bake from tests: its exit status and standard error, and
// small helpers on the folders it writes.
#pragma once

#include <map>
#include <string>

#include "support/temp_dir.h"

namespace bakerun {

struct BakeRun {
    int status = -1;  // -1: ended by a signal
    std::string err;
};

// Runs `before` lumivar-bake ARGS (before: "cd X &&", "NAME=VALUE" ...);
// standard output is dropped, standard error kept.
BakeRun runBake(const TempDir& dir, const std::string& args, const std::string& before = "");

std::string fileBytes(const std::string& path);

// Every file of a folder (names relative to it) with its bytes.
std::map<std::string, std::string> folderFiles(const std::string& folder);

// Names of entries of `folder` that start with ".lumivar-bake", joined by spaces.
std::string leftovers(const std::string& folder);

// The box room's walls material with a diffuse map naming `bitmap`.
std::string boxRoomWithTexture(const std::string& bitmap, const std::string& after);

// A small BMP picture of one colour.
std::string bmpBytes(int width, int height, unsigned char r, unsigned char g, unsigned char b);

}  // namespace bakerun
