// The reading half of Model loading: the ASCII scene export file, line by
// line, into materials, objects and texture names.
//
// The reader recognises a line by the keyword at its start and passes over
// every other line together with any block it opens. A scene that contradicts
// itself (indices outside their arrays, counts the file cannot hold, counts
// that change under their lists, non-finite positions) is refused with a
// message that says where, instead of being drawn from memory it does not own.
#include "model/ase_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "model/ase_paths.h"

namespace ase {

namespace {

// The top level has no trailing spaces in its keywords and no end of its own.
const Key kTopKeys[] = {key("*MATERIAL_LIST"), key("*GEOMOBJECT"), key("*GROUP")};
const Block kTopLevel = {"", kTopKeys, countOf(kTopKeys), true, false};

}  // namespace

char* Reader::nextLine() {
    char* line = lines_.next(facts_);
    if (!line) return nullptr;
    lineNumber_ = nextLineNumber_;
    // Lines come without their leading blanks, which no keyword, brace or
    // quote test looks at. A NUL inside the line ends it for every test but
    // the line count.
    if (facts_.endsLine) ++nextLineNumber_;
    return line;
}

void Reader::noteLine(const char* line, long offset) {
    for (size_t k = 0; k < keywords_->size(); ++k) {
        const std::string& keyword = (*keywords_)[k];
        if (std::strncmp(line, keyword.c_str(), keyword.size()) == 0) {
            noted_.push_back({offset, lineNumber_, static_cast<int>(k)});
            return;
        }
    }
}

void Reader::giveNotes(TopLevelLines& wanted) {
    // A block that only the end of the file closed is one whose end neither
    // count saw.
    wanted.sameTopLevel = sameTopLevel_ && lines_.allWhole() && lines_.braceDepth() == 0 && !endWarned_ &&
                          lines_.braceLinesAtDepth0() + adoptedBraceLinesAtDepth0_ == topLinesWithBraces_;
    wanted.lines = std::move(noted_);
}

int Reader::fail(long line, const char* format, ...) {
    if (failed_) return 0;  // the innermost reason is the one worth telling
    failed_ = true;
    if (speculative_) {
        unusable_ = true;
        return 0;
    }
    char reason[384];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    std::snprintf(model_.lastError, sizeof model_.lastError, "%s, line %ld: %s", path_, line, reason);
    showModelMessage(model_.lastError, "Error");
    return 0;
}

void Reader::warn(long line, const char* format, ...) {
    if (speculative_) return;
    char reason[384];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    char text[sizeof model_.lastError];
    std::snprintf(text, sizeof text, "%s, line %ld: %s", path_, line, reason);
    std::fprintf(stderr, "Warning: %s\n", text);
    model_.warnings.emplace_back(text);
}

int Reader::endOfFile(long opened, const Block& block) {
    if (!block.closedByEnd) return fail(opened, "end of file inside the %s block that opens here", block.name);
    // A piece read ahead leaves the warning to the reading in order.
    if (speculative_) {
        unusable_ = failed_ = true;
        return 0;
    }
    // The innermost block names the place; the blocks around it close with it.
    if (!endWarned_)
        warn(opened,
             "the file ends inside the %s block that opens here; everything in it is whole, so it is "
             "taken as closed at the end of the file",
             block.name);
    endWarned_ = true;
    return 1;
}

int Reader::match(const char*& line, const Block& block) {
    if (*line != '*') return -1;  // as every keyword begins
    for (int i = 0; i < block.keyCount; ++i)
        if (matchKeyword(line, block.keys[i])) return i;
    // Rare in files with spaces (an unknown keyword), so the cost stays off
    // the lines that match.
    for (int i = 0; i < block.keyCount; ++i) {
        if (matchesWithTab(line, block.keys[i].text)) {
            line += block.keys[i].length;
            return i;
        }
    }
    return -1;
}

// Passes over the block that the current line opens, nested blocks included. Counts
// depth instead of recursing, so deep nesting cannot exhaust the stack. A
// line that opens a nested block and also holds '}' closes its parent as
// soon as the nested block has been passed over.
int Reader::skipBlock() {
    if (!facts_.opens) return 1;
    const long opened = lineNumber_;
    long depth = 1;
    std::vector<long> closingOpeners;  // depths whose opening line also held '}'
    for (;;) {
        if (!nextLine()) return fail(opened, "end of file inside a block that opens here");
        if (facts_.opens) {
            ++depth;
            if (facts_.closes) closingOpeners.push_back(depth);
            continue;
        }
        bool closes = facts_.closes;
        while (closes) {
            const long ended = depth--;
            if (depth == 0) return 1;
            closes = !closingOpeners.empty() && closingOpeners.back() == ended;
            if (closes) closingOpeners.pop_back();
        }
    }
}

bool Reader::readCount(const char* text, long minLineBytes, int32_t limit, const char* keyword, int32_t& count) {
    int32_t n = 0;
    if (!readInt(text, n)) return fail(lineNumber_, "%s: the count does not fit a 32-bit integer", keyword);
    if (n < 0) return fail(lineNumber_, "%s: negative count %d", keyword, n);
    if (n > limit) return fail(lineNumber_, "%s: count %d is more than %d", keyword, n, limit);
    const long remaining = fileSize_ - lines_.offset();
    if (static_cast<long long>(n) * minLineBytes > remaining)
        return fail(lineNumber_, "%s: count %d is more than the rest of the file can hold", keyword, n);
    count = n;
    return 1;
}

bool Reader::claim(size_t itemBytes, int32_t count, const char* what) {
    const long long bytes = static_cast<long long>(itemBytes) * count;
    claimed_ += bytes;
    if (aheadClaimed_ && aheadClaimed_->fetch_add(bytes) + bytes > arrayAllowance()) {
        unusable_ = true;  // read again in order, against this load's own allowance
        failed_ = true;
        return false;
    }
    if (claimed_ <= arrayAllowance()) return true;
    return fail(lineNumber_, "%d %s need more memory than a file of %ld bytes can justify", count, what, fileSize_);
}

int Reader::readTopLevel() {
    while (lines_.offset() < stopAt_) {
        const long offset = lines_.offset();
        if (keywords_ && lines_.braceDepth() != 0) sameTopLevel_ = false;
        const char* line = nextLine();
        if (!line) {
            reachedEnd_ = true;
            break;
        }
        if (keywords_) {
            topLinesWithBraces_ += facts_.opens || facts_.closes;
            noteLine(line, offset);
        }
        int ok = 1;
        switch (match(line, kTopLevel)) {
            case 0:
                if (speculative_) {
                    unusable_ = true;
                    return 0;
                }
                ok = readMaterialList();
                break;
            case 1: ok = readGeomObject(); break;
            case 2: ok = readGroup(); break;
            default: ok = skipBlock(); break;
        }
        if (!ok) return 0;
    }
    return 1;
}

}  // namespace ase

