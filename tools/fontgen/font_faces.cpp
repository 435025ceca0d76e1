// Where Debian keeps its fonts: the generator looks for the DejaVu faces in
// the standard folders only, so a run never depends on one machine's layout.
#include <sys/stat.h>

#include "fontgen.h"

namespace fontgen {

namespace {
const char* const kFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu/",  // fonts-dejavu-core, -extra
    "/usr/share/fonts/TTF/",
    "/usr/share/fonts/dejavu/",
};

bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
}  // namespace

std::string findFontFile(const std::string& fileName) {
    for (const char* folder : kFontFolders) {
        std::string path = std::string(folder) + fileName;
        if (isFile(path)) return path;
    }
    return std::string();
}

}  // namespace fontgen
