// data/init.txt reading: the file text goes in, the globals and the texture
// filter come out.
#include "app/config.h"
#include "app/globals.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {


// Puts back the values the tables below expect wherever a file changes nothing: 800 x 600 x 16,
// fullscreen, English. The readers work on globals, so the tests that call them reset before a
// case, to shed what the last one left, and once more at the end for whatever test runs next.
void resetStartupGlobals() {
    configWidth = 800;
    configHeight = 600;
    configColorBits = 16;
    fullscreen = 1;
    isEnglish = 1;
}

// One file text and what both readers must make of it. The numbers are compared after the two
// calls, so a row describes the end state, not single steps.
struct ConfigCase {
    const char* name;
    const char* text;  // nullptr: no file at all
    int width, height, bits;
    // ask is the return value of readStartupConfigFile: 1 for a missing file or a fullscreen value
    // that is neither a yes nor a no, such as maybe.
    int fullscreen, isEnglish, ask;
    // filter is what readTextureFilterFile leaves in its out parameter, filterRead what it
    // returns: 0 only in the row without a file.
    int filter, filterRead;
};

// As long as one full read of a line, so whatever is appended to it starts the next read.
const std::string kLong99 = std::string(99, 'x');

// Where the expected value equals the default, some rows first set the opposite: fullscreen=N
// gives 0, so the 1 after fullscreen=yes must come from the second line. Blanks and further equals
// signs vanish before the number is read, so both 1 024 and 10=24 give 1024. A filter outside its
// range, 7 or -1, gives 2, while 0 is a valid choice; for width, 0 falls back to 800 but -5 is
// kept.
const ConfigCase kCases[] = {
    // name                     text                                   w     h    bits fs en ask filt read
    {"no file",                 nullptr,                               800,  600, 16,  1, 1, 1,  2, 0},
    {"empty file",              "",                                    800,  600, 16,  1, 1, 0,  2, 1},
    {"keys any case",           "WIDTH=1024\nHeight=768\nColorBit=32\n", 1024, 768, 32,  1, 1, 0,  2, 1},
    {"filter key exact",        "filterForTexture=3\n",                800,  600, 16,  1, 1, 0,  3, 1},
    {"filter key lower case",   "filterfortexture=3\n",                800,  600, 16,  1, 1, 0,  2, 1},
    {"filter above range",      "filterForTexture=7\n",                800,  600, 16,  1, 1, 0,  2, 1},
    {"filter below range",      "filterForTexture=-1\n",               800,  600, 16,  1, 1, 0,  2, 1},
    {"filter zero",             "filterForTexture=0\n",                800,  600, 16,  1, 1, 0,  0, 1},
    {"filter carriage return",  "filterForTexture=1\r\n",              800,  600, 16,  1, 1, 0,  1, 1},
    {"fullscreen yes",          "fullscreen=N\nfullscreen=yes\n",      800,  600, 16,  1, 1, 0,  2, 1},
    {"fullscreen Ano",          "fullscreen=N\nfullscreen=Ano\n",      800,  600, 16,  1, 1, 0,  2, 1},
    {"fullscreen no",           "fullscreen=no\n",                     800,  600, 16,  0, 1, 0,  2, 1},
    {"fullscreen maybe",        "fullscreen=maybe\n",                  800,  600, 16,  1, 1, 1,  2, 1},
    {"fullscreen N then M",     "fullscreen=N\nfullscreen=M\n",        800,  600, 16,  0, 1, 1,  2, 1},
    {"fullscreen 0 no effect",  "fullscreen=0\n",                      800,  600, 16,  1, 1, 0,  2, 1},
    {"fullscreen empty",        "fullscreen=\n",                       800,  600, 16,  1, 1, 0,  2, 1},
    {"blanks inside key",       "full screen = N\n",                   800,  600, 16,  0, 1, 0,  2, 1},
    {"language Slovak",         "language=1\n",                        800,  600, 16,  1, 0, 0,  2, 1},
    {"language back English",   "language=1\nlanguage=0\n",            800,  600, 16,  1, 1, 0,  2, 1},
    {"language 2 no effect",    "language=2\n",                        800,  600, 16,  1, 1, 0,  2, 1},
    {"trailing comment",        "width=1024/ pixels\n",                1024, 600, 16,  1, 1, 0,  2, 1},
    {"comment line",            "/ width=1024\n",                      800,  600, 16,  1, 1, 0,  2, 1},
    {"blank inside number",     "width=1 024\n",                       1024, 600, 16,  1, 1, 0,  2, 1},
    {"tabs everywhere",         "\tcolorbit\t=\t24\t\n",               800,  600, 24,  1, 1, 0,  2, 1},
    {"second equals dropped",   "width=10=24\n",                       1024, 600, 16,  1, 1, 0,  2, 1},
    {"last value wins",         "width=640\nwidth=1280\n",             1280, 600, 16,  1, 1, 0,  2, 1},
    {"line without equals",     "width\n",                             800,  600, 16,  1, 1, 0,  2, 1},
    {"zero falls back",         "width=0\nheight=0\ncolorbit=0\n",     800,  600, 16,  1, 1, 0,  2, 1},
    {"no digits falls back",    "width=wide\nheight=\n",               800,  600, 16,  1, 1, 0,  2, 1},
    {"negative kept",           "width=-5\n",                          -5,   600, 16,  1, 1, 0,  2, 1},
    {"digits then junk",        "height=480px\n",                      800,  480, 16,  1, 1, 0,  2, 1},
    {"huge number saturates",   "width=99999999999999999999\n",        INT_MAX, 600, 16, 1, 1, 0, 2, 1},
    {"CR LF line ends",         "width=640\r\nheight=480\r\n",         640,  480, 16,  1, 1, 0,  2, 1},
    {"no final newline",        "height=480",                          800,  480, 16,  1, 1, 0,  2, 1},
    {"unknown keys ignored",    "depth=24\nfilter=3\n",                800,  600, 16,  1, 1, 0,  2, 1},
};

