// Files the scene reader opens: the scene itself and the texture paths its
// materials name. Private to src/model.
#pragma once

#include <cstdio>
#include <string>

// Opens a regular file for reading without blocking on a FIFO or device;
// null for anything else. Gives the file's size in bytes.
FILE* openRegularFile(const char* path, long& size);

// The texture path for a bitmap name: the name itself (a relative one taken
// in the scene's directory) when it names a regular file that opens; otherwise the scene's directory followed by the part of the
// name after its last backslash (the whole name when there is none, or when
// nothing follows it). Never cut: a path too long is refused when loaded.
std::string resolveTexturePath(const char* bitmap, const std::string& directory);
