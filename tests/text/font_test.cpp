// The bitmap font on the offscreen driver: where glyphs land, which glyph a
// code draws, the text state, and the display lists' lifetime.
#include <GL/gl.h>

#include <cstdio>
#include <memory>

#include "base/globals.h"
#include "gl/extensions.h"
#include "coded_font.h"
#include "support/text_cell_test.h"
#include "text/font.h"

namespace {

// Each test gets a Font built from a coded image, in which a pixel's colour tells which glyph it
// belongs to, so a test can read a window pixel back and ask what was drawn there. path_ and font_
// are filled after the base fixture is up and released before it goes down.
class FontTest : public TextCellTest {
protected:
    void SetUp() override {
        TextCellTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for
        // here. path_ and font_ then stay empty, which TearDown allows for, since it runs after a
        // skip too.
        if (IsSkipped()) return;
        path_ = writeCodedFontImage();
        ASSERT_FALSE(path_.empty());
        int failed = 0;
        font_.reset(new Font(path_.c_str(), failed));
        ASSERT_EQ(failed, 0);
        ASSERT_NE(font_->listBase, 0u);
    }
    void TearDown() override {
        // The font goes before the base fixture is torn down, because its destructor deletes
        // display lists and needs the GL context for that.
        font_.reset();
        if (!path_.empty()) std::remove(path_.c_str());
        TextCellTest::TearDown();
    }
    // Clears to black and prints one text in white with 2D texturing on.
    void print(int column, int row, const char* text, int set) {
        // A black background adds nothing under the text's blending, so a covered pixel keeps its
        // glyph's own colour and an uncovered one reads as -1.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        font_->beginText();
        font_->printText(column, row, text, set);
        font_->endText();
    }
    int glyphAt(int x, int y) const { return codedGlyph(gl_->pixel(x, y)); }