namespace {

// What stands where the scene file should be, when it is there but cannot
// be read as a file; empty when nothing is there.
std::string whyNotOpened(const char* path) {
    struct stat info;
    if (::stat(path, &info) != 0) {
        if (errno == ENOENT) return "";
        return std::string("(") + std::strerror(errno) + ")";  // a loop of symbolic links, a name too long, ...
    }
    if (S_ISDIR(info.st_mode)) return "(it is a folder)";
    if (S_ISFIFO(info.st_mode)) return "(it is a FIFO, not a file)";
    if (S_ISSOCK(info.st_mode)) return "(it is a socket, not a file)";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "(it is a device, not a file)";
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string("(") + std::strerror(errno) + ")";
    ::close(fd);
    return "";
}

}  // namespace

int Model::readFile(const char* path, int loadLightmapsFlag) { return readFile(path, loadLightmapsFlag, nullptr); }

int Model::readFile(const char* path, int loadLightmapsFlag, TopLevelLines* wanted) {
    if (wanted) {
        wanted->lines.clear();
        wanted->sameTopLevel = false;
    }
    lastError[0] = '\0';
    loadLightmaps = loadLightmapsFlag;
    clear();

    long size = 0;
    FILE* file = openRegularFile(path, size);
    if (!file) {
        // The message names the file as it always has, in its 256 bytes;
        // when the file is there but is no file to read, it goes on to say
        // what stands in its place.
        const std::string cause = whyNotOpened(path);
        char text[256];
        std::snprintf(text, sizeof text, "Unable to find the file: %s!%s%s", path, cause.empty() ? "" : " ",
                      cause.c_str());
        std::snprintf(lastError, sizeof lastError, "%s", text);
        showModelMessage(text, "Error");
        return 0;
    }

    const char* slash = std::strrchr(path, '/');
    const std::string dir = slash ? std::string(path, slash + 1) : std::string();
    std::snprintf(directory, sizeof directory, "%s", dir.c_str());

    int ok = 0;
    try {
        // The reader's own line buffer is allocated here too.
        ase::Reader reader(*this, fileno(file), path, size, dir);
        if (wanted) reader.noteTopLevel(&wanted->keywords);
        ok = reader.readAll();
        if (ok && wanted) reader.giveNotes(*wanted);
    } catch (const std::bad_alloc&) {
        std::snprintf(lastError, sizeof lastError, "%s: out of memory", path);
        showModelMessage(lastError, "Error");
        ok = 0;
    }
    std::fclose(file);
    return ok;
}
