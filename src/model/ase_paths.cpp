// Files the scene reader opens, and what makes a texture path unusable.
#include "model/ase_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <utility>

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

namespace {

bool isRegularFile(const std::string& path) {
    struct stat info;
    const int fd = openRegular(path.c_str(), info);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

TextureLookup findTextureFile(const char* named, const std::string& directory) {
    // A relative name is relative to the scene's folder, never to wherever
    // the program was started: a file that happens to lie in the working
    // directory must not stand in for the scene's own texture.
    const std::string asNamed = named[0] == '/' ? std::string(named) : directory + named;
    if (isRegularFile(asNamed)) return {asNamed, TextureFound::AsNamed};

    const char* backslash = std::strrchr(named, '\\');
    const std::string afterBackslash = directory + ((backslash && backslash[1]) ? backslash + 1 : named);
    if (isRegularFile(afterBackslash)) return {afterBackslash, TextureFound::AfterBackslash};

    const char* own = named;
    for (const char* p = named; *p; ++p)
        if (*p == '/' || *p == '\\') own = p + 1;
    if (*own && std::strcmp(own, ".") != 0 && std::strcmp(own, "..") != 0) {
        const std::string beside = directory + own;
        if (beside != afterBackslash && isRegularFile(beside)) return {beside, TextureFound::ByOwnName};
    }
    return {afterBackslash, TextureFound::Nowhere};
}

std::string textureLookupNote(const char* named, const TextureLookup& lookup) {
    if (lookup.found != TextureFound::ByOwnName) return std::string();
    return "texture \"" + std::string(named) + "\" is not where the scene names it; using " + lookup.path +
           " beside the scene";
}

std::string resolveTexturePath(const char* bitmap, const std::string& directory) {
    TextureLookup lookup = findTextureFile(bitmap, directory);
    const std::string note = textureLookupNote(bitmap, lookup);
    if (!note.empty()) std::fprintf(stderr, "Note: %s\n", note.c_str());
    return std::move(lookup.path);
}

const char* texturePathProblem(const char* path) {
    if (std::strlen(path) > static_cast<size_t>(kMaxTexturePath)) return "path longer than 255 characters";
    struct stat info;
    if (::stat(path, &info) != 0) return "no such file";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    return nullptr;
}
