// The ASCII export through the layer: the program's own reader, unchanged,
// for the Model; after it a walk of the layer's own over the light and
// camera objects, which that reader passes over.
//
// The pass finds blocks as the baker always has: a line opens a block when it
// holds '{', closes one when it holds '}'; light and camera objects count at
// the top level and directly inside a group at the top level. The walk
// starts only at the top-level lines that the model's reader noted, so
// scenes without lights cost nothing more; where it must walk the whole
// file, one that names neither keyword anywhere is not walked at all, after
// one quick search of its bytes.
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "model/model.h"
#include "scenefile/ase_nodes_local.h"
#include "scenefile/scenefile_local.h"

namespace scenefile {

namespace {

// The scene file, open for the search: read with pread, never mapped, so
// that a file rewritten while it is read (an exporter saving as --watch
// reloads) cannot fault the process.
class SceneBytes {
public:
    explicit SceneBytes(const char* path) {
        fd_ = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0) size_ = static_cast<size_t>(st.st_size);
    }
    ~SceneBytes() {
        if (fd_ >= 0) ::close(fd_);
    }
    SceneBytes(const SceneBytes&) = delete;
    SceneBytes& operator=(const SceneBytes&) = delete;
    bool open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    size_t size() const { return size_; }

private:
    int fd_ = -1;
    size_t size_ = 0;
};

// Whether "*LIGHTOBJECT" or "*CAMERAOBJECT" occurs anywhere. Both hold a
// 'J', which the rest of an export almost never does, so one memchr pass
// finds every candidate; a large file is searched in pieces on several
// threads, as the model's reader reads it.
bool hasAt(const char* data, size_t size, size_t j, const char* word, size_t jAt) {
    const size_t n = std::strlen(word);
    return j >= jAt && j - jAt + n <= size && std::memcmp(data + j - jAt, word, n) == 0;
}

constexpr size_t kSearchChunk = 1u << 20;
constexpr size_t kKeywordReach = 16;  // bytes around a 'J' that the keywords span

// Bytes [begin, end) of the file, read a chunk at a time with a little of
// each neighbour, so that a keyword across a chunk's edge is seen.
bool mentionsIn(int fd, size_t begin, size_t end) {
    std::vector<char> buffer(kSearchChunk + 2 * kKeywordReach);
    for (size_t at = begin; at < end; at += kSearchChunk) {
        const size_t from = at >= kKeywordReach ? at - kKeywordReach : 0;
        const size_t lead = at - from;
        const ssize_t got =
            ::pread(fd, buffer.data(), std::min(buffer.size(), end - from + kKeywordReach), static_cast<off_t>(from));
        if (got <= static_cast<ssize_t>(lead)) return false;  // the file ended early
        const size_t n = static_cast<size_t>(got);
        const size_t stop = std::min(n, lead + std::min(kSearchChunk, end - at));
        const char* p = buffer.data() + lead;
        while ((p = static_cast<const char*>(std::memchr(p, 'J', static_cast<size_t>(buffer.data() + stop - p))))) {
            const size_t j = static_cast<size_t>(p - buffer.data());
            if (hasAt(buffer.data(), n, j, "*LIGHTOBJECT", 8) || hasAt(buffer.data(), n, j, "*CAMERAOBJECT", 9))
                return true;
            ++p;
        }
    }
    return false;
}

constexpr size_t kBytesPerSearchThread = 8u << 20;
constexpr unsigned kMaxSearchThreads = 8;

// The processors this process may run on, as the model's reader counts them.
unsigned usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return n > 0 ? static_cast<unsigned>(n) : 1u;
}

bool mentionsNodes(int fd, size_t size) {
    unsigned threads = std::min(kMaxSearchThreads, usableProcessors());
    threads = static_cast<unsigned>(std::min<size_t>(threads, size / kBytesPerSearchThread + 1));
    if (threads <= 1) return mentionsIn(fd, 0, size);
    std::atomic<bool> found{false}, starved{false};
    // A worker's exception would end the program: memory that runs out in
    // one is handed to the caller, whose read then fails as out of memory.
    auto search = [&](unsigned t) {
        try {
            if (mentionsIn(fd, size * t / threads, size * (t + 1) / threads)) found = true;
        } catch (const std::bad_alloc&) {
            starved = true;
        }
    };
    std::vector<std::thread> workers;
    try {
        workers.reserve(threads - 1);
        for (unsigned t = 1; t < threads; ++t) workers.emplace_back(search, t);
    } catch (const std::exception&) {
        // Fewer threads than asked: the pieces of those not started are searched here.
        for (unsigned t = static_cast<unsigned>(workers.size()) + 1; t < threads; ++t) search(t);
    }
    search(0);
    for (std::thread& w : workers) w.join();
    if (starved) throw std::bad_alloc();
    return found;
}

