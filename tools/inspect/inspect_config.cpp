// Configuration files: the settings the program would take from one, read
// by the program's own two readers.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/config.h"
#include "app/globals.h"
#include "inspect.h"

namespace {

// What each filter number means to the texture upload.
const char* const kFilterNames[] = {"nearest", "linear", "linear, nearest mipmap", "trilinear"};

}  // namespace

int inspectConfig(const InspectOptions& options, std::FILE* out) {
    const char* path = options.path.c_str();
    // The program treats a missing file as "defaults and ask"; a file that
    // is asked about by name and cannot be read is a failure here.
    struct stat info;
    if (::stat(path, &info) != 0) {
        std::fprintf(out, "failed: %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    if (!S_ISREG(info.st_mode)) {
        std::fprintf(out, "failed: %s: not a regular file\n", path);
        return 1;
    }
    std::FILE* probe = std::fopen(path, "rb");
    if (!probe) {
        std::fprintf(out, "failed: %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    std::fclose(probe);

    const int ask = readStartupConfigFile(path);
    int filter = 2;
    readTextureFilterFile(path, filter);
    std::fprintf(out, "width=%d\n", configWidth);
    std::fprintf(out, "height=%d\n", configHeight);
    std::fprintf(out, "colorbit=%d\n", configColorBits);
    std::fprintf(out, "fullscreen=%d (%s)\n", fullscreen, fullscreen ? "full-screen" : "windowed");
    std::fprintf(out, "language=%d (%s)\n", isEnglish ? 0 : 1, isEnglish ? "English" : "Slovak");
    std::fprintf(out, "question=%d (%s)\n", ask, ask ? "asked at start" : "not asked");
    std::fprintf(out, "filterForTexture=%d (%s)\n", filter, kFilterNames[filter]);
    return 0;
}
