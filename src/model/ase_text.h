// Line-level helpers of the scene reader: keyword matching, quoted names and
// number scanning with range checks. Private to src/model.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/ase_numbers.h"

namespace ase {

// A keyword, with its text also as 8-byte words so that a line is compared
// with it a word at a time.
struct Key {
    const char* text;
    size_t length;
    uint64_t words[3];
    uint64_t lastMask;  // the bytes of the last word that belong to the keyword
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words are assembled as a little-endian load reads them");

constexpr uint64_t keyWord(const char* text, size_t length, size_t word) {
    uint64_t w = 0;
    for (size_t k = 0; k < 8 && 8 * word + k < length; ++k)
        w |= uint64_t(static_cast<unsigned char>(text[8 * word + k])) << (8 * k);
    return w;
}

template <size_t N>
constexpr Key key(const char (&text)[N]) {
    static_assert(N - 1 >= 1 && N - 1 <= 24, "keywords are 1 to 24 characters");
    const size_t tail = (N - 1) % 8;
    return {text,
            N - 1,
            {keyWord(text, N - 1, 0), keyWord(text, N - 1, 1), keyWord(text, N - 1, 2)},
            tail == 0 ? ~uint64_t(0) : (uint64_t(1) << (8 * tail)) - 1};
}

// True when `line` begins with the keyword, whose trailing space, if any, is
// part of the comparison; `line` then points past it. Lines come without
// their leading blanks (LineSource), so none are skipped here. The keyword's
// length in bytes from `line` must be readable, rounded up to 8, even where
// the line is shorter (LineSource's blocks are padded): the line's NUL
// differs from every keyword character, so what lies beyond never decides.
inline bool matchKeyword(const char*& line, const Key& key) {
    const size_t words = (key.length + 7) / 8;
    for (size_t w = 0; w < words; ++w) {
        uint64_t v;
        __builtin_memcpy(&v, line + 8 * w, sizeof v);
        if (w + 1 == words) v &= key.lastMask;
        if (v != key.words[w]) return false;
    }
    line += key.length;
    return true;
}

// True when `line` (already stripped) would match `keyword` if the tabs in it
// were spaces: the exporter wrote a tab where the keyword expects a space.
bool matchesWithTab(const char* line, const char* keyword);

// The characters after the first '"' up to the next '"' or the end of the
// line, at most `capacity` - 1 of them, NUL-terminated; "" without a '"'.
void readQuoted(const char* line, char* out, int capacity);

// atoi with a range check: the value of the leading integer (0 when there is
// none); false when it does not fit a 32-bit int.
bool readInt(const char* text, int32_t& value);
// atof narrowed to float: out-of-range magnitudes become infinities.
float readFloat(const char* text);

// A cursor that follows scanf's rules for the formats the reader uses: a
// blank in the format matches any run of white space (or none), %d and %f
// skip leading white space, other characters must match exactly. Each step
// fails once any earlier step failed, so a short line fills only the first
// fields, as scanf does.
class Scan {
public:
    explicit Scan(const char* text) : p_(text) {}
    Scan& blank() {
        if (ok_)
            while (isSpace(*p_)) ++p_;
        return *this;
    }
    // A character that may be missing: Q3Map2 writes face lines without the
    // colon after the face's number.
    Scan& optional(char c) {
        if (ok_ && *p_ == c) ++p_;
        return *this;
    }
    Scan& literal(char c) {
        if (ok_) {
            if (*p_ == c)
                ++p_;
            else
                ok_ = false;
        }
        return *this;
    }
    // %d read into a wide integer, so that the caller can check its range.
    // Out of range, the caller sees LONG_MIN or LONG_MAX, which no check accepts.
    Scan& integer(long& value) { return convert(value, parseLong); }
    // %f: scanf's float conversion; nan and inf are read as such.
    Scan& real(float& value) { return convert(value, parseFloat); }
    bool ok() const { return ok_; }

private:
    // scanf's white space.
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    // Both conversions skip white space, fail the scan when no number starts
    // there, and otherwise store it and move past it.
    template <typename T>
    Scan& convert(T& value, const char* (*parse)(const char*, T&)) {
        if (!ok_) return *this;
        blank();
        T v = 0;
        const char* end = parse(p_, v);
        if (end == p_) {
            ok_ = false;
            return *this;
        }
        value = v;
        p_ = end;
        return *this;
    }

    const char* p_;
    bool ok_ = true;
};

}  // namespace ase