    std::string path_;
    std::unique_ptr<Font> font_;
};

// Pixels count y from the bottom of an 800 x 600 window. A cell is 16 x 16 with its lower-left
// corner at (11 * column, 584 - 16 * row), so column 71 starts at 781 and its second glyph at 792.
// Cells are wider than the advance: in "AB" both cover x 11 to 15, and the probes keep out of that
// strip.
TEST_F(FontTest, GlyphsLandInTheirCells) {
    struct Probe {
        int x, y, glyph;  // window pixel and the glyph expected there (-1: nothing)
    };
    // Some texts are split, as in "\xC1" "A", because a hex escape takes in every hex digit that
    // follows and A is one.
    struct Case {
        const char* name;
        int column, row;
        const char* text;
        int set;
        // All four entries have to be filled: one left out would be zeroed and ask for glyph 0 at
        // pixel (0, 0). Cases with fewer points repeat one.
        Probe probes[4];
    } cases[] = {
        {"A in set 0 is glyph 33 with its lower-left corner at (0, 584)",
         0,
         0,
         "A",
         0,
         {{0, 584, 33}, {15, 599, 33}, {16, 590, -1}, {5, 583, -1}}},
        {"A in set 1 is glyph 161", 0, 0, "A", 1, {{0, 584, 161}, {15, 599, 161}, {16, 590, -1}, {5, 583, -1}}},
        {"the second glyph follows 11 units to the right",
         0,
         0,
         "AB",
         0,
         {{8, 592, 33}, {19, 592, 34}, {26, 599, 34}, {27, 592, -1}}},
        {"row 1 is 16 units below row 0", 0, 1, "A", 0, {{0, 568, 33}, {15, 583, 33}, {8, 584, -1}, {8, 567, -1}}},
        {"column 10 starts at x = 110",
         10,
         0,
         "A",
         0,
         {{110, 584, 33}, {125, 599, 33}, {109, 590, -1}, {126, 590, -1}}},
        {"a set above 1 prints like set 1", 0, 0, "A", 2, {{8, 592, 161}, {8, 592, 161}, {8, 592, 161}, {8, 592, 161}}},
        {"a negative set prints like set 0", 0, 0, "A", -1, {{8, 592, 33}, {8, 592, 33}, {8, 592, 33}, {8, 592, 33}}},
        {"set 1 control codes reach the frame pieces",
         0,
         0,
         "\x12\x1a",
         1,
         {{8, 592, 114}, {19, 592, 122}, {8, 592, 114}, {19, 592, 122}}},
        {"codes 128-255 draw the space of their set",
         0,
         0,
         "\xC1"
         "A\xFF",
         0,
         {{8, 592, 0}, {19, 592, 33}, {30, 592, 0}, {8, 592, 0}}},
        {"... in set 1 too",
         0,
         0,
         "\x80"
         "A",
         1,
         {{8, 592, 128}, {19, 592, 161}, {8, 592, 128}, {8, 592, 128}}},
        {"control codes in set 0 draw the space",
         0,
         0,
         "\x05"
         "A",
         0,
         {{8, 592, 0}, {19, 592, 33}, {8, 592, 0}, {8, 592, 0}}},
        {"text runs past the right edge unclipped",
         71,
         0,
         "AB",
         0,
         {{781, 592, 33}, {798, 592, 34}, {799, 599, 34}, {780, 592, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        print(c.column, c.row, c.text, c.set);
        for (const Probe& p : c.probes) EXPECT_EQ(glyphAt(p.x, p.y), p.glyph) << "at " << p.x << "," << p.y;
    }
}

// The pen is the translation of the modelview matrix, m[12] and m[13]. Every byte has to advance
// it by 11, the last one included although it has no glyph, so 300 bytes end at x = 3300; row 3
// puts y at 584 - 48 = 536.
TEST_F(FontTest, LongTextsWithCodesWithoutGlyphsKeepTheirPen) {
    // Longer than one substitution chunk, with a byte without glyph at the end.
    std::string text(300, 'B');
    text[0] = 'A';
    text[299] = '\xE9';
    glMatrixMode(GL_MODELVIEW);
    font_->beginText();
    font_->printText(0, 3, text.c_str(), 0);
    float m[16];
    // The matrix is read before endText, which puts the caller's matrix back and loses the pen.
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    font_->endText();
    EXPECT_FLOAT_EQ(m[12], 300.0f * 11);
    EXPECT_FLOAT_EQ(m[13], 584.0f - 48);
}

// At half scale A covers x 0 to 8 and B 5.5 to 13.5. So x = 10 can only be B, and x = 14 is just
// past it.
TEST_F(FontTest, ScaledTextScalesGlyphsAndAdvance) {
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    font_->beginText();
    font_->printTextScaled(0, 0, "AB", 0, 0.5f, 0.5f);
    font_->endText();
    EXPECT_EQ(glyphAt(2, 586), 33);
    EXPECT_EQ(glyphAt(10, 586), 34) << "the advance is 5.5";
    EXPECT_EQ(glyphAt(14, 586), -1) << "glyphs are 8 wide";
    EXPECT_EQ(glyphAt(4, 593), -1) << "and 8 high";
}

TEST_F(FontTest, EmptyTextDrawsNothingAndLeavesThePen) {
    print(3, 2, "", 0);
    EXPECT_EQ(glyphAt(40, 560), -1);
    // print() has already restored the matrix, so the text is printed again to read the pen, which
    // stays at its start: 3 * 11 = 33 and 584 - 2 * 16 = 552.
    font_->beginText();
    font_->printText(3, 2, "", 0);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    font_->endText();
    EXPECT_FLOAT_EQ(m[12], 33.0f);
    EXPECT_FLOAT_EQ(m[13], 552.0f);
}

TEST_F(FontTest, BeginAndEndTextSetAndRestoreTheState) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Neither matrix is left at identity, so an endText that merely reset them would be caught.
    glOrtho(-1, 1, -2, 2, -3, 3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    float projectionBefore[16], modelviewBefore[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelviewBefore);

    glEnable(GL_DEPTH_TEST);
    font_->beginText();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint source = 0, destination = 0, bound = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    // With this factor black texels leave the background as it is and white ones replace it, so
    // the glyph image needs no alpha channel.
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_COLOR);
    EXPECT_EQ(static_cast<GLuint>(bound), font_->glyphTexture.textureName);
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // These entries are 2 / width and 2 / height of the orthographic view: one text unit is one
    // window pixel.
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 800);
    EXPECT_FLOAT_EQ(projection[5], 2.0f / 600);
    font_->printText(5, 5, "xyz", 0);
    font_->endText();

    float projectionAfter[16], modelviewAfter[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelviewAfter);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(projectionAfter[i], projectionBefore[i]) << i;
        EXPECT_FLOAT_EQ(modelviewAfter[i], modelviewBefore[i]) << i;
    }
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Blending was on before beginText, yet it is off now: endText switches it off and does not
    // bring back the earlier setting.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(FontTest, ListsLiveAsLongAsTheFont) {
    // The base is copied because font_ is gone when the lists are asked for again. The first and
    // last of the 256 lists stand for the whole block.
    const GLuint base = font_->listBase;
    EXPECT_TRUE(glIsList(base));
    EXPECT_TRUE(glIsList(base + 255));
    font_.reset();
    EXPECT_FALSE(glIsList(base));
    EXPECT_FALSE(glIsList(base + 255));
}

// The constructor reports failure through its second argument and leaves an object that can still
// be called. listBase stays 0, a value glGenLists returns only when it fails.
TEST_F(FontTest, MissingImageFailsWithoutLists) {
    int failed = 0;
    Font missing("no/such/font.bmp", failed);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(missing.listBase, 0u);
    missing.beginText();
    missing.printText(0, 0, "A", 0);  // draws nothing, and nothing breaks
    missing.endText();
}

// The glyph is code - 32 + 128 * set, with the set limited to 0 or 1: 'A' gives 65 - 32 = 33, and
// code 18 in set 1 gives 114. Control codes in set 0 would come out negative and codes from 128 up
// have no glyph, so both draw their set's space, 0 or 128.
TEST(GlyphCodes, WhichGlyphAByteDraws) {
    struct Case {
        unsigned char code;
        int set, glyph;
    } cases[] = {
        {'A', 0, 33},  {'A', 1, 161}, {' ', 0, 0},   {' ', 1, 128}, {'~', 0, 94},
        {127, 1, 223}, {18, 1, 114},  {26, 1, 122},  {1, 1, 97},    {31, 0, 0},
        {1, 0, 0},     {128, 0, 0},   {255, 1, 128}, {'A', 7, 161}, {'A', -3, 33},
    };
    for (const Case& c : cases) EXPECT_EQ(glyphOf(c.code, c.set), c.glyph) << int(c.code) << " set " << c.set;
}

}  // namespace
