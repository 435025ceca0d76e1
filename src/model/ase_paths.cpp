// Files the scene reader opens, and what makes a texture path unusable.
#include "model/ase_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "model/model.h"

namespace {

// O_NONBLOCK: opening a FIFO must not wait for a writer; it changes nothing
// for a regular file.
int openRegular(const char* path, struct stat& info) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

FILE* openRegularFile(const char* path, long& size) {
    struct stat info;
    const int fd = openRegular(path, info);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    size = static_cast<long>(info.st_size);
    return file;
}

std::string resolveTexturePath(const char* bitmap, const std::string& directory) {
    // A relative name is relative to the scene's folder, never to wherever
    // the program was started: a file that happens to lie in the working
    // directory must not stand in for the scene's own texture.
    const std::string asGiven = bitmap[0] == '/' ? std::string(bitmap) : directory + bitmap;
    struct stat info;
    const int fd = openRegular(asGiven.c_str(), info);
    if (fd >= 0) {
        ::close(fd);
        return asGiven;
    }
    const char* backslash = std::strrchr(bitmap, '\\');
    const char* base = (backslash && backslash[1]) ? backslash + 1 : bitmap;
    return directory + base;
}

const char* texturePathProblem(const char* path) {
    if (std::strlen(path) > static_cast<size_t>(kMaxTexturePath)) return "path longer than 255 characters";
    struct stat info;
    if (::stat(path, &info) != 0) return "no such file";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    return nullptr;
}
