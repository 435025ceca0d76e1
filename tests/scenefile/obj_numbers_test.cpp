// The OBJ reader's fast float path against std::from_chars, bit for bit, on
// the decimal forms exporters write and on the forms that must take the
// general path.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "scenefile/obj_local.h"

namespace {

using scenefile::obj::NumberResult;

// Compares the reader's quick number parsing with slower reference versions. Each text goes
// through parseFloat and parseFloatInGeneral, which must agree on the result code and, on success,
// on the value's bits and on where they stopped. The texts are hand-picked edge cases and then
// 200000 rounds of random digits and printed floats. A separate test holds eightDigits against a
// plain digit loop.
void same(const std::string& text) {
    const std::string line = text + "\n";
    // The range ends at the added line break, so there is always a readable byte just past it.
    const char* end = line.data() + line.size() - 1;
    // The two start out different, so a parser that reports success without storing a value is
    // caught.
    float fast = -1, general = -2;
    const char *nextFast, *nextGeneral;
    const NumberResult a = scenefile::obj::parseFloat(line.data(), end, fast, nextFast);
    const NumberResult b = scenefile::obj::parseFloatInGeneral(line.data(), end, general, nextGeneral);
    ASSERT_EQ(a, b) << text;
    if (a != NumberResult::Ok) return;
    // Bits are compared because == would take -0 and 0 for the same.
    EXPECT_EQ(std::memcmp(&fast, &general, sizeof fast), 0) << text << ": " << fast << " against " << general;
    EXPECT_EQ(nextFast, nextGeneral) << text;
}

TEST(ObjNumbers, FastPathRoundsAsFromChars) {
    const char* const fixed[] = {"0", "-0", "1", "0.1", "-3.000000", "16777217", "16777216.5", "0.000001",
                                 "123456789012345", "1234567890123456", "3.4028235e38", "1e-45", "1.5.", "-", "+2.5",
                                 ".5", "5.", "1e5", "0x10", "nan", "-inf", "1,5",
                                 // a float halfway case: 2^24 + 1 lies between two floats
                                 "16777217.0", "33554435", "0.000000000000000000000000000000000000011754943"};
    for (const char* t : fixed) same(t);
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 random(7);
    char text[64];
    for (int i = 0; i < 200000; ++i) {
        // Gives one to nine digits before the point, because the loop adds one, and none to eight
        // after it.
        const int whole = int(random() % 9), fraction = int(random() % 9);
        std::string s = random() % 2 ? "-" : "";
        for (int k = 0; k < whole + 1; ++k) s += char('0' + random() % 10);
        if (fraction) {
            s += '.';
            for (int k = 0; k < fraction; ++k) s += char('0' + random() % 10);
        }
        same(s);
        // What exporters print: a float's own decimal form.
        float f;
        // 0x7f7fffff is the largest finite float, so the remainder is always the pattern of a
        // finite, non-negative value.
        const uint32_t bits = uint32_t(random() % 0x7f7fffffu);
        std::memcpy(&f, &bits, sizeof f);
        std::snprintf(text, sizeof text, "%.6f", f);
        if (std::strlen(text) < 20) same(text);
        // Nine significant digits are enough to tell any two floats apart.
        std::snprintf(text, sizeof text, "%.9g", double(f));
        same(text);
    }
}

}  // namespace

namespace {

TEST(ObjNumbers, EightDigitsAtOnce) {
    const char* const texts[] = {
        "",           "x",     "0",  "7/",    "12 ",   "123\n", "98765432", "123456789", "00000001",
        "4294967295", "1/2/3", "9:", "5\xff", "3\x2f", "8\x3a", "65535 ",   "1234567/"};
    for (const char* t : texts) {
        // The zeroed buffer gives eightDigits eight readable bytes even for the empty text, and
        // the zeros end the number.
        char padded[32] = {};
        std::memcpy(padded, t, std::strlen(t));
        int count;
        const uint64_t value = scenefile::obj::eightDigits(padded, count);
        uint64_t expected = 0;
        int digits = 0;
        // The reference stops at eight digits: "123456789" gives a count of 8 and the value
        // 12345678. The characters '/' and ':' in the texts are the direct neighbours of '0' and
        // '9', where a range test slips most easily.
        while (digits < 8 && padded[digits] >= '0' && padded[digits] <= '9')
            expected = expected * 10 + (padded[digits++] - '0');
        EXPECT_EQ(count, digits) << t;
        EXPECT_EQ(value, expected) << t;
    }
}

}  // namespace
