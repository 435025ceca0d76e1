// Which anisotropic-filter levels the menu offers for a driver's maximum.
#include <gtest/gtest.h>

#include <vector>

#include "scene/anisotropy_choices.h"

// Whole vectors are compared, so order and count matter too. A maximum between powers of two
// offers levels up to the power below: 15 stops at 8, 31 at 16.
TEST(AnisotropyChoices, OfferedByTheDriversMaximum) {
    const struct {
        int maxAnisotropy;
        std::vector<int> levels;
    } cases[] = {
        {1, {1}},
        {2, {1, 2}},
        {3, {1, 2}},
        {4, {1, 2, 4}},
        {8, {1, 2, 4, 8}},
        {15, {1, 2, 4, 8}},
        {16, {1, 2, 4, 8, 16}},
        {31, {1, 2, 4, 8, 16}},
        {32, {1, 2, 4, 8, 16, 32}},
    };
    for (const auto& c : cases) {
        AnisotropyChoice out[kMaxAnisotropyChoices];
        // The returned count bounds the loop, so entries beyond it are not read.
        const int n = anisotropyChoices(c.maxAnisotropy, out);
        std::vector<int> got;
        for (int i = 0; i < n; ++i) got.push_back(out[i].level);
        EXPECT_EQ(got, c.levels) << "maximum " << c.maxAnisotropy;
    }
    AnisotropyChoice out[kMaxAnisotropyChoices];
    anisotropyChoices(16, out);
    // A maximum of 16 gives 1, 2, 4, 8, 16, so index 4 is the last entry, and level 1 is the one
    // labelled OFF.
    EXPECT_STREQ(out[0].english, "anisotropic filter: OFF");
    EXPECT_STREQ(out[0].slovak, "anizotropny filter: OFF");
    EXPECT_STREQ(out[4].english, "anisotropic filter: 16");
}