// The lines of the file, one after another, without their line ends (a
// '\r' before the '\n' is dropped, as the baker reads them).
class Lines {
public:
    explicit Lines(const char* path) : file_(std::fopen(path, "rb")) {}
    ~Lines() {
        std::free(buffer_);
        if (file_) std::fclose(file_);
    }
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;

    // False at the end of the file.
    bool next(std::string& line, bool keep) {
        if (!file_) return false;
        const ssize_t got = ::getline(&buffer_, &capacity_, file_);
        if (got < 0) return false;
        size_t n = static_cast<size_t>(got);
        if (n > 0 && buffer_[n - 1] == '\n') --n;
        if (n > 0 && buffer_[n - 1] == '\r') --n;
        opens_ = std::memchr(buffer_, '{', n) != nullptr;
        closes_ = std::memchr(buffer_, '}', n) != nullptr;
        if (keep)
            line.assign(buffer_, n);
        else
            line.clear();
        ++number_;
        return true;
    }
    // Continues with the line that starts at byte `offset`, numbered `number`.
    bool seek(long offset, long number) {
        if (!file_ || ::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
        number_ = static_cast<int>(number - 1);
        return true;
    }
    bool opens() const { return opens_; }
    bool closes() const { return closes_; }
    int number() const { return number_; }

private:
    std::FILE* file_;
    char* buffer_ = nullptr;
    size_t capacity_ = 0;
    bool opens_ = false, closes_ = false;
    int number_ = 0;
};

class Walk {
public:
    Walk(const char* path, Lines& lines, SceneInfo& info) : path_(path), lines_(lines), info_(info) {}

    void run() {
        std::string line;
        while (lines_.next(line, true))
            if (!topLevel(line)) return;
    }

    // The top-level lines that the model's reader noted, each with the block
    // it opens; every other top-level block holds nothing for this walk.
    void run(const std::vector<TopLevelLines::Line>& starts) {
        std::string line;
        for (const TopLevelLines::Line& start : starts)
            if (!lines_.seek(start.offset, start.number) || !lines_.next(line, true) || !topLevel(line)) return;
    }

private:
    // A top-level line just read, and the block it opens; false when the
    // file ends inside that block.
    bool topLevel(const std::string& line) {
        const int at = lines_.number();
        const bool opens = lines_.opens();
        if (startsWith(line, "*LIGHTOBJECT") || startsWith(line, "*CAMERAOBJECT")) return node(line, at, opens);
        if (startsWith(line, "*GROUP")) return group(at, opens);
        return !opens || skip(at);
    }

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
    const SceneBytes file(path);
    if (!file.open() || !mentionsNodes(file.fd(), file.size())) return;
    Lines lines(path);
    Walk(path, lines, info).run();
}

int readAseScene(const char* path, const ReadOptions& options, Model& model, SceneInfo& info) {
    info.format = Format::Ase;
    info.swapAxes = 1;
    info.scale = kAseScale;
    // The model's reader notes where the top-level lines that can hold
    // lights and cameras begin, as it passes them, and the walk starts at
    // each: the rest of the file is not read a second time. Where that
    // reader's top level may not be this walk's (a line with both braces, a
    // NUL, a line longer than it reads at once), the whole file is walked.
    enum { kLight, kCamera, kGroup };
    TopLevelLines wanted;
    wanted.keywords = {"*LIGHTOBJECT", "*CAMERAOBJECT", "*GROUP"};
    const int read = model.readFile(path, options.loadLightmaps, &wanted);
    if (!read) return 0;
    for (const char* name : model.textureNames) info.files.emplace_back(name);
    try {
        if (wanted.sameTopLevel) {
            // Groups are walked whole, so when they are all there is, the
            // quick search first tells whether any could hold an object.
            const bool groupsOnly = std::all_of(wanted.lines.begin(), wanted.lines.end(),
                                                [](const TopLevelLines::Line& l) { return l.keyword == kGroup; });
            if (wanted.lines.empty()) return 1;
            if (groupsOnly) {
                const SceneBytes file(path);
                if (!file.open() || !mentionsIn(file.fd(), 0, file.size())) return 1;
            }
            Lines lines(path);
            Walk(path, lines, info).run(wanted.lines);
            return 1;
        }
        const SceneBytes file(path);
        if (!file.open() || !mentionsIn(file.fd(), 0, file.size())) return 1;
        Lines lines(path);
        Walk(path, lines, info).run();
    } catch (const std::bad_alloc&) {
        info.warnings.push_back(std::string(path) + ": out of memory for the lights and cameras");
    }
    return 1;
}

}  // namespace scenefile
