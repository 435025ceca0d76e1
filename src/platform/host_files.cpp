#include "platform/host_files.h"

#include <SDL.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace platform {

std::string executableFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return std::string();
    std::string folder = base;
    SDL_free(base);
    return folder;
}

namespace {

// A save is a close after writing, a rename onto the name or away from it,
// or a removal; attribute changes and reads are not. A new file is seen when
// its writer closes it: at its creation it may still be empty.
constexpr uint32_t kChanges = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;

std::pair<std::string, std::string> split(const std::string& file) {
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) return {".", file};
    return {slash == 0 ? "/" : file.substr(0, slash), file.substr(slash + 1)};
}

}  // namespace

FileWatch::FileWatch() { fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }

FileWatch::~FileWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileWatch::watch(const std::vector<std::string>& files) {
    if (fd_ < 0) return false;
    for (const Folder& folder : folders_) inotify_rm_watch(fd_, folder.descriptor);
    folders_.clear();
    files_.clear();
    for (const std::string& file : files) {
        auto place = split(file);
        bool known = false;
        for (const Folder& folder : folders_) known = known || folder.path == place.first;
        if (!known) {
            const int descriptor = inotify_add_watch(fd_, place.first.c_str(), kChanges);
            if (descriptor >= 0) folders_.push_back({descriptor, place.first});
        }
        files_.push_back(std::move(place));
    }
    changed();  // what happened before this set was chosen is not news
    return !folders_.empty();
}

bool FileWatch::changed() {
    if (fd_ < 0) return false;
    bool any = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length <= 0) break;
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.len == 0) continue;
            for (const Folder& folder : folders_) {
                if (folder.descriptor != event.wd) continue;
                for (const auto& file : files_) any = any || (file.first == folder.path && file.second == name);
            }
        }
    }
    return any;
}

}  // namespace platform
