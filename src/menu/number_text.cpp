#include "menu/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Copies `text` into out[0..size), cut to fit and zero-terminated.
void copyCut(char* out, int size, const char* text) {
    if (size <= 0) return;
    std::size_t n = std::strlen(text);
    if (n > static_cast<std::size_t>(size - 1)) n = static_cast<std::size_t>(size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// Drops trailing zeros after the decimal point of text[0..length); the
// point itself stays. Returns the new length.
int dropTrailingZeros(char* text, int length) {
    if (!std::memchr(text, '.', static_cast<std::size_t>(length))) return length;
    while (length > 0 && text[length - 1] == '0') --length;
    return length;
}

}  // namespace

char* formatNumber(char* out, int size, float value, int digits) {
    if (digits < 1) digits = 1;
    if (digits > kMaxNumberDigits) digits = kMaxNumberDigits;

    if (std::isnan(value)) {
        copyCut(out, size, "nan");
        return out;
    }
    if (std::isinf(value)) {
        copyCut(out, size, value < 0 ? "-inf" : "inf");
        return out;
    }

    // The correctly rounded significant digits and the exponent of the
    // rounded value ("d.ddde+XX"), so that 9.9996 with 4 digits counts as
    // 10.00 (exponent 1), not as 9.9996 (exponent 0).
    char scientific[48];
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(std::fabs(value)));
    char significant[kMaxNumberDigits + 1];
    int count = 0;
    const char* p = scientific;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && count < digits) significant[count++] = *p;
    significant[count] = '\0';
    int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
    const bool zero = (value == 0.0f);
    if (zero) exponent = 0;

    // Longest text: sign, 9 digits, point, "e-045": well under 32.
    char text[32];
    int length = 0;
    if (value < 0.0f) text[length++] = '-';

    if (exponent >= -1 && exponent <= digits - 2) {
        // Fixed: the first digit sits at 10^exponent.
        if (exponent < 0) {
            text[length++] = '0';
            text[length++] = '.';
            for (int i = 0; i < -exponent - 1; ++i) text[length++] = '0';
            for (int i = 0; i < digits; ++i) text[length++] = significant[i];
        } else {
            for (int i = 0; i <= exponent; ++i) text[length++] = significant[i];
            text[length++] = '.';
            for (int i = exponent + 1; i < digits; ++i) text[length++] = significant[i];
        }
        length = dropTrailingZeros(text, length);
    } else if (exponent == digits - 1) {
        for (int i = 0; i < digits; ++i) text[length++] = significant[i];
    } else {
        text[length++] = significant[0];
        text[length++] = '.';
        for (int i = 1; i < digits; ++i) text[length++] = significant[i];
        length = dropTrailingZeros(text, length);
        text[length++] = 'e';
        text[length++] = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        text[length++] = static_cast<char>('0' + magnitude / 100 % 10);
        text[length++] = static_cast<char>('0' + magnitude / 10 % 10);
        text[length++] = static_cast<char>('0' + magnitude % 10);
    }
    text[length] = '\0';
    copyCut(out, size, text);
    return out;
}
