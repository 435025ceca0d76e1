/*
 * Turns the environment and one settings file into a folder path that callers can append a file
 * name to. picturesFolder finds the settings file, hands its text to picturesDirFromUserDirs, and
 * accepts the result only if it is an existing folder. Every failure along the way becomes an
 * empty string, which leads on to the home folder.
 */
#include "scene/pictures_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool isFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Empty stays empty, so "no folder" never turns into the root "/".
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Unset and set-but-empty variables look the same to the callers.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string picturesDirFromUserDirs(const std::string& text, const std::string& home) {
    const std::string key = "XDG_PICTURES_DIR=";
    std::istringstream lines(text);
    std::string line, found;
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        size_t p = start + key.size();
        if (p >= line.size() || line[p] != '"') continue;
        // The shell's double quotes: a backslash keeps the next character.
        std::string value;
        bool closed = false;
        for (++p; p < line.size(); ++p) {
            // A backslash that ends the line has nothing to keep and is taken literally.
            if (line[p] == '\\' && p + 1 < line.size()) {
                value += line[++p];
            } else if (line[p] == '"') {
                closed = true;
                break;
            } else {
                value += line[p];
            }
        }
        if (!closed) continue;
        const std::string homeWord = "$HOME";
        // With home "/home/u", "$HOME/Pics" gives "/home/u/Pics"; "$HOMES/Pics" fails the slash
        // test and is skipped below.
        if (value.compare(0, homeWord.size(), homeWord) == 0 &&
            (value.size() == homeWord.size() || value[homeWord.size()] == '/')) {
            if (home.empty()) continue;
            value = home + value.substr(homeWord.size());
        } else if (value.empty() || value[0] != '/') {
            continue;  // neither form the file may hold
        }
        found = value;  // the last setting counts, as for the shell
    }
    return found;
}

std::string picturesFolder() {
    const std::string home = environment("HOME");
    std::string config = environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset.
    if (config.empty() || config[0] != '/') config = home.empty() ? std::string() : home + "/.config";
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        std::stringstream text;
        // An unreadable file leaves the text empty, so the search finds nothing and isFolder
        // refuses it.
        text << in.rdbuf();
        const std::string pictures = picturesDirFromUserDirs(text.str(), home);
        if (isFolder(pictures)) return withSlash(pictures);
    }
    return isFolder(home) ? withSlash(home) : std::string();
}
