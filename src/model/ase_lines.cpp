// Lines out of large blocks, in place: one read per block instead of a locked
// stream call per line, and no copy of each line.
#include "model/ase_lines.h"

#include <emmintrin.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace ase {

namespace {
// Large enough that moving a partial line to the front is rare, small enough
// to stay in the cache beside the arrays being filled.
constexpr size_t kBlockBytes = size_t(1) << 18;
}  // namespace

namespace {

// The first line break, NUL, '{' and '}' among `n` bytes at `p` (n where
// there is none), sixteen bytes at a time: one pass instead of a search for
// each. Reads up to 15 bytes past the n, which the block's padding holds.
struct Found {
    size_t newline, nul, open, close;
};

unsigned firstBit(unsigned mask) { return static_cast<unsigned>(__builtin_ctz(mask)); }

Found find(const char* p, size_t n) {
    static_assert(LineSource::kReadablePast >= 15, "a 16-byte load at the end of a line stays in the block");
    Found f{n, n, n, n};
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    for (size_t i = 0; i < n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i isLine = _mm_cmpeq_epi8(v, newline);
        const __m128i isNul = _mm_cmpeq_epi8(v, nul);
        const __m128i isOpen = _mm_cmpeq_epi8(v, open);
        const __m128i isClose = _mm_cmpeq_epi8(v, close);
        const unsigned valid = n - i >= 16 ? 0xffffu : (1u << (n - i)) - 1;
        const __m128i any = _mm_or_si128(_mm_or_si128(isLine, isNul), _mm_or_si128(isOpen, isClose));
        if ((static_cast<unsigned>(_mm_movemask_epi8(any)) & valid) == 0) continue;  // most of a line
        const unsigned lines = static_cast<unsigned>(_mm_movemask_epi8(isLine)) & valid;
        const unsigned nuls = static_cast<unsigned>(_mm_movemask_epi8(isNul)) & valid;
        const unsigned opens = static_cast<unsigned>(_mm_movemask_epi8(isOpen)) & valid;
        const unsigned closes = static_cast<unsigned>(_mm_movemask_epi8(isClose)) & valid;
        if (nuls && f.nul == n) f.nul = i + firstBit(nuls);
        if (opens && f.open == n) f.open = i + firstBit(opens);
        if (closes && f.close == n) f.close = i + firstBit(closes);
        if (lines) {
            f.newline = i + firstBit(lines);
            break;
        }
    }
    return f;
}

}  // namespace

LineSource::LineSource(int fd, long begin)
    : fd_(fd), blockStart_(begin), block_(new char[kBlockBytes + 1 + kReadablePast]) {}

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
        const ssize_t got =
            ::pread(fd_, block_.get() + end_, kBlockBytes - end_, blockStart_ + static_cast<long>(end_));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            atEnd_ = true;
            break;
        }
        end_ += static_cast<size_t>(got);
    }
    // What lies past the data is read by comparisons that cannot be decided
    // by it, but it is read, so it must be initialised.
    std::memset(block_.get() + end_, 0, 1 + kReadablePast);
    return end_ > 0;
}

char* LineSource::next(LineFacts& facts) {
    if (terminator_) *terminator_ = saved_;
    terminator_ = nullptr;
    if (end_ - begin_ < kLineLimit && !atEnd_) refill();
    if (begin_ == end_) return nullptr;
    char* from = block_.get() + begin_;
    const size_t want = end_ - begin_ < kLineLimit ? end_ - begin_ : kLineLimit;
    size_t blanks = 0;
    while (blanks < want && (from[blanks] == ' ' || from[blanks] == '\t')) ++blanks;
    char* line = from + blanks;
    const size_t n = want - blanks;
    const Found f = find(line, n);
    // Past a NUL or the line break nothing belongs to the line's tests.
    const size_t seen = f.nul < f.newline ? f.nul : f.newline;
    facts.endsLine = f.newline < n;
    facts.opens = f.open < seen;
    facts.closes = f.close < seen;
    const size_t take = f.newline < n ? blanks + f.newline + 1 : want;
    // Without its line break a piece is whole only as the file's last line.
    if (f.nul < f.newline || (!facts.endsLine && (take != end_ - begin_ || !atEnd_))) allWhole_ = false;
    if (facts.opens | facts.closes) {
        braceLinesAtDepth0_ += braceDepth_ == 0;
        if (facts.opens)
            ++braceDepth_;
        else if (braceDepth_ > 0)
            --braceDepth_;
    }
    terminator_ = from + take;
    saved_ = *terminator_;
    *terminator_ = '\0';
    begin_ += take;
    return line;
}

}  // namespace ase
