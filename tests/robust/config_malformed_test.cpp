// Configuration files that are not what a person would write: NUL bytes,
// binary garbage, endless lines, numbers beyond the int range. Both readers
// take what they can and keep every setting within its meaning.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/config.h"
#include "base/globals.h"
#include "support/temp_dir.h"

namespace {

struct Settings {
    int width, height, bits;
    int fullscreen, english, ask, filter;
};

Settings readBoth(const std::string& bytes) {
    configWidth = 800;
    configHeight = 600;
    configColorBits = 16;
    fullscreen = 1;
    isEnglish = 1;
    TempFile file("init.txt", bytes);
    Settings s{};
    s.ask = readStartupConfigFile(file.path());
    s.width = configWidth;
    s.height = configHeight;
    s.bits = configColorBits;
    s.fullscreen = fullscreen;
    s.english = isEnglish;
    readTextureFilterFile(file.path(), s.filter);
    configWidth = 800;
    configHeight = 600;
    configColorBits = 16;
    fullscreen = 1;
    isEnglish = 1;
    return s;
}

std::string nul(const std::string& a, const std::string& b) { return a + std::string(1, '\0') + b; }

TEST(ConfigMalformed, TableOfFiles) {
    const struct {
        const char* what;
        std::string bytes;
        Settings expected;
    } cases[] = {
        // NUL ends the text of its line; the next line is read as usual.
        {"NUL inside a value", nul("width=64", "0\nheight=480\n"), {64, 480, 16, 1, 1, 0, 2}},
        {"NUL before the key", nul("", "width=640\nheight=480\n"), {800, 480, 16, 1, 1, 0, 2}},
        {"NUL bytes only", std::string(300, '\0'), {800, 600, 16, 1, 1, 0, 2}},
        // A line longer than 99 characters is skipped whole.
        {"a 100 000-character line, then a setting",
         std::string(100000, 'z') + "\nheight=480\n",
         {800, 480, 16, 1, 1, 0, 2}},
        {"a 100 000-character value", "width=" + std::string(100000, '7') + "\n", {800, 600, 16, 1, 1, 0, 2}},
        // Window settings no window can have are the defaults, the int range's
        // ends and beyond included.
        {"the largest int", "width=2147483647\ncolorbit=-2147483648\n", {800, 600, 16, 1, 1, 0, 2}},
        {"one beyond either end", "width=2147483648\ncolorbit=-2147483649\n", {800, 600, 16, 1, 1, 0, 2}},
        {"far beyond a long", "height=-99999999999999999999999999\n", {800, 600, 16, 1, 1, 0, 2}},
        {"a plus sign and leading zeros", "width=+000640\n", {640, 600, 16, 1, 1, 0, 2}},
        {"hexadecimal reads its leading 0", "width=0x400\n", {800, 600, 16, 1, 1, 0, 2}},
        {"a huge filter number", "filterForTexture=4294967297\n", {800, 600, 16, 1, 1, 0, 2}},
        {"a language number that wraps to 1 in 32 bits", "language=4294967297\n", {800, 600, 16, 1, 1, 0, 2}},
        // Line ends and their absence.
        {"CR only: one line, its first setting", "width=640\rheight=480\r", {640, 600, 16, 1, 1, 0, 2}},
        {"no final newline after the filter", "filterForTexture=1", {800, 600, 16, 1, 1, 0, 1}},
        {"8-bit bytes in keys and values",
         "wid\xe9th=1\n\xff\xfe=\x80\nfullscreen=\xc1no\n",
         {800, 600, 16, 1, 1, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Settings s = readBoth(c.bytes);
        EXPECT_EQ(s.width, c.expected.width);
        EXPECT_EQ(s.height, c.expected.height);
        EXPECT_EQ(s.bits, c.expected.bits);
        EXPECT_EQ(s.fullscreen, c.expected.fullscreen);
        EXPECT_EQ(s.english, c.expected.english);
        EXPECT_EQ(s.ask, c.expected.ask);
        EXPECT_EQ(s.filter, c.expected.filter);
    }
}

// Within the int range the reading is atoi's, digit for digit.
TEST(ConfigMalformed, IntegersInRangeReadAsTheCLibraryReadsThem) {
    const char* const texts[] = {"0",  "-0", "+7",  "007", "42abc", "-17 ", "2147483647", "-2147483648", "123456789",
                                 "-1", "",   "abc", "+",   "-",     "3.9",  "1e3",        "\r12",        "12\r"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(configInteger(text), std::atoi(text));
    }
}

// Random bytes: whatever the readers take, every setting keeps its meaning.
TEST(ConfigMalformed, BinaryGarbageKeepsEverySettingWithinItsMeaning) {
    uint32_t state = 99;
    for (int run = 0; run < 100; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::string bytes(4096, '\0');
        const std::string keys[] = {"width=", "height=", "colorbit=", "fullscreen=", "language=", "filterForTexture="};
        for (size_t i = 0; i < bytes.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            bytes[i] = static_cast<char>(state >> 24);
            if ((state & 0xFF) == 0 && i + 20 < bytes.size()) {
                const std::string& k = keys[(state >> 8) % 6];
                bytes.replace(i, k.size(), k);
                i += k.size() - 1;
            }
        }
        const Settings s = readBoth(bytes);
        EXPECT_TRUE(s.width >= 1 && s.width <= kMaxWindowSide) << s.width;
        EXPECT_TRUE(s.height >= 1 && s.height <= kMaxWindowSide) << s.height;
        EXPECT_TRUE(s.bits >= 1 && s.bits <= kMaxColorBits) << s.bits;
        EXPECT_TRUE(s.fullscreen == 0 || s.fullscreen == 1);
        EXPECT_TRUE(s.english == 0 || s.english == 1);
        EXPECT_TRUE(s.ask == 0 || s.ask == 1);
        EXPECT_TRUE(s.filter >= 0 && s.filter <= 3);
    }
}

}  // namespace
