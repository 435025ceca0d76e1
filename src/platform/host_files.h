// The host's files as the program needs them beyond reading: where the
// executable is, and watching files for changes (host_files.cpp, on SDL's
// base path and Linux's inotify).
#pragma once

#include <string>
#include <vector>

namespace platform {

// The folder of the running executable, ending in '/'; empty when unknown.
std::string executableFolder();

// Watches a set of files for being written, replaced, created or removed.
// The folders that hold them are watched, not the files: editors and
// exporters often save by writing a new file and renaming it over the old
// one, which a watch on the old file would never see. Never blocks.
class FileWatch {
public:
    FileWatch();
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Replaces the watched set. False when the host offers no watching or
    // none of the folders could be watched.
    bool watch(const std::vector<std::string>& files);
    // True when one of the files changed since the last call (everything
    // the host reported so far is read).
    bool changed();

private:
    struct Folder {
        int descriptor;
        std::string path;
    };
    int fd_ = -1;
    std::vector<Folder> folders_;
    std::vector<std::pair<std::string, std::string>> files_;  // folder, name
};

}  // namespace platform
