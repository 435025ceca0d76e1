#include "app/data_folder.h"

#include <sys/stat.h>

#include <filesystem>

// Set by the build for this file alone: the data folder relative to the
// executable's folder once installed, and the source and build trees.
#ifndef LUMIVAR_INSTALLED_DATA
#define LUMIVAR_INSTALLED_DATA "../share/lumivar"
#endif
#ifndef LUMIVAR_SOURCE_DATA
#define LUMIVAR_SOURCE_DATA ""
#endif
#ifndef LUMIVAR_BUILD_TREE
#define LUMIVAR_BUILD_TREE ""
#endif

namespace {

const char kWorkingData[] = "data";

// Whole path components only: /src/build-x is not inside /src/build.
bool isInside(const std::string& inner, const std::string& outer) {
    if (outer.empty()) return false;
    const std::string withSlash = outer.back() == '/' ? outer : outer + "/";
    return (inner + "/").compare(0, withSlash.size(), withSlash) == 0;
}

}  // namespace

std::vector<std::string> dataFolderCandidates(const std::string& executableFolder) {
    std::vector<std::string> candidates{kWorkingData};
    if (executableFolder.empty()) return candidates;
    const std::filesystem::path folder = std::filesystem::path(executableFolder).lexically_normal();
    candidates.push_back((folder / LUMIVAR_INSTALLED_DATA).lexically_normal().string());
    if (*LUMIVAR_SOURCE_DATA && isInside(folder.string(), LUMIVAR_BUILD_TREE))
        candidates.push_back(LUMIVAR_SOURCE_DATA);
    return candidates;
}

std::string findDataFolder(const std::vector<std::string>& candidates) {
    for (const std::string& folder : candidates) {
        struct stat info;
        if (::stat((folder + "/font.bmp").c_str(), &info) == 0 && S_ISREG(info.st_mode)) return folder;
    }
    return std::string();
}

std::string joinFolders(const std::vector<std::string>& candidates) {
    std::string text;
    for (const std::string& folder : candidates) {
        if (!text.empty()) text += ", ";
        text += folder;
    }
    return text;
}
