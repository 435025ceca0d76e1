// The ASCII export through the layer: the program's own reader, unchanged,
// for the Model; beside it a pass of the layer's own over the text for the
// light and camera objects, which that reader passes over.
//
// The pass finds blocks as the baker always has: a line opens a block when it
// holds '{', closes one when it holds '}'; light and camera objects count at
// the top level and directly inside a group at the top level. A file that
// names neither keyword anywhere is not walked at all, so scenes without
// lights cost one search of their bytes.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/model.h"
#include "scenefile/ase_nodes_local.h"
#include "scenefile/scenefile_local.h"

namespace scenefile {

namespace {

// The file's bytes, mapped read-only for the one pass.
class MappedFile {
public:
    explicit MappedFile(const char* path) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = static_cast<const char*>(p);
                size_ = static_cast<size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const char* data() const { return data_; }
    size_t size() const { return size_; }

private:
    const char* data_ = nullptr;
    size_t size_ = 0;
};

bool mentions(const char* data, size_t size, const char* word) {
    return ::memmem(data, size, word, std::strlen(word)) != nullptr;
}

// The lines of the file, one after another, without their line ends (a
// '\r' before the '\n' is dropped, as the baker reads them).
class Lines {
public:
    Lines(const char* data, size_t size) : p_(data), end_(data + size) {}

    // False at the end of the file.
    bool next(std::string& line, bool keep) {
        if (p_ >= end_) return false;
        const char* nl = static_cast<const char*>(std::memchr(p_, '\n', static_cast<size_t>(end_ - p_)));
        const char* stop = nl ? nl : end_;
        size_t n = static_cast<size_t>(stop - p_);
        if (n > 0 && p_[n - 1] == '\r') --n;
        opens_ = std::memchr(p_, '{', n) != nullptr;
        closes_ = std::memchr(p_, '}', n) != nullptr;
        if (keep)
            line.assign(p_, n);
        else
            line.clear();
        ++number_;
        p_ = nl ? nl + 1 : end_;
        return true;
    }
    bool opens() const { return opens_; }
    bool closes() const { return closes_; }
    int number() const { return number_; }

private:
    const char* p_;
    const char* end_;
    bool opens_ = false, closes_ = false;
    int number_ = 0;
};

class Walk {
public:
    Walk(const char* path, Lines& lines, SceneInfo& info) : path_(path), lines_(lines), info_(info) {}

    void run() {
        std::string line;
        while (lines_.next(line, true)) {
            const int at = lines_.number();
            const bool opens = lines_.opens();
            bool ok = true;
            if (startsWith(line, "*LIGHTOBJECT") || startsWith(line, "*CAMERAOBJECT")) {
                ok = node(line, at, opens);
            } else if (startsWith(line, "*GROUP")) {
                ok = group(at, opens);
            } else if (opens) {
                ok = skip(at);
            }
            if (!ok) return;
        }
    }

private:
    // Lines up to the one that closes the block opened on line `at`; false
    // (with a warning) when the file ends first. `into` receives them when given.
    bool block(int at, std::vector<std::string>* into) {
        long depth = 0;
        std::string line;
        while (lines_.next(line, into != nullptr)) {
            if (lines_.opens()) {
                ++depth;
            } else if (lines_.closes()) {
                if (depth == 0) return true;
                --depth;
            }
            if (into) into->push_back(line);
        }
        info_.warnings.push_back(std::string(path_) + ", line " + std::to_string(at) +
                                 ": the block opened here never closes; lights and cameras after it are not read");
        return false;
    }
    bool skip(int at) { return block(at, nullptr); }

    bool node(const std::string& first, int at, bool opens) {
        std::vector<std::string> body;
        if (opens && !block(at, &body)) return false;
        const NodeText text{body, at};
        if (startsWith(first, "*LIGHTOBJECT"))
            info_.lights.push_back(readLightNode(text, path_, info_.warnings));
        else
            info_.cameras.push_back(readCameraNode(text, path_, info_.warnings));
        return true;
    }

    // A group's direct children; a group inside it is passed over whole.
    bool group(int at, bool opens) {
        if (!opens) return true;
        std::string line;
        while (lines_.next(line, true)) {
            const int child = lines_.number();
            const bool isNode = startsWith(line, "*LIGHTOBJECT ") || startsWith(line, "*CAMERAOBJECT ");
            if (lines_.opens()) {
                if (!(isNode ? node(line, child, true) : skip(child))) return false;
                continue;
            }
            if (lines_.closes()) return true;
            if (isNode) node(line, child, false);
        }
        info_.warnings.push_back(std::string(path_) + ", line " + std::to_string(at) +
                                 ": the block opened here never closes; lights and cameras after it are not read");
        return false;
    }

    const char* path_;
    Lines& lines_;
    SceneInfo& info_;
};

}  // namespace

bool startsWith(const std::string& line, const char* keyword) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return line.compare(i, std::strlen(keyword), keyword) == 0;
}

void readAseNodes(const char* path, SceneInfo& info) {
    const MappedFile file(path);
    if (!file.data()) return;
    if (!mentions(file.data(), file.size(), "*LIGHTOBJECT") && !mentions(file.data(), file.size(), "*CAMERAOBJECT"))
        return;
    Lines lines(file.data(), file.size());
    Walk(path, lines, info).run();
}

int readAseScene(const char* path, const ReadOptions& options, Model& model, SceneInfo& info) {
    info.format = Format::Ase;
    info.swapAxes = 1;
    info.scale = kAseScale;
    if (!model.readFile(path, options.loadLightmaps)) return 0;
    for (const char* name : model.textureNames) info.files.emplace_back(name);
    try {
        readAseNodes(path, info);
    } catch (const std::bad_alloc&) {
        info.warnings.push_back(std::string(path) + ": out of memory for the lights and cameras");
    }
    return 1;
}

}  // namespace scenefile