TEST(StartupConfig, TableOfFiles) {
    for (const ConfigCase& c : kCases) {
        SCOPED_TRACE(c.name);
        resetStartupGlobals();
        // No row expects -99, so a 2 in the result was written by the reader, even when there is
        // no file.
        int filter = -99;
        int ask, read;
        if (c.text) {
            // Both readers run inside this block, while the temporary file object is alive.
            TempFile file("init.txt", c.text);
            ask = readStartupConfigFile(file.path());
            read = readTextureFilterFile(file.path(), filter);
        } else {
            ask = readStartupConfigFile("/nonexistent/lumivar/init.txt");
            read = readTextureFilterFile("/nonexistent/lumivar/init.txt", filter);
        }
        EXPECT_EQ(configWidth, c.width);
        EXPECT_EQ(configHeight, c.height);
        EXPECT_EQ(configColorBits, c.bits);
        EXPECT_EQ(fullscreen, c.fullscreen);
        EXPECT_EQ(isEnglish, c.isEnglish);
        EXPECT_EQ(ask, c.ask);
        EXPECT_EQ(filter, c.filter);
        EXPECT_EQ(read, c.filterRead);
    }
    resetStartupGlobals();
}

// What is not a readable regular file is no file: the question is asked and
// every default holds, and nothing blocks on a FIFO without a writer.
TEST(StartupConfig, AnythingButARegularFileIsMissing) {
    // The process id keeps test programs running side by side out of each other's folder.
    const std::string base = testing::TempDir() + "lumivar-config-kinds-" + std::to_string(getpid());
    // Creates the base folder on the way; folder.txt itself is a directory despite its name.
    std::filesystem::create_directories(base + "/folder.txt");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
    // reader that simply opened it would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((base + "/fifo.txt").c_str(), 0600), 0);
    {
        // The contents differ from the defaults: if the file were read after all, fullscreen and
        // the filter would come out as 0 and the checks below would fail.
        FILE* locked = std::fopen((base + "/locked.txt").c_str(), "wb");
        std::fputs("fullscreen=N\nfilterForTexture=0\n", locked);
        std::fclose(locked);
        chmod((base + "/locked.txt").c_str(), 0);
    }
    // Root may read a file whatever its mode, so for root the locked file is an ordinary readable
    // one and its case is left out.
    const bool rootReadsAnything = geteuid() == 0;
    for (const char* name : {"folder.txt", "fifo.txt", "locked.txt"}) {
        if (rootReadsAnything && std::string(name) == "locked.txt") continue;
        SCOPED_TRACE(name);
        resetStartupGlobals();
        const std::string path = base + "/" + name;
        int filter = -99;
        EXPECT_EQ(readStartupConfigFile(path.c_str()), 1);
        EXPECT_EQ(readTextureFilterFile(path.c_str(), filter), 0);
        EXPECT_EQ(filter, 2);
        EXPECT_EQ(fullscreen, 1);
        EXPECT_EQ(configWidth, 800);
    }
    std::filesystem::remove_all(base);
    resetStartupGlobals();
}

