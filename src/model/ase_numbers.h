// Number conversions of the scene reader, fast and exact: each gives bit for
// bit what the C library's own conversion gives for the same text, and stops
// at the same character. Private to src/model.
//
//   parseDouble  strtod: leading white space, sign, decimal or hexadecimal
//                digits, inf and nan; out of range as strtod (HUGE_VAL, or
//                the rounded tiny value)
//   parseFloat   strtof (what scanf's %f converts with)
//   parseLong    strtol in base 10; out of range gives LONG_MIN or LONG_MAX
//
// Each returns the character after the number, or `text` itself when no
// number starts there (the value is then 0). Plain decimal text, the whole of
// what an export file holds, takes a fast path (correctly rounded, as the C
// library is); everything else goes to the C library. Independent of the
// locale: the program never changes LC_NUMERIC, whose "C" form both paths follow.
#pragma once

#include <cstdint>

namespace ase {

const char* parseDouble(const char* text, double& value);
const char* parseFloatInGeneral(const char* text, float& value);
const char* parseLongInGeneral(const char* text, long& value);

// Decimal digits, an optional point and more digits, as one mantissa
// (wrapping harmlessly past 19 digits, which no exact path takes) and the
// counts of digits before and after the point.
struct Digits {
    uint64_t mantissa;
    long whole;
    long fraction;
    const char* end;
};
inline Digits readDigits(const char* p) {
    Digits r{0, 0, 0, p};
    for (unsigned d; (d = static_cast<unsigned>(*p - '0')) < 10; ++p) r.mantissa = r.mantissa * 10 + d;
    r.whole = p - r.end;
    if (*p == '.') {
        const char* fraction = ++p;
        for (unsigned d; (d = static_cast<unsigned>(*p - '0')) < 10; ++p) r.mantissa = r.mantissa * 10 + d;
        r.fraction = p - fraction;
    }
    r.end = p;
    return r;
}

// Inline for what export files hold nearly always: a signed integer of a
// few digits, and a float of at most nine digits with no exponent, which is
// exact as a quotient of two floats (mantissa up to 2^24, a power of ten up
// to 10^9), so one rounded division gives strtof's answer. The rest takes
// the general path above.
inline const char* parseFloat(const char* text, float& value) {
    static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f};
    const bool negative = *text == '-';
    const Digits d = readDigits(text + negative);
    const long count = d.whole + d.fraction;
    const char next = static_cast<char>(*d.end | 0x20);  // 'e' and 'x' in either case
    if (count == 0 || count > 9 || d.mantissa > (1u << 24) || next == 'e' || next == 'x')
        return parseFloatInGeneral(text, value);
    const float magnitude = static_cast<float>(d.mantissa) / kPowers[d.fraction];
    value = negative ? -magnitude : magnitude;
    return d.end;
}

inline const char* parseLong(const char* text, long& value) {
    const char* p = text;
    const bool negative = *p == '-';
    p += negative;
    const char* first = p;
    long magnitude = 0;
    for (unsigned d; (d = static_cast<unsigned>(*p - '0')) < 10 && p - first < 18; ++p) magnitude = magnitude * 10 + d;
    if (p == first || static_cast<unsigned>(*p - '0') < 10) return parseLongInGeneral(text, value);
    value = negative ? -magnitude : magnitude;
    return p;
}

}  // namespace ase
