// Building menus: label cuts, the side effects on targets and keys, choices
// and sliders.
#include <functional>
#include <string>

#include "menu_test_support.h"

namespace {

// Builds small menus without drawing them and compares what they hold afterwards with tables of
// expected results. Each table row pairs a build function with either a check function or expected
// layout numbers, and a loop gives each row its own Menu, so items[0] is the first item that row
// added. The building cases look at items, bound variables and the shared keys array; the layout
// cases look only at the text cells that layout() returns. Two plain tests at the end cover the
// free functions that turn mouse positions into cells and hot keys into characters.
class MenuModelTest : public MenuKeysTest {};

struct BuildCase {
    const char* name;
    // The targets come by reference because a menu item keeps their address and may write through
    // it later, as selectChoice does. check gets copies, taken after build has finished.
    std::function<void(Menu&, int& intTarget, float& floatTarget)> build;
    std::function<void(const Menu&, int intTarget, float floatTarget)> check;
};

const std::string sixty(60, 'x');
const std::string eighty(80, 'y');

TEST_F(MenuModelTest, BuildingOperations) {
    const BuildCase cases[] = {
        {"toggle sets its initial value and leaves its key held",
         [](Menu& m, int& t, float&) {
             // The key is marked as held before the call, so the check can tell a key left alone
             // from one that was cleared. The target starts at 7 for the same reason: a result of
             // 0 must come from addToggle.
             keys['L'] = 1;
             t = 7;
             m.addToggle("Lighting", 'L', &t, 0);
         },
         [](const Menu& m, int t, float) {
             EXPECT_EQ(t, 0);
             EXPECT_EQ(keys['L'], 1);
             EXPECT_EQ(m.items[0].kind, ItemKind::Toggle);
             EXPECT_EQ(m.items[0].hotKey, 'L');
             EXPECT_STREQ(m.items[0].label, "Lighting");
         }},
        {"hold zeroes its target and clears its key",
         [](Menu& m, int& t, float&) {
             keys['H'] = 1;
             t = 5;
             m.addHold("Help", 'H', &t);
         },
         [](const Menu&, int t, float) {
             EXPECT_EQ(t, 0);
             EXPECT_EQ(keys['H'], 0);
         }},
        {"trigger zeroes its target and clears its key",
         [](Menu& m, int& t, float&) {
             keys['Q'] = 1;
             t = 1;
             m.addTrigger("Slovensky jazyk", 'Q', &t);
         },
         [](const Menu& m, int t, float) {
             EXPECT_EQ(t, 0);
             EXPECT_EQ(keys['Q'], 0);
             EXPECT_EQ(m.items[0].kind, ItemKind::Trigger);
         }},
        {"hold without hot key clears nothing",
         [](Menu& m, int& t, float&) {
             // With -1 meaning no hot key, cutting it down to a byte would give 0xFF. Holding that
             // entry shows whether the call wrongly clears a key for an item that has none.
             keys[0xFF] = 1;
             m.addHold("Help", -1, &t);
         },
         [](const Menu&, int, float) { EXPECT_EQ(keys[0xFF], 1); }},
        {"slider value is stored and gives the position",
         [](Menu& m, int&, float& f) { m.addSliderValue("Gravitation in m/s2", -1, &f, 0.0f, 100.0f, 9.81f); },
         [](const Menu& m, int, float f) {
             EXPECT_FLOAT_EQ(f, 9.81f);
             // The position is the value's share of the range: 9.81 between 0 and 100 gives
             // 0.0981, and sliderValue() turns that back into 9.81.
             EXPECT_FLOAT_EQ(m.items[0].position, 9.81f / 100.0f);
             EXPECT_FLOAT_EQ(m.items[0].sliderValue(), 9.81f);
         }},
        {"slider position above 1 is kept at 1, target untouched",
         [](Menu& m, int&, float& f) {
             // Unlike addSliderValue, addSlider takes a position and does not write the target.
             // Starting at -3, a number outside the range 0 to 1, makes a stray write visible.
             f = -3.0f;
             m.addSlider("s", -1, &f, 0.0f, 1.0f, 1.5f);
         },
         [](const Menu& m, int, float f) {
             EXPECT_EQ(m.items[0].position, 1.0f);
             EXPECT_EQ(f, -3.0f);
         }},
        {"slider position below 0 is kept at 0",
         [](Menu& m, int&, float& f) { m.addSlider("s", -1, &f, 0.0f, 1.0f, -0.2f); },
         [](const Menu& m, int, float) { EXPECT_EQ(m.items[0].position, 0.0f); }},
        {"slider with an empty range sits at position 0",
         [](Menu& m, int&, float& f) { m.addSliderValue("s", -1, &f, 2.0f, 2.0f, 2.0f); },
         [](const Menu& m, int, float f) {
             // Working out the share here would divide 0 by 0, which gives NaN; the position must
             // be a plain 0 instead.
             EXPECT_EQ(m.items[0].position, 0.0f);
             EXPECT_EQ(f, 2.0f);
         }},
        {"selectChoice beyond the entries takes the last",
         [](Menu& m, int& t, float&) {
             m.addChoiceList("anisotropic_filter", -1, &t);
             const int v[3] = {1, 2, 4};
             for (int i = 0; i < 3; ++i) m.addChoice("entry", &v[i]);
             // Index 9 is limited to 2, the last of three entries, so the target receives that
             // entry's value, 4.
             m.selectChoice(9);
         },
         [](const Menu& m, int t, float) {
             EXPECT_EQ(m.items[0].choiceIndex, 2);
             EXPECT_EQ(t, 4);
         }},
        {"selectChoice below 0 takes the first",
         [](Menu& m, int& t, float&) {
             m.addChoiceList("c", -1, &t);
             const int v[3] = {1, 2, 4};
             for (int i = 0; i < 3; ++i) m.addChoice("entry", &v[i]);
             // Choosing the last entry first leaves index 2 and target 4, so the final 0 and 1 can
             // only come from the call with -1.
             m.selectChoice(2);
             m.selectChoice(-1);
         },
         [](const Menu& m, int t, float) {
             EXPECT_EQ(m.items[0].choiceIndex, 0);
             EXPECT_EQ(t, 1);
         }},
        {"choice list leaves its target alone; a missing entry value counts as 0",
         [](Menu& m, int& t, float&) {
             t = 9;
             m.addChoiceList("c", -1, &t);
             m.addChoice("no value", nullptr);
         },
         [](const Menu& m, int t, float) {
             EXPECT_EQ(t, 9);
             // A failed ASSERT returns from this lambda only. It keeps the next line from indexing
             // an empty list, while the loop still goes on to the remaining cases.
             ASSERT_EQ(m.items[0].choices.size(), 1u);
             EXPECT_EQ(m.items[0].choices[0].value, 0);
         }},
        {"selectChoice without entries stores nothing",
         [](Menu& m, int& t, float&) {
             t = 9;
             m.addChoiceList("c", -1, &t);
             m.selectChoice(0);
         },
         [](const Menu& m, int t, float) {
             EXPECT_EQ(t, 9);
             EXPECT_EQ(m.items[0].choiceIndex, 0);
         }},
        {"selectChoice with a null target only moves the index",
         [](Menu& m, int&, float&) {
             m.addChoiceList("c", -1, nullptr);
             const int v[2] = {5, 6};
             m.addChoice("a", &v[0]);
             m.addChoice("b", &v[1]);
             m.selectChoice(1);
         },
         [](const Menu& m, int, float) { EXPECT_EQ(m.items[0].choiceIndex, 1); }},
        {"addChoice and selectChoice after a toggle do nothing",
         [](Menu& m, int& t, float&) {
             m.addToggle("t", -1, &t, 1);
             const int v = 3;
             // Both calls act on the item added last and need it to be a choice list. The entry's
             // value 3 differs from the toggle's 1, so a wrong store would show in the target.
             m.addChoice("x", &v);
             m.selectChoice(0);
         },
         [](const Menu& m, int t, float) {
             ASSERT_EQ(m.items.size(), 1u);
             EXPECT_TRUE(m.items[0].choices.empty());
             EXPECT_EQ(t, 1);
         }},
        {"a 60-character toggle label keeps 50 characters",
         [](Menu& m, int& t, float&) { m.addToggle(sixty.c_str(), -1, &t, 0); },
         [](const Menu& m, int, float) { EXPECT_EQ(std::string(m.items[0].label), sixty.substr(0, 50)); }},
        {"a 60-character title is kept whole, an 80-character one keeps 70",
         [](Menu& m, int&, float&) {
             m.addTitle(sixty.c_str());
             m.addTitle(eighty.c_str());
         },
         [](const Menu& m, int, float) {
             EXPECT_EQ(std::string(m.items[0].label), sixty);
             EXPECT_EQ(std::string(m.items[1].label), eighty.substr(0, 70));
             EXPECT_EQ(m.items[0].hotKey, -1);
             EXPECT_EQ(m.items[0].target, nullptr);
         }},
        {"choice lists and entries keep 70, holds, triggers and sliders 50",
         [](Menu& m, int& t, float& f) {
             m.addHold(eighty.c_str(), -1, &t);
             m.addTrigger(eighty.c_str(), -1, &t);
             m.addSlider(eighty.c_str(), -1, &f, 0, 1, 0);
             m.addChoiceList(eighty.c_str(), -1, &t);
             m.addChoice(eighty.c_str(), nullptr);
         },
         [](const Menu& m, int, float) {
             for (int i = 0; i < 3; ++i) EXPECT_EQ(std::strlen(m.items[i].label), 50u) << i;
             EXPECT_EQ(std::strlen(m.items[3].label), 70u);
             EXPECT_EQ(std::strlen(m.items[3].choices[0].label), 70u);
         }},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The keys array outlives each case, so a key held by one would otherwise still be held in
        // the next.
        std::memset(keys, 0, sizeof keys);
        Menu menu(reinterpret_cast<Font*>(&menu));  // any non-null font: building never draws
        int intTarget = 0;
        float floatTarget = 0.0f;
        c.build(menu, intTarget, floatTarget);
        c.check(menu, intTarget, floatTarget);
    }
}

TEST_F(MenuModelTest, NullFontFailsStartUpAndANewMenuSelectsTheFirstItem) {
    Menu menu(nullptr);
    EXPECT_EQ(sceneFailed, 1);
    EXPECT_EQ(menu.selected, 0);
    EXPECT_FALSE(menu.lastCursorKnown);
}

struct LayoutCase {
    const char* name;
    std::function<void(Menu&)> build;
    // All four are in text cells. The width is the longest label plus the widest value, at most
    // 70; column is (70 - width) / 2 + 1, firstRow is (35 - items) / 2 + 1, and valueColumn is
    // column plus the longest label.
    int width, column, firstRow, valueColumn;
};

// These sit at namespace scope so that the captureless lambdas below can take their addresses.
int target = 0;
float value = 0.0f;

TEST_F(MenuModelTest, Layout) {
    const LayoutCase cases[] = {
        {"three items, longest label 20, widest value a toggle",
         [](Menu& m) {
             // The longest label has 20 characters and a toggle's value takes 7, more than a
             // hold's 3, so the width is 27. The column is 43 / 2 + 1 = 22 and the values start at
             // 22 + 20 = 42.
             m.addTitle("Title");
             m.addToggle("twenty characters!!!", -1, &target, 0);
             m.addHold("Help", 'H', &target);
         },
         27, 22, 17, 42},
        {"a choice counts with its longest entry, not its own label",
         [](Menu& m) {
             // This 35-character label is ignored once entries exist. The longest entry has 22
             // characters and a bound choice adds 3 for its value, giving 25.
             m.addChoiceList("a very long own label of the choice", -1, &target);
             m.addChoice("short", nullptr);
             m.addChoice("anisotropic filter: 16", nullptr);
         },
         22 + 3, (70 - 25) / 2 + 1, (35 - 1) / 2 + 1, (70 - 25) / 2 + 1 + 22},
        {"a choice without entries counts with its own label",
         [](Menu& m) { m.addChoiceList("0123456789", -1, &target); }, 13, 29, 18, 39},
        {"an unbound choice widens the value column to 7", [](Menu& m) { m.addChoiceList("0123456789", -1, nullptr); },
         17, 27, 18, 37},
        {"a slider takes 11", [](Menu& m) { m.addSlider("Motion blur", 'B', &value, 0, 1, 0.18f); }, 22, 25, 18, 36},
        {"width is capped at 70",
         [](Menu& m) {
             // 70 for the title plus 11 for the slider would be 81. The cap applies to the width
             // only, so the value column still lands at 1 + 70 = 71, just past the box.
             m.addTitle(std::string(70, 't').c_str());
             m.addSlider("s", -1, &value, 0, 1, 0);
         },
         70, 1, 17, 71},
        {"more than 35 items start above row 1",
         [](Menu& m) {
             // Integer division rounds toward zero: (35 - 40) / 2 is -2, and adding 1 gives row
             // -1. Rounding down would give -2.
             for (int i = 0; i < 40; ++i) m.addHold("h", -1, &target);
         },
         4, 34, -1, 35},
        {"an empty menu", [](Menu&) {}, 0, 36, 18, 36},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Menu menu(reinterpret_cast<Font*>(&menu));
        c.build(menu);
        const MenuLayout l = menu.layout();
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(l.column, c.column);
        EXPECT_EQ(l.firstRow, c.firstRow);
        EXPECT_EQ(l.valueColumn, c.valueColumn);
    }
}

TEST(MenuCursorCell, StretchesTheCellGridOverTheClientArea) {
    struct Case {
        int x, y, w, h;
        int column, row;
    } cases[] = {
        {0, 0, 800, 600, 0, 0},       {242, 272, 800, 600, 22, 17},   // first cell of a box at column 22, row 17
        {241, 271, 800, 600, 21, 16}, {310, 349, 1024, 768, 22, 17},  // 1024 x 768: 310 * 800/1024 / 11 = 22.02
        {799, 599, 800, 600, 72, 37},
    };
    for (const Case& c : cases) {
        const CursorCell cell = cursorCell(c.x, c.y, c.w, c.h);
        ASSERT_TRUE(cell.valid);
        // The cell position has a fraction, and the cast drops it. Cells are 11 by 16 units in an
        // 800 x 600 space, so x 241 gives 21.9 and column 21, while 242 gives exactly 22.
        EXPECT_EQ(static_cast<int>(cell.column), c.column) << c.x << "," << c.y;
        EXPECT_EQ(static_cast<int>(cell.row), c.row) << c.x << "," << c.y;
    }
    // The client size is a divisor when the position is scaled, so a zero width or height must
    // give an invalid cell.
    EXPECT_FALSE(cursorCell(10, 10, 0, 600).valid);
    EXPECT_FALSE(cursorCell(10, 10, 800, 0).valid);
}

TEST(MenuHotKeyCharacter, DigitsAndLettersShowThemselvesNoneShowsDash) {
    EXPECT_EQ(hotKeyCharacter('K'), 'K');
    EXPECT_EQ(hotKeyCharacter('7'), '7');
    EXPECT_EQ(hotKeyCharacter(-1), '-');
    // 1000 does not fit in a byte; cut down to one it would become 232 and show an unrelated
    // character instead of the dash.
    EXPECT_EQ(hotKeyCharacter(1000), '-');
}

}  // namespace
