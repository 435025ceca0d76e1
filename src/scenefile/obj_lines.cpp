// Logical lines of OBJ and MTL files, and the numbers on them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "scenefile/obj_local.h"

namespace scenefile {
namespace obj {

namespace {

// Large enough that a read is rare beside parsing, small enough to stay in
// the cache's reach and out of the peak memory's.
constexpr size_t kBlock = size_t(1) << 18;

}  // namespace

LineReader::~LineReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool LineReader::open(const char* path) {
    // O_NONBLOCK: a FIFO must not wait for a writer; regular files only.
    fd_ = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat info;
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    size_ = static_cast<size_t>(info.st_size);
    // A small file needs no more than itself (the buffer grows if it does).
    capacity_ = std::max<size_t>(4096, std::min(kBlock, size_ + 1));
    buffer_.reset(new char[capacity_ + 1 + kLinePadding]());
    return true;
}

// Moves what is left to the front, grows the buffer when a line fills it,
// and reads on. False at the end of the file or on a read error.
bool LineReader::fill() {
    const size_t left = filled_ - start_;
    if (start_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + start_, left);
        start_ = 0;
        filled_ = left;
    }
    if (filled_ * 2 > capacity_) {
        // One line longer than half the buffer: double it, so a long line
        // costs linear time in its length.
        const size_t grown = capacity_ * 2;
        std::unique_ptr<char[]> bigger(new char[grown + 1 + kLinePadding]());
        std::memcpy(bigger.get(), buffer_.get(), filled_);
        buffer_.swap(bigger);
        capacity_ = grown;
    }
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.get() + filled_, capacity_ - filled_);
        if (got > 0) {
            filled_ += static_cast<size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) continue;
        if (got < 0) failed_ = true;
        atEnd_ = true;
        return false;
    }
}

bool LineReader::next(const char*& begin, const char*& end) {
    if (fd_ < 0) return false;
    for (;;) {
        char* const base = buffer_.get();
        char* const first = base + start_;
        char* const limit = base + filled_;
        char* scan = first + scanned_;
        while (scan < limit) {
            char* const found = static_cast<char*>(std::memchr(scan, '\n', static_cast<size_t>(limit - scan)));
            if (!found) break;
            char* q = found;
            if (q > first && q[-1] == '\r') --q;
            if (q > first && q[-1] == '\\') {
                // A continuation: backslash, CR and LF become blanks.
                for (char* b = q - 1; b <= found; ++b) *b = ' ';
                ++joins_;
                scan = found + 1;
                continue;
            }
            begin = first;
            end = found;
            line_ = nextLine_;
            nextLine_ += 1 + joins_;
            joins_ = 0;
            start_ = static_cast<size_t>(found + 1 - base);
            scanned_ = 0;
            return true;
        }
        scanned_ = static_cast<size_t>(limit - first);
        if (!atEnd_ && fill()) continue;
        if (failed_) return false;
        // The last line, without a line break.
        if (start_ == filled_) return false;
        char* const b = buffer_.get();
        b[filled_] = '\n';  // the buffer holds one byte beyond its capacity for this
        begin = b + start_;
        end = b + filled_;
        line_ = nextLine_;
        nextLine_ += 1 + joins_;
        joins_ = 0;
        start_ = filled_;
        scanned_ = 0;
        return true;
    }
}

std::string restOfLine(const char* p, const char* end) {
    p = skipBlanks(p);
    const char* e = end;
    while (e > p && isBlank(e[-1])) --e;
    return std::string(p, static_cast<size_t>(e - p));
}

NumberResult parseFloatInGeneral(const char* p, const char* end, float& value, const char*& next) {
    p = skipBlanks(p);
    next = p;
    if (*p == '\n' || *p == '#') return NumberResult::Missing;
    const char* digits = p;
    // from_chars takes no plus sign; a second sign after it is still refused.
    if (*digits == '+' && digits[1] != '-' && digits[1] != '+') ++digits;
    const std::from_chars_result r = std::from_chars(digits, end, value);
    if (r.ec == std::errc::result_out_of_range) return NumberResult::NotFinite;
    if (r.ec != std::errc() || (!isBlank(*r.ptr) && *r.ptr != '\n')) return NumberResult::NotANumber;
    if (!std::isfinite(value)) return NumberResult::NotFinite;
    next = r.ptr;
    return NumberResult::Ok;
}

namespace {

// Powers of ten that doubles hold exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Significant digits whose integer a double holds exactly.
constexpr long kExactDigits = 15;

}  // namespace

NumberResult parseFloat(const char* p, const char* end, float& value, const char*& next) {
    // What exporters write: a sign, digits, a point and digits. Up to 15
    // digits the integer and the power of ten are exact doubles, so their
    // quotient is the correctly rounded double; rounding that to float is
    // the correctly rounded float unless the double falls exactly halfway
    // between two floats, which is left to from_chars, as is everything else.
    const char* q = skipBlanks(p);
    const bool negative = *q == '-';
    const char* d = q + negative;
    uint64_t mantissa = 0;
    const char* first = d;
    while (static_cast<unsigned>(*d - '0') < 10) mantissa = mantissa * 10 + static_cast<unsigned>(*d++ - '0');
    long count = d - first;
    long fraction = 0;
    if (*d == '.') {
        const char* f = ++d;
        while (static_cast<unsigned>(*d - '0') < 10) mantissa = mantissa * 10 + static_cast<unsigned>(*d++ - '0');
        fraction = d - f;
        count += fraction;
    }
    if (count == 0 || count > kExactDigits || (!isBlank(*d) && *d != '\n'))
        return parseFloatInGeneral(p, end, value, next);
    const double exact = static_cast<double>(mantissa) / kExactPowers[fraction];
    uint64_t bits;
    std::memcpy(&bits, &exact, sizeof bits);
    // Halfway between floats: the 29 bits a float drops are 1 and zeros.
    // Tiny values (float's subnormals drop more bits) take the general path.
    constexpr uint64_t kDropped = (uint64_t(1) << 29) - 1;
    if ((bits & kDropped) == (uint64_t(1) << 28) || (exact != 0.0 && exact < 1.1754943508222875e-38) ||
        exact > 3.4028234663852886e38)
        return parseFloatInGeneral(p, end, value, next);
    const float magnitude = static_cast<float>(exact);
    value = negative ? -magnitude : magnitude;
    next = d;
    return NumberResult::Ok;
}

std::string wordAt(const char* p, const char* end) {
    p = skipBlanks(p);
    const char* e = wordEnd(p);
    std::string w(p, static_cast<size_t>(e - p));
    if (w.size() > 32) w = w.substr(0, 29) + "...";
    return w;
}

std::string placed(const std::string& file, long line, const std::string& reason) {
    return file + ", line " + std::to_string(line) + ": " + reason;
}

}  // namespace obj
}  // namespace scenefile
