// The reader's number conversions against the C library's: the same bits and
// the same stopping point for every text, on a table of edge cases and on
// many random numbers in the forms an exporter writes and in stranger ones.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/ase_numbers.h"
#include "model/ase_text.h"

namespace {

uint64_t bitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// What atof gives, narrowed the way the reader narrows it: in range by the
// hardware's rounding, beyond the float range to the infinity.
float atofNarrowed(const char* text) {
    const double d = std::atof(text);
    if (std::isfinite(d) && std::fabs(d) > 3.4028234663852886e38) return d > 0 ? INFINITY : -INFINITY;
    return static_cast<float>(d);
}

void expectSameAsLibrary(const std::string& text) {
    SCOPED_TRACE("text: \"" + text + "\"");
    const char* s = text.c_str();

    char* libraryEnd = nullptr;
    const double d = std::strtod(s, &libraryEnd);
    double ours = -1.0;
    const char* end = ase::parseDouble(s, ours);
    EXPECT_EQ(bitsOf(d), bitsOf(ours));
    EXPECT_EQ(libraryEnd - s, end - s);

    const float f = std::strtof(s, &libraryEnd);
    float oursF = -1.0f;
    end = ase::parseFloat(s, oursF);
    EXPECT_EQ(bitsOf(f), bitsOf(oursF));
    EXPECT_EQ(libraryEnd - s, end - s);

    const long l = std::strtol(s, &libraryEnd, 10);
    long oursL = -1;
    end = ase::parseLong(s, oursL);
    EXPECT_EQ(l, oursL);
    EXPECT_EQ(libraryEnd - s, end - s);

    // The reader's own entry points against atof, atoi and sscanf.
    EXPECT_EQ(bitsOf(atofNarrowed(s)), bitsOf(ase::readFloat(s)));
    int32_t i = 0;
    if (ase::readInt(s, i)) {
        EXPECT_EQ(std::atoi(s), i);
    }
    float scanned = 0.0f;
    const bool scanOk = std::sscanf(s, "%f", &scanned) == 1;
    float read = 0.0f;
    const bool readOk = ase::Scan(s).real(read).ok();
    // Whatever sscanf converts, the reader converts to the same bits. (On
    // malformed text the two may stop at different places: sscanf takes "1e"
    // and "0x" whole and then fails or stops, strtof leaves the letter; and
    // sscanf stops before a NaN's parenthesised payload.)
    if (scanOk) {
        EXPECT_TRUE(readOk);
        if (!std::isnan(scanned)) {
            EXPECT_EQ(bitsOf(scanned), bitsOf(read));
        }
    }
    long scannedLong = 0;
    if (std::sscanf(s, "%ld", &scannedLong) == 1 && scannedLong != LONG_MAX && scannedLong != LONG_MIN) {
        long readLong = 0;
        EXPECT_TRUE(ase::Scan(s).integer(readLong).ok());
        EXPECT_EQ(scannedLong, readLong);
    }
}

TEST(AseNumbers, EdgeCasesMatchTheCLibrary) {
    const char* const cases[] = {
        "0", "-0", "+0", "0.0000", "-0.0000", "80.0000", "-80.0000", "0.005859", "0.630859", "1.0000", ".5", "-.5",
        "5.", "-5.", ".", "-.", "+-1", "-+1", "", " ", "\t-1.5", " \t 2", "\n3", "x1", "1e", "1e+", "1e-", "1ex", "1e5",
        "1E5", "1e+05", "1e-05", "-1.5e-3x", "2.5e22", "2.5e23", "1e-22", "1e-23", "3e10", "3e11", "1e-10", "1e-11",
        "16777216", "16777217", "16777218", "9007199254740992", "9007199254740993", "9007199254740995",
        "1.00000005960464477539062", "1.0000000596046447753906250001", "0.1", "0.2", "0.3", "1.1", "3.4028234e38",
        "3.4028235e38", "3.4028236e38", "1e39", "-1e39", "1e308", "1e309", "-1e309", "1e-38", "1.17549435e-38", "1e-45",
        "1.4e-45", "7e-46", "1e-46", "1e-320", "4.9e-324", "2e-324", "1e-400", "2.2250738585072011e-308",
        "2.2250738585072014e-308", "0x1p3", "0X.8p1", "-0x10", "0x", "inf", "-inf", "INF", "infinity", "-Infinity",
        "infx", "nan", "-nan", "NaN", "nan(123)", "nan(", "00000001.5", "000000000000000000000000000001",
        "1234567890123456789", "12345678901234567890", "123456789012345678901234567890", "9223372036854775807",
        "9223372036854775808", "-9223372036854775808", "-9223372036854775809", "2147483647", "2147483648",
        "-2147483648", "-2147483649", "99999999999999999999999", "0.000000000000000000000000000000000000000000001",
        "1.5:", "4\t-80.0000\t-60.0000\t0.0000", "  12:    A:    0 B:    1", "1,5", "1..5", "1.5.5", "1e5e5", "-e5",
        ".e5", "0e", "0e99999", "1e99999", "1e-99999", "0.0e-99999",
        // Exponents far past any integer type: the short path must pass them on unharmed.
        "1e2147483648", "1e-2147483649", "0.5e99999999999999999999", "1e+00000000000000000001"};
    for (const char* c : cases) expectSameAsLibrary(c);
    // A mantissa far longer than any exporter writes.
    expectSameAsLibrary("0." + std::string(400, '3') + "e1");
    expectSameAsLibrary(std::string(330, '9') + ".5");
}

// Random numbers: the exporter's forms (fixed decimals), shortest and long
// round-trip forms of random floats and doubles, exponents near every
// boundary, and random digit soup.
TEST(AseNumbers, RandomTextsMatchTheCLibrary) {
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<int> kind(0, 6);
    char buffer[512];
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        switch (kind(random)) {
            case 0: {  // what the export layout writes: %.4f and %.6f
                const double v = std::uniform_real_distribution<double>(-5000.0, 5000.0)(random);
                std::snprintf(buffer, sizeof buffer, random() % 2 ? "%.4f" : "%.6f", v);
                text = buffer;
                break;
            }
            case 1: {  // any float's bits, printed short, exact or long
                const uint32_t b = static_cast<uint32_t>(random());
                float f;
                std::memcpy(&f, &b, sizeof f);
                const char* formats[] = {"%.6g", "%.9g", "%.12e", "%.40g", "%a"};
                std::snprintf(buffer, sizeof buffer, formats[random() % 5], static_cast<double>(f));
                text = buffer;
                break;
            }
            case 2: {  // any double's bits
                const uint64_t b = random();
                double d;
                std::memcpy(&d, &b, sizeof d);
                const char* formats[] = {"%.15g", "%.17g", "%.25e", "%a"};
                std::snprintf(buffer, sizeof buffer, formats[random() % 4], d);
                text = buffer;
                break;
            }
            case 3: {  // halfway cases between neighbouring floats
                const uint32_t b = static_cast<uint32_t>(random()) & 0x7f7fffffu;
                float f, g;
                std::memcpy(&f, &b, sizeof f);
                g = std::nextafter(f, INFINITY);
                std::snprintf(buffer, sizeof buffer, "%.60g", 0.5 * (static_cast<double>(f) + g));
                text = buffer;
                break;
            }
            case 4: {  // small mantissas with exponents around the short path's limits
                const long m = static_cast<long>(random() % 100000000);
                const int e = static_cast<int>(random() % 70) - 35;
                std::snprintf(buffer, sizeof buffer, "%ld%se%d", m, random() % 2 ? ".25" : "", e);
                text = buffer;
                break;
            }
            case 5: {  // integers of every width, with signs and white space
                const int width = static_cast<int>(random() % 22) + 1;
                text = std::string(random() % 3, random() % 2 ? ' ' : '\t');
                if (random() % 3 == 0) text += random() % 2 ? '-' : '+';
                for (int k = 0; k < width; ++k) text += static_cast<char>('0' + random() % 10);
                break;
            }
            default: {  // digit soup
                const char alphabet[] = "0123456789.eE+- x\t";
                const int n = static_cast<int>(random() % 12) + 1;
                for (int k = 0; k < n; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
                break;
            }
        }
        if (random() % 4 == 0) text += random() % 2 ? "\t0.0000" : ":";
        expectSameAsLibrary(text);
        if (::testing::Test::HasFailure()) break;  // one failing text says it all
    }
}

}  // namespace
