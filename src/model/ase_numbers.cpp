// Fast paths for the reader's number conversions; see ase_numbers.h.
#include "model/ase_numbers.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>

// The short path relies on each operation rounding once to its own type.
static_assert(FLT_EVAL_METHOD == 0, "float and double arithmetic must round to their own precision");

namespace ase {

namespace {

// strtod's and strtol's white space in the "C" locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits of a long that cannot overflow whatever follows: beyond
// them the C library decides.
constexpr int kSafeLongDigits = 18;

// The end of the longest run that a decimal number could span; from_chars
// finds where the number itself stops inside it.
const char* decimalSpanEnd(const char* p) {
    while (isDigit(*p) || *p == '.' || *p == 'e' || *p == 'E' || *p == '+' || *p == '-') ++p;
    return p;
}

// Where the fast path may start: after white space and a sign, at a digit or
// at a point followed by a digit, and not at a hexadecimal prefix. Null when
// the C library must decide (inf, nan, hexadecimal, no number).
inline const char* fastStart(const char* text, bool& negative) {
    const char* p = text;
    while (isSpace(*p)) ++p;
    negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    if (isDigit(*p)) {
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return nullptr;
        return p;
    }
    if (*p == '.' && isDigit(p[1])) return p;
    return nullptr;
}

// Decimal digits read into one 64-bit mantissa at most: 10^19 < 2^64.
constexpr int kMantissaDigits = 19;
// Exponent digits the short path reads; more go to from_chars.
constexpr int kExponentDigits = 4;

// The short path's limits per type: mantissas that the type holds exactly
// and powers of ten that it holds exactly. A quotient or product of two exact
// values is rounded once, correctly, by the hardware, which is what the C
// library's correctly rounded conversion gives.
template <typename T>
struct Exact;
template <>
struct Exact<double> {
    static constexpr uint64_t kMaxMantissa = uint64_t(1) << 53;
    static constexpr int kMaxPower = 22;
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
};
template <>
struct Exact<float> {
    static constexpr uint64_t kMaxMantissa = uint64_t(1) << 24;
    static constexpr int kMaxPower = 10;
    static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
};

// The short path: digits, an optional point and digits, an optional
// exponent, all small enough to be exact. False when the text needs more.
template <typename T>
bool shortDecimal(const char* p, T& magnitude, const char*& end) {
    const Digits read = readDigits(p);
    const uint64_t m = read.mantissa;
    const long digits = read.whole + read.fraction;
    int power = -static_cast<int>(std::min<long>(read.fraction, kMantissaDigits + 1));
    p = read.end;
    if (digits > kMantissaDigits) return false;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool negativeExponent = false;
        if (*q == '-' || *q == '+') negativeExponent = *q++ == '-';
        if (isDigit(*q)) {  // otherwise the 'e' is not part of the number
            int exponent = 0;
            int exponentDigits = 0;
            // Only the first digits are accumulated: a longer exponent goes to
            // the library path anyway and must not overflow on the way.
            for (; isDigit(*q); ++q, ++exponentDigits)
                if (exponentDigits < kExponentDigits) exponent = exponent * 10 + (*q - '0');
            if (exponentDigits > kExponentDigits) return false;
            power += negativeExponent ? -exponent : exponent;
            p = q;
        }
    }
    if (m > Exact<T>::kMaxMantissa || power < -Exact<T>::kMaxPower || power > Exact<T>::kMaxPower) return false;
    const T exact = static_cast<T>(m);
    magnitude = power < 0 ? exact / Exact<T>::kPowers[-power] : exact * Exact<T>::kPowers[power];
    end = p;
    return true;
}

template <typename T>
const char* parseReal(const char* text, T& value, T (*library)(const char*, char**)) {
    bool negative = false;
    const char* p = fastStart(text, negative);
    if (p) {
        T magnitude = 0;
        const char* end = nullptr;
        if (shortDecimal(p, magnitude, end)) {
            value = negative ? -magnitude : magnitude;
            return end;
        }
        const std::from_chars_result r = std::from_chars(p, decimalSpanEnd(p), magnitude);
        // Out of range (overflow, or underflow to zero or a subnormal): the
        // C library's own answer, with its rounding of tiny values.
        if (r.ec == std::errc()) {
            // Round-to-nearest is symmetric: the negated magnitude is the
            // rounded negative value, zero included (-0).
            value = negative ? -magnitude : magnitude;
            return r.ptr;
        }
    }
    char* end = nullptr;
    const int savedErrno = errno;
    value = library(text, &end);
    errno = savedErrno;
    return end;
}

}  // namespace

const char* parseDouble(const char* text, double& value) { return parseReal<double>(text, value, std::strtod); }

const char* parseFloatInGeneral(const char* text, float& value) { return parseReal<float>(text, value, std::strtof); }

const char* parseLongInGeneral(const char* text, long& value) {
    const char* p = text;
    while (isSpace(*p)) ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    if (!isDigit(*p)) {
        value = 0;
        return text;
    }
    const char* digits = p;
    uint64_t magnitude = 0;  // wraps harmlessly on a run too long to be used
    for (unsigned d; (d = static_cast<unsigned>(*p - '0')) < 10; ++p) magnitude = magnitude * 10 + d;
    if (p - digits > kSafeLongDigits) {
        char* end = nullptr;
        const int savedErrno = errno;
        value = std::strtol(text, &end, 10);
        errno = savedErrno;
        return end;
    }
    const long v = static_cast<long>(magnitude);
    value = negative ? -v : v;
    return p;
}

}  // namespace ase
