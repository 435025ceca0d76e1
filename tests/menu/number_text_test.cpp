// The number text, against a table of values the screen shows.
#include <gtest/gtest.h>

#include "menu/number_text.h"

namespace {

// The digits argument counts significant digits, not decimals: 3.76 with 2 gives "3.8". Trailing
// zeros go, and the point stays only if the value had fewer whole digits than that before
// rounding: 100 with 4 gives "100.", 12.3 with 2 gives "12". A carry does not bring in the
// exponent, so 9999.6 becomes "10000" while 12346 becomes "1.235e+004".
TEST(NumberText, Table) {
    struct Case {
        float value;
        int digits;
        const char* text;
    } cases[] = {
        {9.81f, 4, "9.81"},      {1.5f, 4, "1.5"},
        {1.0f, 4, "1."},         {100.0f, 4, "100."},
        {0.0f, 4, "0."},         {-0.0f, 4, "0."},
        {60.0f, 4, "60."},       {62.5f, 4, "62.5"},
        {0.18f, 4, "0.18"},      {0.1234f, 4, "0.1234"},
        {0.5f, 4, "0.5"},        {-9.81f, 4, "-9.81"},
        {1234.4f, 4, "1234"},    {12346.0f, 4, "1.235e+004"},
        {0.05f, 4, "5.e-002"},   {0.0123f, 4, "1.23e-002"},
        {1.0e-6f, 4, "1.e-006"}, {2.0e10f, 4, "2.e+010"},
        {3.0e38f, 4, "3.e+038"}, {9.9996f, 4, "10."},
        {99.996f, 4, "100."},    {999.96f, 4, "1000."},
        {9999.6f, 4, "10000"},   {9.9996e-5f, 4, "1.e-004"},
        {12.3f, 2, "12"},        {0.57f, 2, "0.57"},
        {3.76f, 2, "3.8"},       {0.05f, 2, "5.e-002"},
        {99.5f, 2, "100"},       {0.0f, 2, "0."},
        {-12.3f, 2, "-12"},      {0.994f, 2, "0.99"},
        {0.996f, 2, "1."},       {9.96f, 2, "10."},
        {5.3f, 1, "5"},          {0.53f, 1, "0.5"},
        {5.3f, 0, "5"},
    };
    for (const Case& c : cases) {
        char out[32];
        EXPECT_STREQ(formatNumber(out, sizeof out, c.value, c.digits), c.text)
            << c.value << " with " << c.digits << " digits";
    }
}

TEST(NumberText, NotANumberAndInfinity) {
    char out[16];
    EXPECT_STREQ(formatNumber(out, sizeof out, __builtin_nanf(""), 4), "nan");
    EXPECT_STREQ(formatNumber(out, sizeof out, __builtin_inff(), 4), "inf");
    EXPECT_STREQ(formatNumber(out, sizeof out, -__builtin_inff(), 4), "-inf");
}

TEST(NumberText, CutToTheBuffer) {
    // The fill makes a missing terminator show. Four bytes hold three characters and the zero, so
    // "9.81" loses its last digit.
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_STREQ(formatNumber(out, sizeof out, 9.81f, 4), "9.8");
    // One byte has room for the terminator alone.
    char one[1] = {'x'};
    EXPECT_STREQ(formatNumber(one, 1, 9.81f, 4), "");
}

}  // namespace
