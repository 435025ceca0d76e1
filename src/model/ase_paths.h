// Files the scene readers open: the scene itself and the texture paths its
// materials name. Used by src/model and the scene layer's readers.
#pragma once

#include <cstdio>
#include <string>

// Opens a regular file for reading without blocking on a FIFO or device;
// null for anything else. Gives the file's size in bytes.
FILE* openRegularFile(const char* path, long& size);

// How a texture that a scene file names was found (findTextureFile).
enum class TextureFound {
    AsNamed,         // where the name points: an absolute path as it is, a relative one in the scene's folder
    AfterBackslash,  // the scene's folder + the part after the last backslash (a Windows export's path)
    ByOwnName,       // the scene's folder + the file's own name, after the last '/' or '\'
    Nowhere,         // none of these is a regular file; `path` is the one messages name
};

struct TextureLookup {
    std::string path;  // the file to open
    TextureFound found = TextureFound::Nowhere;
};

// Where the texture `named` by a scene file in `directory` (empty, or ending
// in '/') is, tried in this order, each only when it is a regular file:
//   1. as named: an absolute name as it is, a relative one in `directory`
//      (never the working directory);
//   2. `directory` + the part of the name after its last backslash: the
//      ASCII export's rule for its Windows paths (C:\maps\wall.bmp), which
//      the shipped room relies on;
//   3. `directory` + the file's own name, the part after the last '/' or
//      '\': for paths into another machine's folders or a game folder
//      (models/mapobjects/wall.tga, /home/me/maps/wall.png). A name that is
//      "." or ".." is not tried, so this never leaves `directory`.
// Nowhere: `path` is step 2's (the whole name when it has no backslash, or
// when nothing follows it), as messages always named it. Never cut: a path
// too long is refused when loaded. Cost: up to three open() calls.
TextureLookup findTextureFile(const char* named, const std::string& directory);

// One line for standard error when the texture was found by its own name
// (ByOwnName): "texture "NAMED" is not where the scene names it; using PATH
// beside the scene". Empty for every other outcome: the first two are where
// the file says, and Nowhere is the loader's to report.
std::string textureLookupNote(const char* named, const TextureLookup& lookup);

// findTextureFile's path, for the ASCII export's reader, which has no list
// to keep the note in: a texture found by its own name is said on standard
// error at once (textureLookupNote), once per call.
std::string resolveTexturePath(const char* bitmap, const std::string& directory);
