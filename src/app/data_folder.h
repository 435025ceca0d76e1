// Where the program's data folder (init.txt, font.bmp, the shipped room) is.
//
// Looked for, in this order: data/ in the working directory; the installed
// data folder, found from the executable's own folder (the install's
// relative layout is fixed when the build is configured, so a prefix that
// was moved elsewhere still works); data/ of the source tree, for an
// executable that still lives in its build tree. Pure: file tests only.
#pragma once

#include <string>
#include <vector>

// The candidate folders in search order, for an executable in
// `executableFolder` (empty when it is not known: then only data/).
std::vector<std::string> dataFolderCandidates(const std::string& executableFolder);

// The first candidate holding font.bmp as a regular file (every start needs
// the font; a folder that merely happens to be called data/ is not ours).
// Empty when none does.
std::string findDataFolder(const std::vector<std::string>& candidates);

// "a, b, c": the candidates for the line that says none was found.
std::string joinFolders(const std::vector<std::string>& candidates);
