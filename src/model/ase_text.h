// Line-level helpers of the scene reader: keyword matching, quoted names and
// number scanning with range checks. Private to src/model.
#pragma once

#include <cstdint>

namespace ase {

// True when `line` begins with `keyword`, whose trailing space, if any, is
// part of the comparison; `line` then points past it. Lines come without
// their leading blanks (LineSource), so none are skipped here.
bool matchKeyword(const char*& line, const char* keyword);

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
    Scan& blank();
    Scan& literal(char c);
    // %d read into a wide integer, so that the caller can check its range.
    Scan& integer(long& value);
    // %f: scanf's float conversion; nan and inf are read as such.
    Scan& real(float& value);
    bool ok() const { return ok_; }

private:
    template <typename T>
    Scan& convert(T& value, const char* (*parse)(const char*, T&));

    const char* p_;
    bool ok_ = true;
};

}  // namespace ase
