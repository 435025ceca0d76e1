// data/init.txt reading: the file text goes in, the globals and the texture
// filter come out.
#include "base/config.h"
#include "base/globals.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts back the values that the tables below count on as defaults. Tests call it before reading,
// so that no row sees what the row before set, and again at their end for the tests that follow.
void resetStartupGlobals() {
    configWidth = 800;
    configHeight = 600;
    configColorBits = 16;
    // Since full-screen is already on, a row for "yes" must first switch it off with N to show any
    // effect.
    fullscreen = 1;
    isEnglish = 1;
}

// One file text and everything both readers should make of it.
struct ConfigCase {
    const char* name;
    const char* text;  // nullptr: no file at all
    int width, height, bits;
    // ask is what readStartupConfigFile returns: 1 when the file is missing or holds fullscreen=M,
    // otherwise 0.
    int fullscreen, isEnglish, ask;
    // filter is the value handed back through the reference. filterRead is the return value, which
    // tells only whether a file was read: it is 1 even where the key is absent and filter gets the
    // default 2.
    int filter, filterRead;
};

// As many characters as a line may hold, so whatever is appended lies beyond the limit.
const std::string kLong99 = std::string(99, 'x');

// Blanks and further equals signs drop out before the number is read, so "1 024" and "10=24" both
// give 1024. Reading stops at the first character that cannot continue the number: "480px" gives
// 480, while "0x400" gives 0, which is out of range and becomes 800. Exponents count, so 1e3 is
// 1000, and fractions are cut off, so 1024.9 is 1024.
const ConfigCase kCases[] = {
    // name                     text                                   w     h    bits fs en ask filt read
    {"no file", nullptr, 800, 600, 16, 1, 1, 1, 2, 0},
    {"empty file", "", 800, 600, 16, 1, 1, 0, 2, 1},
    {"keys any case", "WIDTH=1024\nHeight=768\nColorBit=32\n", 1024, 768, 32, 1, 1, 0, 2, 1},
    {"filter key exact", "filterForTexture=3\n", 800, 600, 16, 1, 1, 0, 3, 1},
    {"filter key lower case", "filterfortexture=3\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"filter above range", "filterForTexture=7\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"filter below range", "filterForTexture=-1\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"filter zero", "filterForTexture=0\n", 800, 600, 16, 1, 1, 0, 0, 1},
    {"filter carriage return", "filterForTexture=1\r\n", 800, 600, 16, 1, 1, 0, 1, 1},
    {"fullscreen yes", "fullscreen=N\nfullscreen=yes\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"fullscreen Ano", "fullscreen=N\nfullscreen=Ano\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"fullscreen no", "fullscreen=no\n", 800, 600, 16, 0, 1, 0, 2, 1},
    {"fullscreen maybe", "fullscreen=maybe\n", 800, 600, 16, 1, 1, 1, 2, 1},
    {"fullscreen N then M", "fullscreen=N\nfullscreen=M\n", 800, 600, 16, 0, 1, 1, 2, 1},
    {"fullscreen 0 no effect", "fullscreen=0\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"fullscreen empty", "fullscreen=\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"blanks inside key", "full screen = N\n", 800, 600, 16, 0, 1, 0, 2, 1},
    {"language Slovak", "language=1\n", 800, 600, 16, 1, 0, 0, 2, 1},
    {"language back English", "language=1\nlanguage=0\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"language 2 no effect", "language=2\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"trailing comment", "width=1024/ pixels\n", 1024, 600, 16, 1, 1, 0, 2, 1},
    {"comment line", "/ width=1024\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"blank inside number", "width=1 024\n", 1024, 600, 16, 1, 1, 0, 2, 1},
    {"tabs everywhere", "\tcolorbit\t=\t24\t\n", 800, 600, 24, 1, 1, 0, 2, 1},
    {"second equals dropped", "width=10=24\n", 1024, 600, 16, 1, 1, 0, 2, 1},
    {"last value wins", "width=640\nwidth=1280\n", 1280, 600, 16, 1, 1, 0, 2, 1},
    {"line without equals", "width\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"zero falls back", "width=0\nheight=0\ncolorbit=0\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"no digits falls back", "width=wide\nheight=\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"negative is the default", "width=-5\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"digits then junk", "height=480px\n", 800, 480, 16, 1, 1, 0, 2, 1},
    {"huge number is the default", "width=99999999999999999999\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"exponent read whole", "width=1e30\nheight=1e3\n", 800, 1000, 16, 1, 1, 0, 2, 1},
    {"fraction dropped", "width=1024.9\nheight=+768.0\n", 1024, 768, 16, 1, 1, 0, 2, 1},
    {"beyond a window side", "width=16385\nheight=16384\n", 800, 16384, 16, 1, 1, 0, 2, 1},
    {"colour depth beyond 32", "colorbit=33\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"colour depth 7 taken", "colorbit=7\n", 800, 600, 7, 1, 1, 0, 2, 1},
    {"hexadecimal reads its 0", "width=0x400\n", 800, 600, 16, 1, 1, 0, 2, 1},
    {"CR LF line ends", "width=640\r\nheight=480\r\n", 640, 480, 16, 1, 1, 0, 2, 1},
    {"no final newline", "height=480", 800, 480, 16, 1, 1, 0, 2, 1},
    {"unknown keys ignored", "depth=24\nfilter=3\n", 800, 600, 16, 1, 1, 0, 2, 1},
};

TEST(StartupConfig, TableOfFiles) {
    for (const ConfigCase& c : kCases) {
        SCOPED_TRACE(c.name);
        resetStartupGlobals();
        // No row expects -99, so a reader that leaves the variable untouched fails, even in the
        // row without a file.
        int filter = -99;
        int ask, read;
        if (c.text) {
            TempFile file("init.txt", c.text);
            // Each reader takes the path and goes through the file by itself, so neither depends
            // on the other having run.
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
    const std::string base = testing::TempDir() + "lumivar-config-kinds-" + std::to_string(getpid());
    std::filesystem::create_directories(base + "/folder.txt");
    // Nobody opens the writing end, so a plain blocking open for reading would hang the test here
    // instead of failing it.
    ASSERT_EQ(mkfifo((base + "/fifo.txt").c_str(), 0600), 0);
    {
        FILE* locked = std::fopen((base + "/locked.txt").c_str(), "wb");
        // Both settings differ from the defaults, so the checks below would notice if the file
        // were read after all.
        std::fputs("fullscreen=N\nfilterForTexture=0\n", locked);
        std::fclose(locked);
        // Permissions go only after the contents are written.
        chmod((base + "/locked.txt").c_str(), 0);
    }
    // Root may read a file whatever its permission bits say, so for root the locked file would
    // count as readable and is left out.
    const bool rootReadsAnything = geteuid() == 0;
    for (const char* name : {"folder.txt", "fifo.txt", "locked.txt"}) {
        if (rootReadsAnything && std::string(name) == "locked.txt") continue;
        SCOPED_TRACE(name);
        resetStartupGlobals();
        const std::string path = base + "/" + name;
        int filter = -99;
        EXPECT_EQ(readStartupConfigFile(path.c_str()), 1);
        EXPECT_EQ(readTextureFilterFile(path.c_str(), filter), 0);
        // A failed read still stores the default rather than leaving -99.
        EXPECT_EQ(filter, 2);
        EXPECT_EQ(fullscreen, 1);
        EXPECT_EQ(configWidth, 800);
    }
    // Deleting the locked file needs rights on its folder, not on the file.
    std::filesystem::remove_all(base);
    resetStartupGlobals();
}

// A line holds 99 characters: a longer one is skipped whole, so that its
// tail never reads as a setting, unless all it holds beyond them is blanks
// or a comment.
TEST(StartupConfig, LongLinesAreSkippedWhole) {
    // The lengths are counted to the character. 90 blanks and "width=640" make exactly 99, and the
    // carriage return that may follow as the hundredth does no harm. "width=", 91 blanks and "12"
    // also make 99, so cutting the line there would read a width of 12; the line is skipped
    // instead and 800 stays. In the row with 2 MB of blanks the height of 200 is lost with its
    // line, because a second setting follows beyond the limit.
    const struct {
        const char* name;
        std::string text;
        int width, height;
    } cases[] = {
        {"tail would be a setting", kLong99 + "width=640\nheight=480\n", 800, 480},
        {"comment head, setting tail", "/" + std::string(98, '-') + "width=640\n", 800, 600},
        {"exactly 99 then newline", std::string(90, ' ') + "width=640\n", 640, 600},
        {"exactly 99 then CR LF", std::string(90, ' ') + "width=640\r\n", 640, 600},
        {"value beyond the 99th character", "width=" + std::string(91, ' ') + "12" + "34\n", 800, 600},
        {"a setting, then 2 MB of blanks and another",
         "height = 200" + std::string(2 << 20, ' ') + "width=3000\nwidth=1280\n", 1280, 600},
        {"a setting, then blanks beyond 99", "width=640" + std::string(200, ' ') + "\t\r\n", 640, 600},
        {"a setting, then a long comment", "width=640 / " + std::string(300, 'c') + "\n", 640, 600},
        {"a setting, then blanks and a comment beyond 99", "width=640" + std::string(100, ' ') + "/ note=1\n", 640,
         600},
        {"the last line, longer and unended", "height=480\n" + std::string(150, 'w') + "width=2", 800, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetStartupGlobals();
        TempFile file("init.txt", c.text);
        // Only the sizes matter here, so the answer about asking is dropped.
        readStartupConfigFile(file.path());
        EXPECT_EQ(configWidth, c.width);
        EXPECT_EQ(configHeight, c.height);
    }
    resetStartupGlobals();
}

// What was not taken as written, line by line: what a window cannot be and
// skipped lines are said at start, the rest only to the inspector.
TEST(StartupConfig, NotesNameTheLineAndWhatIsUsed) {
    const std::string text = "width = -800\nheight=99999999999999999999\ncolorbit=7\n" + kLong99 +
                             "x\n"
                             "depth=24\nwidth=abc\nfullscreen=0\nlanguage=2\nfilterfortexture=1\n"
                             "filterForTexture=9\n=5\n/ a comment\n\nwidth=1024\r\ncolorbit=1e30\n";
    // In file order, as the notes are compared by position. Their text shows key and value with
    // one blank on either side of the equals sign, however the file spaced them.
    const struct {
        int line;
        bool atStart;
        const char* text;
    } expected[] = {
        {1, true, "width = -800: not a window width (1 to 16384 pixels); the default 800 instead"},
        {2, true, "height = 99999999999999999999: not a window height (1 to 16384 pixels); the default 600 instead"},
        {3, false, "colorbit = 7: displays offer 8, 15, 16, 24 or 32 bits: the nearest depth is taken"},
        {4, true, "a line longer than 99 characters: skipped whole"},
        {5, false, "depth = 24: unknown key, ignored"},
        {6, false, "width = abc: not a number: the default 800"},
        {7, false, "fullscreen = 0: not Y (or A), N or M: no effect"},
        {8, false, "language = 2: not 0 (English) or 1 (Slovak): no effect"},
        {9, false,
         "filterfortexture = 1: unknown key, ignored: the texture filter's key is filterForTexture, in this case"},
        {10, false, "filterForTexture = 9: not 0 to 3: the default 2 (linear, nearest mipmap)"},
        {11, false, "= 5: a value without a key, ignored"},
        {15, true, "colorbit = 1e30: not a colour depth (1 to 32 bits); the default 16 instead"},
    };
    resetStartupGlobals();
    TempFile file("init.txt", text);
    std::vector<ConfigNote> notes;
    // The list of notes is optional; the other tests read without one.
    readStartupConfigFile(file.path(), &notes);
    // The loop uses the same index for both lists, so a different count has to stop the test here.
    ASSERT_EQ(notes.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i].line, expected[i].line);
        EXPECT_EQ(notes[i].atStart, expected[i].atStart);
        EXPECT_EQ(notes[i].text, expected[i].text);
    }
    EXPECT_EQ(configWidth, 1024);
    EXPECT_EQ(configHeight, 600);
    EXPECT_EQ(configColorBits, 16);
    resetStartupGlobals();
}

// Tests the line splitter that yields the key and value texts by itself. Blanks go, the first
// equals sign divides, later ones vanish, and a line without one becomes all key with an empty
// value. The carriage return stays at the end of whichever part comes last, so callers must cope
// with it.
TEST(ConfigLine, SplitsKeepsCarriageReturnAndEmptiesLineAtEnd) {
    TempFile file("init.txt", "a b=c=d\r\nkey only\r\n");
    FILE* in = std::fopen(file.path(), "rb");
    ASSERT_NE(in, nullptr);
    // Key and value are as large as the line, since either may take up nearly all of it.
    char line[kConfigLineSize], key[kConfigLineSize], value[kConfigLineSize];
    ASSERT_EQ(readConfigLine(in, line, key, value), 1);
    EXPECT_STREQ(key, "ab");
    EXPECT_STREQ(value, "cd\r");
    ASSERT_EQ(readConfigLine(in, line, key, value), 1);
    EXPECT_STREQ(key, "keyonly\r");
    EXPECT_STREQ(value, "");
    // At the end of the file the result is 0 and line is emptied, so the last line's text cannot
    // be taken for a new one.
    EXPECT_EQ(readConfigLine(in, line, key, value), 0);
    EXPECT_STREQ(line, "");
    std::fclose(in);
}

// The shipped file starts windowed at 1024 x 768 in English with trilinear
// filtering, without asking.
TEST(StartupConfig, ShippedFile) {
    resetStartupGlobals();
    // Zero also proves that the file was found, as a missing one would return 1.
    EXPECT_EQ(readStartupConfig(), 0);
    EXPECT_EQ(configWidth, 1024);
    EXPECT_EQ(configHeight, 768);
    EXPECT_EQ(fullscreen, 0);
    EXPECT_EQ(isEnglish, 1);
    int filter = -1;
    EXPECT_EQ(readTextureFilterFile(kConfigPath, filter), 1);
    // Differs from the default 2, so it can only come from the file's own setting.
    EXPECT_EQ(filter, 3);
    resetStartupGlobals();
}

}  // namespace
