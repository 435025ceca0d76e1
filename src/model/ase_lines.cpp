// Lines out of large blocks, in place: one read per block instead of a locked
// stream call per line, and no copy of each line.
#include "model/ase_lines.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ase {

namespace {
// Large enough that moving a partial line to the front is rare, small enough
// to stay in the cache beside the arrays being filled.
constexpr size_t kBlockBytes = size_t(1) << 18;
}  // namespace

LineSource::LineSource(int fd, long begin)
    : fd_(fd), blockStart_(begin), block_(new char[kBlockBytes + 1]) {}

void LineSource::seek(long offset) {
    if (terminator_) *terminator_ = saved_;
    terminator_ = nullptr;
    blockStart_ = offset;
    begin_ = end_ = 0;
    atEnd_ = false;
}

// Keeps the unread rest and fills the block up behind it, so that a whole
// line (kLineLimit bytes) lies in one piece of memory.
bool LineSource::refill() {
    const size_t rest = end_ - begin_;
    std::memmove(block_.get(), block_.get() + begin_, rest);
    blockStart_ += static_cast<long>(begin_);
    begin_ = 0;
    end_ = rest;
    while (end_ < kBlockBytes) {
        const ssize_t got = ::pread(fd_, block_.get() + end_, kBlockBytes - end_, blockStart_ + static_cast<long>(end_));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            atEnd_ = true;
            break;
        }
        end_ += static_cast<size_t>(got);
    }
    // Looked for once a block, so that lines need no search of their own.
    blockHoldsNul_ = std::memchr(block_.get(), '\0', end_) != nullptr;
    return end_ > 0;
}

char* LineSource::next(bool& endsLine) {
    if (terminator_) *terminator_ = saved_;
    terminator_ = nullptr;
    if (end_ - begin_ < kLineLimit && !atEnd_) refill();
    if (begin_ == end_) return nullptr;
    char* from = block_.get() + begin_;
    const size_t want = end_ - begin_ < kLineLimit ? end_ - begin_ : kLineLimit;
    size_t blanks = 0;
    while (blanks < want && (from[blanks] == ' ' || from[blanks] == '\t')) ++blanks;
    char* line = from + blanks;
    const char* newline = static_cast<const char*>(std::memchr(line, '\n', want - blanks));
    const size_t take = newline ? static_cast<size_t>(newline - from) + 1 : want;
    endsLine = newline && !(blockHoldsNul_ && std::memchr(line, '\0', static_cast<size_t>(newline - line)));
    terminator_ = from + take;
    saved_ = *terminator_;
    *terminator_ = '\0';
    begin_ += take;
    return line;
}

}  // namespace ase
