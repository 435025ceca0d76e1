// Message boxes and their text conversion: every box is one stderr line in
// UTF-8, and unattended boxes answer at once.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(Cp1250, ConvertsToUtf8) {
    // Bytes from 0x80 up become two or three bytes: 0xE1 is U+00E1 and gives C3 A1, while 0x80 is
    // the euro sign U+20AC and gives E2 82 AC. 0x81 has no character in the code page and is kept
    // as U+0081, which gives C2 81.
    const struct {
        const char* name;
        const char* in;
        const char* out;
    } cases[] = {
        {"ASCII unchanged", "Chyba pri tvorbe okna.", "Chyba pri tvorbe okna."},
        {"a-acute", "Nejde n\xE1jst PixelFormat.", "Nejde n\xC3\xA1jst PixelFormat."},
        {"Slovak letters", "\x9E\xE4\xE8\xEF\xF2\xF4", "\xC5\xBE\xC3\xA4\xC4\x8D\xC4\x8F\xC5\x88\xC3\xB4"},
        {"euro sign, three bytes", "\x80", "\xE2\x82\xAC"},
        {"undefined byte passes through", "\x81", "\xC2\x81"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Longer than any result in the table, so nothing is cut here.
        char out[64];
        platform::cp1250ToUtf8(c.in, out, sizeof out);
        EXPECT_STREQ(out, c.out);
    }
}

// A short output buffer ends on a whole character, terminated.
TEST(Cp1250, ShortBufferNeverSplitsACharacter) {
    // The size counts the terminator. With 3 bytes, after the n and the terminator one byte is
    // left, too few for the two of a-acute, so the text ends at the n; 4 bytes hold it and 5 add
    // the j.
    const struct {
        int size;
        const char* out;
    } cases[] = {{1, ""}, {2, "n"}, {3, "n"}, {4, "n\xC3\xA1"}, {5, "n\xC3\xA1j"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        char out[8];
        // Filled with a visible letter, so that a missing terminator shows up as extra text in the
        // comparison.
        std::memset(out, 'Z', sizeof out);
        platform::cp1250ToUtf8("n\xE1jst", out, c.size);
        EXPECT_STREQ(out, c.out);
    }
}

TEST(MessageBox, UnattendedWritesOneLineAndAnswers) {
    setenv("LUMIVAR_NONINTERACTIVE", "1", 1);
    ASSERT_TRUE(platform::messageBoxesUnattended());
    // YesNo comes with both answers, which shows that the reply is the one the caller passed and
    // does not follow from the buttons.
    const struct {
        platform::Buttons buttons;
        platform::Answer unattended;
    } cases[] = {
        {platform::Buttons::Ok, platform::Answer::Ok},
        {platform::Buttons::YesNo, platform::Answer::No},
        {platform::Buttons::YesNo, platform::Answer::Yes},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const platform::Answer answer = platform::messageBox("Nejde n\xE1jst PixelFormat.", "ERROR",
                                                             platform::Icon::Exclamation, c.buttons, c.unattended);
        // The line is the caption, a colon and the text, converted to UTF-8: the single byte E1
        // arrives as C3 A1.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Nejde n\xC3\xA1jst PixelFormat.\n");
        EXPECT_EQ(answer, c.unattended);
    }
}

// A box of the program's own speaks the user's language; standard error
// gets the English, one line, in either language.
TEST(MessageBox, BilingualBoxWritesOneEnglishLine) {
    setenv("LUMIVAR_NONINTERACTIVE", "1", 1);
    // The English text has a line break to show how it is kept to one line: the break is written
    // as a semicolon and a space. The second string of each pair is in code page 1250.
    const platform::Words text = {"Two lines:\nthe second", "Dva riadky:\ndruh\xFD"};
    const platform::Words caption = {"Notice", "Ozn\xE1menie"};
    // With no line given, the output is built from the English caption and text whatever the
    // language flag says. A given line replaces both, caption included.
    const struct {
        int english;
        const char* line;
        const char* want;
    } cases[] = {
        {1, nullptr, "Notice: Two lines:; the second\n"},
        {0, nullptr, "Notice: Two lines:; the second\n"},
        {0, "lumivar: a line of its own", "lumivar: a line of its own\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        testing::internal::CaptureStderr();
        platform::messageBox(text, caption, c.english, platform::Icon::Information, c.line);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.want);
    }
}

}  // namespace