// 99 characters are taken at a time: the tail of a longer line is a line of
// its own, even when the head is a comment.
TEST(StartupConfig, LongLinesSplitAt99Characters) {
    // Each text is built around the 99-character limit. A slash and 98 dashes fill one read, so
    // width=640 behind them is no longer part of the comment. 90 blanks and the 9 characters of
    // width=640 just fit. In the last case 6 + 91 + 2 characters are taken, which leaves 34 as a
    // line without an equals sign and the width at 12, not 1234.
    const struct {
        const char* name;
        std::string text;
        int width;
    } cases[] = {
        {"tail is a setting", kLong99 + "width=640\n", 640},
        {"comment head, setting tail", "/" + std::string(98, '-') + "width=640\n", 640},
        {"exactly 99 then newline", std::string(90, ' ') + "width=640\n", 640},
        {"value cut at the 99th character", "width=" + std::string(91, ' ') + "12" + "34\n", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetStartupGlobals();
        TempFile file("init.txt", c.text);
        readStartupConfigFile(file.path());
        EXPECT_EQ(configWidth, c.width);
    }
    resetStartupGlobals();
}

// Follows one open file through three calls. Blanks and later equals signs are dropped, so the
// first line splits into ab and cd; a line without an equals sign is all key. The carriage return
// survives in both, so callers have to cope with it at the end of a value or key.
TEST(ConfigLine, SplitsKeepsCarriageReturnAndEmptiesLineAtEnd) {
    TempFile file("init.txt", "a b=c=d\r\nkey only\r\n");
    FILE* in = std::fopen(file.path(), "rb");
    ASSERT_NE(in, nullptr);
    // Key and value are as large as the line, since either may take nearly all of it.
    char line[kConfigLineSize], key[kConfigLineSize], value[kConfigLineSize];
    ASSERT_EQ(readConfigLine(in, line, key, value), 1);
    EXPECT_STREQ(key, "ab");
    EXPECT_STREQ(value, "cd\r");
    ASSERT_EQ(readConfigLine(in, line, key, value), 1);
    EXPECT_STREQ(key, "keyonly\r");
    EXPECT_STREQ(value, "");
    // The end of the file gives 0 and also clears the line, so no text of the previous call
    // remains in it.
    EXPECT_EQ(readConfigLine(in, line, key, value), 0);
    EXPECT_STREQ(line, "");
    std::fclose(in);
}

// The shipped file starts windowed at 1024 x 768 in English with trilinear
// filtering, without asking.
TEST(StartupConfig, ShippedFile) {
    // The reset values differ from the size and window mode expected below, so 1024, 768 and 0 can
    // only come from the file.
    resetStartupGlobals();
    EXPECT_EQ(readStartupConfig(), 0);
    EXPECT_EQ(configWidth, 1024);
    EXPECT_EQ(configHeight, 768);
    EXPECT_EQ(fullscreen, 0);
    EXPECT_EQ(isEnglish, 1);
    int filter = -1;
    EXPECT_EQ(readTextureFilterFile(kConfigPath, filter), 1);
    EXPECT_EQ(filter, 3);
    resetStartupGlobals();
}

}  // namespace
