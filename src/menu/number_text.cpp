#include "menu/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void copyCut(char* out, int size, const char* text) {
    if (size <= 0) return;
    std::size_t n = text ? std::strlen(text) : 0;
    if (n > static_cast<std::size_t>(size - 1)) n = static_cast<std::size_t>(size - 1);
    if (n) std::memcpy(out, text, n);
    out[n] = '\0';
}

namespace {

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

    // The form is chosen by the power of ten of the value's own first
    // significant digit, before any rounding: with 2 digits 9.96 is fixed
    // notation (10.) and 99.5 a whole number (100).
    const double magnitude = std::fabs(static_cast<double>(value));
    char probe[48];
    std::snprintf(probe, sizeof probe, "%.17e", magnitude);
    const char* mark = std::strchr(probe, 'e');
    const int exponent = (value == 0.0f || !mark) ? 0 : std::atoi(mark + 1);

    // Longest text: sign, up to 39 whole digits, point, digits: under 64.
    char text[64];
    int length = 0;
    if (value < 0.0f) text[length++] = '-';
    const int room = static_cast<int>(sizeof text) - length;

    if (exponent >= -1 && exponent <= digits - 2) {
        const int n = std::snprintf(text + length, room, "%.*f", digits - 1 - exponent, magnitude);
        length = dropTrailingZeros(text, length + n);
    } else if (exponent == digits - 1) {
        length += std::snprintf(text + length, room, "%.0f", magnitude);
    } else {
        // Rounding may carry into a new leading digit (9.96e-5 with 2 digits
        // is 1.0e-4); the library renormalises the mantissa and exponent.
        char scientific[48];
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, magnitude);
        char* e = std::strchr(scientific, 'e');
        const int shown = e ? std::atoi(e + 1) : 0;
        const int mantissa = e ? static_cast<int>(e - scientific) : static_cast<int>(std::strlen(scientific));
        std::memcpy(text + length, scientific, static_cast<std::size_t>(mantissa));
        length += mantissa;
        if (digits == 1) text[length++] = '.';
        length = dropTrailingZeros(text, length);
        text[length++] = 'e';
        text[length++] = shown < 0 ? '-' : '+';
        const int power = std::abs(shown);
        text[length++] = static_cast<char>('0' + power / 100 % 10);
        text[length++] = static_cast<char>('0' + power / 10 % 10);
        text[length++] = static_cast<char>('0' + power % 10);
    }
    text[length] = '\0';
    copyCut(out, size, text);
    return out;
}
