// A shown menu on the offscreen driver: the box, every line's text read back
// through a colour-coded font, the red selection, the frame, and runMenu's
// use of the cursor.
#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "gl/extensions.h"
#include "menu_test_support.h"
#include "platform/virtual_keys.h"
#include "support/fake_platform.h"
#include "support/text_cell_test.h"
#include "text/coded_font.h"
#include "text/font.h"

namespace {

// Draws whole menus into an offscreen image and checks what comes out. A test picks a generated
// font image, fills a menu, calls frame(), which clears the image and calls runMenu, and then
// samples pixels or looks at the values the menu changed. With the coded font the colour of one
// pixel per cell tells which glyph was drawn, so a row can be read back as text; the blank font
// serves where only the box or the input matters. Input goes in through the keys array and the
// fake desktop's cursor, both set before frame(). Cell positions come from layout(), asked once
// the menu is filled.
constexpr float kStep = 0.02f;

class MenuDrawTest : public TextCellTest {
protected:
    void SetUp() override {
        TextCellTest::SetUp();
        // The base class may skip the test; TearDown still runs then, with both pointers null.
        if (IsSkipped()) return;
        // Key state outlives a test, so it is cleared here and again in TearDown; a key left held
        // would work the next menu.
        std::memset(keys, 0, sizeof keys);
        fullscreen = 0;
        // 808 x 628 less a border of 4 on every side and a caption of 20 leaves a client area of
        // 800 x 600, with its corner at (104, 74) on the screen. cursorOn adds the same numbers,
        // so the two must change together.
        desktop_.window = {100, 50, 100 + 808, 50 + 628};
        desktop_.border = 4;
        desktop_.caption = 20;
        desktop_.cursor = {0, 0};
    }
    void TearDown() override {
        // The menu was given a pointer to the font, so it goes first. The base class is torn down
        // last because the font was made after its SetUp.
        menu_.reset();
        font_.reset();
        for (const std::string& p : files_) std::remove(p.c_str());
        std::memset(keys, 0, sizeof keys);
        TextCellTest::TearDown();
    }
    void useFont(const std::string& path) {
        ASSERT_FALSE(path.empty());
        // Noted before the font is loaded, so that TearDown removes the file even if loading
        // fails.
        files_.push_back(path);
        int failed = 0;
        font_.reset(new Font(path.c_str(), failed));
        ASSERT_EQ(failed, 0);
        menu_.reset(new Menu(font_.get()));
    }
    // One frame over a plain background.
    void frame(float grey = 0.0f) {
        glClearColor(grey, grey, grey, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        menu_->runMenu(kStep);
    }
    // Screen position of the middle of a text cell, for the fake cursor.
    platform::Point cursorOn(int column, int row) const {
        // Column 0, row 0 gives (109, 82): the client corner (104, 74) plus 5 and 8, about the
        // middle of an 11 x 16 cell.
        return {100 + 4 + column * 11 + 5, 50 + 20 + 4 + row * 16 + 8};
    }
    // Pixel of a cell that only its own glyph covers (the previous glyph's
    // square reaches 5 units into it).
    uint32_t cellPixel(int column, int row) const { return gl_->pixel(column * 11 + 8, 584 - row * 16 + 8); }
    // Text of a row in the given glyph set, read back from the coded font.
    std::string readRow(int row, int fromColumn, int toColumn, int set = 0) const {
        std::string text;
        for (int column = fromColumn; column < toColumn; ++column) {
            // Glyph numbers start at the space, hence the + 32, and set 1 begins 128 glyphs later.
            // Glyph 43 of set 0 reads as character 75, 'K'; a cell without a glyph gives a
            // negative number and reads as a space.
            const int glyph = codedGlyph(cellPixel(column, row));
            text += glyph < 0 ? ' ' : static_cast<char>(glyph - 128 * set + 32);
        }
        return text;
    }

    FakeDesktop desktop_;
    // Takes the address of desktop_, so it must be declared after it; it is then also destroyed
    // before it.
    ScopedDesktop scoped_{&desktop_};
    std::unique_ptr<Font> font_;
    std::unique_ptr<Menu> menu_;
    std::vector<std::string> files_;
};

// Writes `text` into `line` from `column` on.
void put(std::string& line, int column, const std::string& text) {
    // A short line is first filled with spaces, so a value can be put far to the right of its
    // label.
    if (line.size() < static_cast<std::size_t>(column) + text.size()) line.resize(column + text.size(), ' ');
    line.replace(static_cast<std::size_t>(column), text.size(), text);
}

// Each edge is checked by its last dark pixel and the first light one beyond it. Of the 70 pixels
// of height, from 269 to 338, the three lines take 48 and the margins 22.
TEST_F(MenuDrawTest, BoxSpansTheLayout) {
    useFont(writeBlankFontImage());
    int lighting = 0, help = 0;
    menu_->addTitle("Title");
    menu_->addToggle("twenty characters!!!", 'L', &lighting, 0);
    menu_->addHold("Help", 'H', &help);
    frame(0.5f);
    // x from 11 * 22 - 5 to 11 * (22 + 27 + 1), y from 589 - 16 * 20 to 611 - 16 * 17.
    const int middleY = 300, middleX = 400;
    // The top byte is a single colour channel: about 127 for the plain grey and about 89 under the
    // box, so 100 tells them apart.
    auto darkened = [&](int x, int y) { return (gl_->pixel(x, y) >> 24) < 100; };
    EXPECT_TRUE(darkened(237, middleY));
    EXPECT_FALSE(darkened(236, middleY));
    EXPECT_TRUE(darkened(549, middleY));
    EXPECT_FALSE(darkened(550, middleY));
    EXPECT_TRUE(darkened(middleX, 269));
    EXPECT_FALSE(darkened(middleX, 268));
    EXPECT_TRUE(darkened(middleX, 338));
    EXPECT_FALSE(darkened(middleX, 339));
    const int shade = static_cast<int>(gl_->pixel(middleX, middleY) >> 24);
    EXPECT_NEAR(shade, 0.5 * 0.7 * 255, 2) << "30 % black over the background";
}

TEST_F(MenuDrawTest, EveryKindShowsItsLine) {
    useFont(writeCodedFontImage());
    int lighting = 0, help = 0, anisotropy = 0;
    float blur = 0.0f;
    menu_->addTitle("Menu");
    menu_->addToggle("Lighting", 'K', &lighting, 0);
    menu_->addHold("Help", 'H', &help);
    menu_->addSliderValue("Motion blur", 'B', &blur, 0.0f, 1.0f, 0.18f);
    menu_->addChoiceList("anisotropic_filter", -1, &anisotropy);
    const int off = 1, two = 2;
    menu_->addChoice("anisotropic filter: OFF", &off);
    menu_->addChoice("anisotropic filter: 2", &two);
    menu_->selectChoice(0);
    // Items with a null target must still draw. The trigger and the toggle lose their label and
    // show only exclamation marks in the value column, while the choice list keeps its label and
    // key.
    menu_->addTrigger("Slovensky jazyk", -1, nullptr);
    menu_->addToggle("Unbound", -1, nullptr, 0);
    menu_->addChoiceList("unbound choice", 'J', nullptr);
    menu_->selected = 1;
    frame();

    const MenuLayout l = menu_->layout();
    // The longest text is the entry "anisotropic filter: OFF" with 23 characters, not the list's
    // own name with 18, so entries count towards the width.
    ASSERT_EQ(l.maxLen, 23);
    ASSERT_EQ(l.width, 23 + 11);
    const int C = l.column, X = l.valueColumn, R0 = l.firstRow;
    std::string expected[8];
    put(expected[0], C, "Menu");
    put(expected[1], C, "Lighting");
    put(expected[1], X, ": OFF");
    put(expected[1], X + 6, "K");
    put(expected[2], C, "Help");
    put(expected[2], X, ":");
    put(expected[2], X + 2, "H");
    put(expected[3], C, "Motion blur");
    put(expected[3], X, ":");
    put(expected[3], X + 2, "0.18");
    put(expected[3], X + 10, "B");
    // A choice list shows its current entry in place of its own name, and a dash stands for no hot
    // key.
    put(expected[4], C, "anisotropic filter: OFF");
    put(expected[4], X, ":");
    put(expected[4], X + 2, "-");
    put(expected[5], X, ": !!! !");
    put(expected[6], X, ": !!! !");
    put(expected[7], C, "unbound choice");
    put(expected[7], X, ":");
    put(expected[7], X + 2, "J");
    put(expected[7], X + 4, "!!!");
    for (int i = 0; i < 8; ++i) {
        // Padded to the full width of the box, so a stray glyph after the text fails the
        // comparison too.
        expected[i].resize(static_cast<std::size_t>(C + l.width), ' ');
        EXPECT_EQ(readRow(R0 + i, C, C + l.width), expected[i].substr(static_cast<std::size_t>(C))) << "item " << i;
    }

    // The selected line is red, the others white.
    EXPECT_TRUE(tintedRed(cellPixel(C, R0 + 1)));
    EXPECT_TRUE(tintedRed(cellPixel(X + 6, R0 + 1)));
    EXPECT_FALSE(tintedRed(cellPixel(C, R0)));
    EXPECT_FALSE(tintedRed(cellPixel(C, R0 + 2)));

    // The frame, in glyph set 1: corners 18/20/24/26, edges 19/21/23/25.
    const int n = l.items, w = l.width;
    // Corner 18 of set 1 is 18 - 32 + 128 = 114 in the font image; the other frame numbers come
    // about the same way.
    EXPECT_EQ(codedGlyph(cellPixel(C - 1, R0 - 1)), 114);
    EXPECT_EQ(codedGlyph(cellPixel(C + w, R0 - 1)), 116);
    EXPECT_EQ(codedGlyph(cellPixel(C - 1, R0 + n)), 120);
    EXPECT_EQ(codedGlyph(cellPixel(C + w, R0 + n)), 122);
    for (int column = C; column < C + w; ++column) {
        EXPECT_EQ(codedGlyph(cellPixel(column, R0 - 1)), 115) << column;
        EXPECT_EQ(codedGlyph(cellPixel(column, R0 + n)), 121) << column;
    }
    for (int row = R0; row < R0 + n; ++row) {
        EXPECT_EQ(codedGlyph(cellPixel(C - 1, row)), 117) << row;
        EXPECT_EQ(codedGlyph(cellPixel(C + w, row)), 119) << row;
    }
    EXPECT_FALSE(tintedRed(cellPixel(C - 1, R0 + 1))) << "the frame is white";
    EXPECT_EQ(codedGlyph(cellPixel(C + w + 1, R0)), -1);
}

TEST_F(MenuDrawTest, ToggleShowsOnAndTheHotKeyTheUserAssigns) {
    useFont(writeCodedFontImage());
    int lighting = 0;
    menu_->addToggle("Lighting", 'L', &lighting, 0);
    const MenuLayout l = menu_->layout();
    const int X = l.valueColumn, row = l.firstRow;
    // The only item is selected from the start, and keys are handled before the line is drawn, so
    // every change shows in the same frame.
    keys['K'] = 1;
    frame();
    EXPECT_EQ(readRow(row, X, X + 7), ": OFF K");
    keys[vk::Right] = 1;
    frame();
    EXPECT_EQ(readRow(row, X, X + 7), ": ON  K");
    keys[vk::Backspace] = 1;
    frame();
    EXPECT_EQ(readRow(row, X, X + 7), ": ON  -");
}

TEST_F(MenuDrawTest, RunMenuSelectsByTheCursorInClientCoordinates) {
    useFont(writeBlankFontImage());
    int lighting = 0, anisotropy = 0;
    menu_->addTitle("Menu");
    menu_->addToggle("Lighting", 'L', &lighting, 0);
    menu_->addChoiceList("anisotropic_filter", -1, &anisotropy);
    const int one = 1, two = 2;
    menu_->addChoice("anisotropic filter: OFF", &one);
    menu_->addChoice("anisotropic filter: 2", &two);
    menu_->selectChoice(0);
    const MenuLayout l = menu_->layout();

    // The first frame only gives runMenu a position to compare the next one with, so resting on
    // item 1 selects nothing yet.
    desktop_.cursor = cursorOn(l.column + 1, l.firstRow + 1);
    frame();
    EXPECT_EQ(menu_->selected, 0) << "the first frame is never a mouse move";

    desktop_.cursor = cursorOn(l.column + 1, l.firstRow + 2);
    keys[vk::LeftButton] = 1;
    frame();
    EXPECT_EQ(menu_->selected, 2);
    EXPECT_EQ(anisotropy, 1) << "the click that came with the move is discarded";

    keys[vk::LeftButton] = 1;
    frame();
    EXPECT_EQ(anisotropy, 2) << "a click on the still cursor works the item";

    // From 5 to 10 pixels into an 11-pixel cell: the mouse moves but the highlight does not, so
    // this click counts and the list wraps from 2 back to 1.
    desktop_.cursor.x += 5;  // still on the same line
    keys[vk::LeftButton] = 1;
    frame();
    EXPECT_EQ(anisotropy, 1);

    // Full screen: no frame around the client area, window at the origin.
    fullscreen = 1;
    desktop_.window = {0, 0, 800, 600};
    // A point in item 1 without border or caption. If those 24 pixels were still subtracted, y
    // would land in the row above and select item 0.
    desktop_.cursor = {l.column * 11 + 5 + 11, (l.firstRow + 1) * 16 + 8};
    frame();
    EXPECT_EQ(menu_->selected, 1);
    fullscreen = 0;
}

TEST_F(MenuDrawTest, RunMenuDragsASlider) {
    useFont(writeBlankFontImage());
    float blur = 0.0f;
    menu_->addSliderValue("Motion blur", 'B', &blur, 0.0f, 1.0f, 0.5f);
    const MenuLayout l = menu_->layout();
    desktop_.cursor = cursorOn(l.column, l.firstRow);
    frame();
    keys[vk::LeftButton] = 1;
    // A drag changes the position by 0.003 per pixel: 100 pixels take it from 0.5 to 0.8, and 50
    // back to 0.65.
    desktop_.cursor.x += 100;
    frame();
    EXPECT_NEAR(blur, 0.8f, 1e-5f);
    desktop_.cursor.x -= 50;
    frame();
    EXPECT_NEAR(blur, 0.65f, 1e-5f) << "the held button keeps dragging";
}

TEST_F(MenuDrawTest, EmptyMenuDrawsOnlyItsFrame) {
    useFont(writeCodedFontImage());
    frame();
    const MenuLayout l = menu_->layout();
    EXPECT_EQ(codedGlyph(cellPixel(l.column - 1, l.firstRow - 1)), 114);
    // With no items and no width, the right corners stand in the column next to the left ones and
    // the bottom row directly follows the top one.
    EXPECT_EQ(codedGlyph(cellPixel(l.column, l.firstRow)), 122);  // the 0-wide frame's last corner
}

}  // namespace
