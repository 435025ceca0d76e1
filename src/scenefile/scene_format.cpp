// Which reader a file goes to: its first bytes decide; the extension only
// where the content could be either (an empty or odd text file).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "scenefile/scene_file.h"
#include "scenefile/scenefile_local.h"

namespace scenefile {

namespace {

std::string lowerExtension(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(slash ? slash : path, '.');
    std::string e;
    if (!dot) return e;
    for (const char* p = dot + 1; *p; ++p) e += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return e;
}

// A text line's first word, after blanks (and a UTF-8 byte-order mark).
std::string firstWords(const char* head, size_t n, int words) {
    size_t i = 0;
    if (n >= 3 && std::memcmp(head, "\xEF\xBB\xBF", 3) == 0) i = 3;
    std::string out;
    while (i < n && words > 0) {
        while (i < n && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
        if (i < n && head[i] == '#') {  // OBJ comment lines
            while (i < n && head[i] != '\n') ++i;
            continue;
        }
        size_t start = i;
        while (i < n && !std::isspace(static_cast<unsigned char>(head[i]))) ++i;
        if (i > start) {
            if (!out.empty()) out += ' ';
            out.append(head + start, i - start);
            --words;
        }
    }
    return out;
}

bool objKeyword(const std::string& w) {
    static const char* const words[] = {"v", "vt", "vn", "vp", "f", "o", "g", "s", "usemtl", "mtllib", "l", "p"};
    for (const char* k : words)
        if (w == k) return true;
    return false;
}

}  // namespace

const char* formatsRead() {
    return assimpAvailable() ? "glTF 2.0 (.gltf, .glb), OBJ (.obj), the ASCII scene export (.ase) and, through assimp, "
                               "FBX, COLLADA, 3DS, PLY, Blender and others"
                             : "glTF 2.0 (.gltf, .glb), OBJ (.obj) and the ASCII scene export (.ase)";
}

Format detectFormat(const char* path, std::string& error) {
    error.clear();
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A file that cannot be opened is the ASCII reader's to report: its
    // message names the file as the program always has.
    if (fd < 0) return Format::Unknown;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Format::Unknown;
    }
    char head[4096];
    ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got < 0) got = 0;
    const size_t n = static_cast<size_t>(got);
    const std::string ext = lowerExtension(path);

    if (n >= 4 && std::memcmp(head, "glTF", 4) == 0) return Format::Glb;
    const std::string words = firstWords(head, n, 1);
    if (!words.empty() && words[0] == '*') return Format::Ase;
    if (!words.empty() && words[0] == '{') {
        if (ext == "gltf" || std::string(head, n).find("\"asset\"") != std::string::npos) return Format::Gltf;
    }
    if (objKeyword(words) || (words.empty() && ext == "obj")) return Format::Obj;
    if (ext == "ase") return Format::Ase;
    if (ext == "gltf") return Format::Gltf;
    if (ext == "glb") return Format::Glb;
    if (ext == "obj") return Format::Obj;
    // assimp guesses by the name as much as by the content: only names it
    // knows go to it, so that any other file gets the line below.
    if (assimpAvailable() && assimpReadsExtension(ext)) return Format::Assimp;
    error = std::string("no reader takes this file; the formats read are ") + formatsRead();
    return Format::Unknown;
}

}  // namespace scenefile
