// Working a shown menu by mouse and keys, and hot keys while it is hidden.
#include <string>

#include "menu_test_support.h"
#include "platform/virtual_keys.h"

namespace {

// Feeds a menu made-up pointers and key states, one call per frame, and checks the selection, the
// targets and which keys were used up. interact() is the path of a shown menu: it first settles
// which line is highlighted, by mouse or else by arrows, and only then lets the selected item use
// the click, arrows or a new hot key. applyHotKeys() is the path of a hidden one and works items
// by their own keys, whatever is selected. Both talk through the keys array: clearing an entry
// marks a press as used, while a key left at 1 acts again in the next frame.
constexpr float kStep = 0.02f;  // the frame's slider step

class MenuInteractionTest : public MenuKeysTest {
protected:
    // Title, then a toggle, a slider 0..100, a choice of three and a trigger.
    void SetUp() override {
        // The order in which items are added here fixes their indices, which the enum below
        // repeats.
        MenuKeysTest::SetUp();
        menu.addTitle("Menu");
        menu.addToggle("Lighting", 'L', &lighting, 0);
        menu.addSliderValue("Gravitation in m/s2", -1, &gravity, 0.0f, 100.0f, 50.0f);
        menu.addChoiceList("anisotropic_filter", -1, &anisotropy);
        const int values[3] = {1, 2, 4};
        menu.addChoice("anisotropic filter: OFF", &values[0]);
        menu.addChoice("anisotropic filter: 2", &values[1]);
        menu.addChoice("anisotropic filter: 4", &values[2]);
        menu.selectChoice(0);
        menu.addTrigger("Slovensky jazyk", -1, &language);
        // Taken after the last item is added, because the position and size of the box depend on
        // the items.
        layout = menu.layout();
    }
    void select(int index) { menu.selected = index; }
    // A pointer that moved onto item i, inside the box.
    MenuPointer onItem(int i, int dx = 1) const { return movedTo(layout.column + 2, layout.firstRow + i, dx); }

    // The address is not that of a real Font. The tests here keep to layout(), interact() and
    // applyHotKeys(), and must not draw this menu.
    Menu menu{reinterpret_cast<Font*>(this)};
    MenuLayout layout;
    int lighting = 0;
    float gravity = 0.0f;
    int anisotropy = 0;
    int language = 0;
};

// Used both as index into menu.items and as line offset from layout.firstRow. Entries of the
// choice list are not items and take no number.
enum { kTitle, kToggle, kSlider, kChoice, kTrigger };

TEST_F(MenuInteractionTest, MouseMoveSelectsTheLineUnderItEvenWithAnArrowHeld) {
    // If the arrow were read as well, the highlight would go one further, from kChoice to
    // kTrigger.
    keys[vk::Down] = 1;
    menu.interact(onItem(kChoice), kStep);
    EXPECT_EQ(menu.selected, kChoice);
    EXPECT_EQ(keys[vk::Down], 1) << "arrows are not read in a frame the mouse moved";
}

TEST_F(MenuInteractionTest, MouseOutsideTheBoxKeepsTheSelection) {
    select(kSlider);
    // The box is half-open: columns run from column to column + width - 1 and rows from firstRow
    // to firstRow + items - 1. Each pointer here lies just one cell outside.
    const MenuPointer outside[] = {
        movedTo(layout.column - 1, layout.firstRow + 1),             // left of the box
        movedTo(layout.column + layout.width, layout.firstRow + 1),  // right of it
        movedTo(layout.column + 1, layout.firstRow - 1),             // above the first line
        movedTo(layout.column + 1, layout.firstRow + layout.items),  // below the last
    };
    for (const MenuPointer& p : outside) {
        menu.interact(p, kStep);
        EXPECT_EQ(menu.selected, kSlider) << p.column << "," << p.row;
    }
    menu.interact(movedTo(layout.column + layout.width - 1, layout.firstRow + kTrigger), kStep);
    EXPECT_EQ(menu.selected, kTrigger) << "the last column of the box still counts";
}

TEST_F(MenuInteractionTest, ArrowsMoveOneLinePerPressAndWrap) {
    select(kTrigger);
    keys[vk::Down] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(menu.selected, kTitle) << "Down wraps from the last item to the first";
    EXPECT_EQ(keys[vk::Down], 0);
    menu.interact(still(), kStep);
    EXPECT_EQ(menu.selected, kTitle) << "a cleared key does not move again";
    keys[vk::Up] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(menu.selected, kTrigger) << "Up wraps from the first item to the last";
    // Down takes item 4 to item 0 and Up takes it back to 4, so the two cancel even at the wrap.
    keys[vk::Down] = 1;
    keys[vk::Up] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(menu.selected, kTrigger) << "Down then Up in one frame";
}

// A press that arrives together with a change of highlight belongs to neither item. It is cleared,
// not kept, or it would work the new item one frame later.
TEST_F(MenuInteractionTest, MovingTheHighlightDiscardsClickAndArrows) {
    select(kTitle);
    keys[vk::LeftButton] = 1;
    keys[vk::Right] = 1;
    menu.interact(onItem(kToggle), kStep);
    EXPECT_EQ(menu.selected, kToggle);
    EXPECT_EQ(lighting, 0);
    EXPECT_EQ(keys[vk::LeftButton], 0);
    EXPECT_EQ(keys[vk::Right], 0);

    // The same rule when an arrow key moves the highlight: Left would otherwise lower the slider
    // just reached.
    keys[vk::Down] = 1;
    keys[vk::Left] = 1;
    keys[vk::LeftButton] = 1;
    const float before = menu.items[kSlider].position;
    menu.interact(still(), kStep);
    EXPECT_EQ(menu.selected, kSlider);
    EXPECT_EQ(menu.items[kSlider].position, before);
    EXPECT_EQ(keys[vk::Left], 0);
    EXPECT_EQ(keys[vk::LeftButton], 0);
}

TEST_F(MenuInteractionTest, ToggleFlipsOncePerPress) {
    select(kToggle);
    keys[vk::LeftButton] = 1;
    // The pointer moves in every frame but stays on the selected line, so the click is not
    // discarded. The first frame uses it up, and the other two find the button cleared.
    for (int frame = 0; frame < 3; ++frame) menu.interact(onItem(kToggle), kStep);
    EXPECT_EQ(lighting, 1) << "one press, several frames";
    keys[vk::LeftButton] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(lighting, 0) << "a new press flips again";

    keys[vk::Right] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(lighting, 1);
    EXPECT_EQ(keys[vk::Right], 0);
    keys[vk::Right] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(lighting, 1) << "Right sets, it does not flip";
    keys[vk::Left] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(lighting, 0);
    EXPECT_EQ(keys[vk::Left], 0);
}

// A held arrow moves the position by a tenth of the frame step, 0.1 * 0.02 = 0.002 per frame, so
// 50 frames make 0.1. Shift divides this by ten. The target follows over its range of 0 to 100:
// position 0.6 gives 60.
TEST_F(MenuInteractionTest, SliderStepsByHeldArrows) {
    struct Case {
        int key;
        bool shift;
        float delta;
    } cases[] = {
        {vk::Right, false, 0.1f},
        {vk::Right, true, 0.01f},
        {vk::Left, false, -0.1f},
        {vk::Left, true, -0.01f},
    };
    select(kSlider);
    for (const Case& c : cases) {
        // Every case starts from the middle again, otherwise the deltas would add up.
        menu.items[kSlider].position = 0.5f;
        keys[vk::Shift] = c.shift;
        keys[c.key] = 1;
        for (int frame = 0; frame < 50; ++frame) menu.interact(still(), kStep);
        EXPECT_EQ(keys[c.key], 1) << "held arrows keep acting";
        EXPECT_NEAR(menu.items[kSlider].position, 0.5f + c.delta, 1e-5f) << c.key << " shift " << c.shift;
        EXPECT_NEAR(gravity, 100.0f * (0.5f + c.delta), 1e-3f);
        keys[c.key] = 0;
    }
}

TEST_F(MenuInteractionTest, SliderStopsAtItsEnds) {
    select(kSlider);
    keys[vk::Right] = 1;
    // 600 frames would move it by 1.2, more than the whole range, so the ends must be reached
    // exactly and held; that is why the checks below allow no tolerance.
    for (int frame = 0; frame < 600; ++frame) menu.interact(still(), kStep);
    EXPECT_EQ(menu.items[kSlider].position, 1.0f);
    EXPECT_EQ(gravity, 100.0f);
    keys[vk::Right] = 0;
    keys[vk::Left] = 1;
    for (int frame = 0; frame < 600; ++frame) menu.interact(still(), kStep);
    EXPECT_EQ(menu.items[kSlider].position, 0.0f);
    EXPECT_EQ(gravity, 0.0f);
}

// A frame step no timer should give (not a number, huge, negative) still
// leaves the slider inside its range.
TEST_F(MenuInteractionTest, SliderStaysInItsRangeWhateverTheStep) {
    for (int arrow : {vk::Right, vk::Left}) {
        // A step of 50 asks for a move of 5, and a negative step turns the arrow round, so either
        // arrow can overshoot either end. A position that is not a number would pass through a
        // clamp made of plain comparisons unnoticed.
        for (float step : {__builtin_nanf(""), 50.0f, -50.0f}) {
            SCOPED_TRACE(std::string(arrow == vk::Right ? "Right" : "Left") + ", step " + std::to_string(step));
            select(kSlider);
            menu.items[kSlider].position = 0.5f;
            keys[arrow] = 1;
            menu.interact(still(), step);
            keys[arrow] = 0;
            const float position = menu.items[kSlider].position;
            // Written as two comparisons that must both hold, so a position that is not a number
            // fails as well.
            EXPECT_TRUE(position >= 0.0f && position <= 1.0f) << position;
            EXPECT_EQ(gravity, menu.items[kSlider].sliderValue());
        }
    }
}

TEST_F(MenuInteractionTest, SliderFollowsADrag) {
    struct Case {
        int dx;
        bool shift;
        bool button;
        float delta;
    } cases[] = {
        {100, false, true, 0.3f},   {100, true, true, 0.03f},
        {-100, false, true, -0.3f}, {100, false, false, 0.0f},  // moving without the button held does nothing
        {400, false, true, 0.5f},                               // kept at 1
    };
    // Already selected before the drag starts; a move that brought the highlight here would
    // discard the button.
    select(kSlider);
    for (const Case& c : cases) {
        menu.items[kSlider].position = 0.5f;
        keys[vk::Shift] = c.shift;
        keys[vk::LeftButton] = c.button;
        menu.interact(onItem(kSlider, c.dx), kStep);
        EXPECT_NEAR(menu.items[kSlider].position, 0.5f + c.delta, 1e-5f) << c.dx << " shift " << c.shift;
        EXPECT_EQ(keys[vk::LeftButton], c.button) << "the button stays held for the rest of the drag";
    }
    keys[vk::LeftButton] = 1;
    menu.items[kSlider].position = 0.5f;
    menu.interact(still(), kStep);
    EXPECT_EQ(menu.items[kSlider].position, 0.5f) << "a held button without a move does not drag";
}

TEST_F(MenuInteractionTest, SliderLeftAloneDoesNotRewriteItsTarget) {
    // A setting whose value is not what the slider's position gives back
    // (rounding, or a value set elsewhere) must survive the highlight.
    struct Frame {
        const char* what;
        int from;  // selected before the frame
        bool moved;
        bool button;
        int key;  // an arrow held, or 0
    } frames[] = {
        {"highlight resting on it", kSlider, false, false, 0},
        {"mouse moving over it without the button", kSlider, true, false, 0},
        {"button held without a move", kSlider, false, true, 0},
        {"highlight arriving with Right held", kToggle, false, false, vk::Right},
    };
    for (const Frame& f : frames) {
        // The position stays at 0.5, which would give back 50, so any needless write would show as
        // a change from 12.5.
        gravity = 12.5f;
        select(f.from);
        keys[vk::LeftButton] = f.button;
        if (f.key) keys[f.key] = 1;
        // Down brings the highlight from the toggle to the slider in this very frame, so the held
        // Right is dropped before it can act.
        if (f.from != kSlider) keys[vk::Down] = 1;
        menu.interact(f.moved ? onItem(kSlider) : still(), kStep);
        EXPECT_EQ(menu.selected, kSlider) << f.what;
        EXPECT_EQ(gravity, 12.5f) << f.what;
        std::memset(keys, 0, sizeof keys);
    }
    // One frame takes the position from 0.5 to 0.502, and 0.502 * 100 is 50.2; the 12.5 set from
    // outside is not the starting point.
    keys[vk::Right] = 1;
    menu.interact(still(), kStep);
    EXPECT_NEAR(gravity, 50.2f, 1e-3f) << "working it writes the value of its position";
}

TEST_F(MenuInteractionTest, ChoiceStepsThroughItsEntriesAndWraps) {
    select(kChoice);
    struct Step {
        int key;
        int index;
        int value;
    } steps[] = {
        {vk::LeftButton, 1, 2}, {vk::Right, 2, 4}, {vk::Right, 0, 1}, {vk::Left, 2, 4}, {vk::Left, 1, 2},
    };
    for (const Step& s : steps) {
        keys[s.key] = 1;
        menu.interact(still(), kStep);
        EXPECT_EQ(menu.items[kChoice].choiceIndex, s.index);
        EXPECT_EQ(anisotropy, s.value);
        EXPECT_EQ(keys[s.key], 0);
    }
    keys[vk::Right] = 1;
    keys[vk::Left] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(menu.items[kChoice].choiceIndex, 1) << "Right and Left together cancel";
}

TEST_F(MenuInteractionTest, TriggerSetsItsTargetOnAClick) {
    select(kTrigger);
    keys[vk::Right] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(language, 0) << "only a click works a trigger";
    keys[vk::LeftButton] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(language, 1);
    EXPECT_EQ(keys[vk::LeftButton], 0);
}

TEST_F(MenuInteractionTest, HotKeyAssignmentAndBackspace) {
    select(kToggle);
    keys['K'] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(menu.items[kToggle].hotKey, 'K');
    EXPECT_EQ(keys['K'], 0);
    keys[vk::Backspace] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(menu.items[kToggle].hotKey, -1);
    EXPECT_EQ(keys[vk::Backspace], 0);

    // These keys can't become hot keys and must not be cleared either, or the camera would lose
    // them while a menu is shown.
    for (int camera : {'W', 'A', 'S', 'D', 'R'}) {
        keys[camera] = 1;
        menu.interact(still(), kStep);
        EXPECT_EQ(menu.items[kToggle].hotKey, -1) << char(camera);
        EXPECT_EQ(keys[camera], 1) << "the camera's keys are left for the camera";
        keys[camera] = 0;
    }

    // The candidates are gone through upwards, digits before letters, and each held one replaces
    // the previous: '3', then 'B', then 'Z'. All three are cleared, so none is assigned in the
    // next frame.
    keys['3'] = 1;
    keys['Z'] = 1;
    keys['B'] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(menu.items[kToggle].hotKey, 'Z') << "with several held the last letter wins";
    EXPECT_EQ(keys['3'] + keys['Z'] + keys['B'], 0);

    select(kTitle);
    keys['7'] = 1;
    menu.interact(still(), kStep);
    EXPECT_EQ(menu.items[kTitle].hotKey, '7') << "every kind takes a hot key";
}

TEST_F(MenuInteractionTest, HotKeysAreTheDigitsAndTheLettersLeftToTheMenu) {
    const struct {
        const char* what;
        int key;
        bool taken;
    } cases[] = {
        {"first digit", vk::Digit0, true},
        {"last digit", vk::Digit9, true},
        {"below the digits", vk::Digit0 - 1, false},
        {"above the digits", vk::Digit9 + 1, false},
        {"first letter, the camera's", vk::LetterA, false},
        {"first letter left to the menu", vk::letter('B'), true},
        {"last letter", vk::LetterZ, true},
        {"below the letters", vk::LetterA - 1, false},
        {"above the letters", vk::LetterZ + 1, false},
        {"the camera's D", vk::letter('D'), false},
        {"the camera's R", vk::letter('R'), false},
        {"the camera's S", vk::letter('S'), false},
        {"the camera's W", vk::letter('W'), false},
        {"a function key", vk::F1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        select(kToggle);
        // Reset for every row, so that a key assigned by an earlier row can't pass for this one's
        // result.
        menu.items[kToggle].hotKey = -1;
        keys[c.key] = 1;
        menu.interact(still(), kStep);
        EXPECT_EQ(menu.items[kToggle].hotKey, c.taken ? c.key : -1);
        EXPECT_EQ(keys[c.key], c.taken ? 0 : 1) << "a key the menu does not take is left held";
        // A key that was not taken is still held and would spill into the next row.
        keys[c.key] = 0;
    }
}

TEST_F(MenuInteractionTest, UnboundItemsStillClearTheirKeys) {
    Menu unbound(reinterpret_cast<Font*>(this));
    // A null target means there is nothing to write, but the press still has to be used up, or it
    // would stay held and act on whichever item is selected next.
    unbound.addToggle("t", -1, nullptr, 1);
    unbound.addChoiceList("c", -1, nullptr);
    unbound.addChoice("a", nullptr);
    unbound.addSlider("s", -1, nullptr, 0, 1, 0.5f);
    keys[vk::LeftButton] = 1;
    keys[vk::Right] = 1;
    unbound.interact(still(), kStep);
    EXPECT_EQ(keys[vk::LeftButton] + keys[vk::Right], 0);
    // Item 2 is the slider, as the entry "a" belongs to the list. Its position moves by the usual
    // 0.002 although no value is written.
    unbound.selected = 2;
    keys[vk::Right] = 1;
    unbound.interact(still(), kStep);
    EXPECT_NEAR(unbound.items[2].position, 0.502f, 1e-6f);
}

TEST_F(MenuInteractionTest, EmptyMenuAndChoiceWithoutEntriesDoNothing) {
    Menu empty(reinterpret_cast<Font*>(this));
    // Wrapping needs at least one item to wrap around, so with none the selection has to stay at
    // 0, whether moved by key or by mouse.
    keys[vk::Down] = 1;
    keys['K'] = 1;
    empty.interact(still(), kStep);
    empty.interact(movedTo(30, 18), kStep);
    empty.applyHotKeys(kStep);
    EXPECT_EQ(empty.selected, 0);

    Menu noEntries(reinterpret_cast<Font*>(this));
    int value = 7;
    // Without entries there is no value to store, so neither arrow, click nor hot key may touch
    // the 7 or move the index.
    noEntries.addChoiceList("c", 'J', &value);
    keys[vk::Right] = 1;
    keys[vk::LeftButton] = 1;
    noEntries.interact(still(), kStep);
    keys['J'] = 1;
    noEntries.applyHotKeys(kStep);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(noEntries.items[0].choiceIndex, 0);
}

// ---- Hot keys while the menu is hidden.

class HotKeyTest : public MenuInteractionTest {
protected:
    void SetUp() override {
        MenuInteractionTest::SetUp();
        // Added after the base SetUp took the layout, which still describes five items; the tests
        // on this fixture use no pointer positions.
        menu.addHold("Help", 'H', &help);
        menu.items[kSlider].hotKey = 'B';
        menu.items[kChoice].hotKey = 'N';
        menu.items[kTrigger].hotKey = 'Y';
    }
    int help = 0;
};

TEST_F(HotKeyTest, EveryKindWorksItsSetting) {
    keys['L'] = 1;
    menu.applyHotKeys(kStep);
    EXPECT_EQ(lighting, 1);
    EXPECT_EQ(keys['L'], 0) << "toggle keys act once per press";
    menu.applyHotKeys(kStep);
    EXPECT_EQ(lighting, 1);
    keys['L'] = 1;
    menu.applyHotKeys(kStep);
    EXPECT_EQ(lighting, 0);

    // The list starts at its first entry, value 1, so three presses give 2, 4 and then 1 again.
    for (int expected : {2, 4, 1}) {
        keys['N'] = 1;
        menu.applyHotKeys(kStep);
        EXPECT_EQ(anisotropy, expected) << "the choice advances and wraps";
        EXPECT_EQ(keys['N'], 0);
    }

    keys['Y'] = 1;
    menu.applyHotKeys(kStep);
    EXPECT_EQ(language, 1);
    EXPECT_EQ(keys['Y'], 0);

    keys['H'] = 1;
    for (int frame = 0; frame < 3; ++frame) {
        menu.applyHotKeys(kStep);
        EXPECT_EQ(help, 1);
        EXPECT_EQ(keys['H'], 1) << "hold keys stay held";
    }
    // A hold writes its target in every frame, 0 as well as 1, so releasing the key is enough to
    // switch it off.
    keys['H'] = 0;
    menu.applyHotKeys(kStep);
    EXPECT_EQ(help, 0);
}

// Ten frames of 0.002 make 0.02 either way. Shift reverses the direction here, as there is only
// one key, whereas with the arrows it makes the step finer.
TEST_F(HotKeyTest, SliderKeyActsEveryFrameAndShiftLowers) {
    for (bool shift : {false, true}) {
        menu.items[kSlider].position = 0.5f;
        keys[vk::Shift] = shift;
        keys['B'] = 1;
        for (int frame = 0; frame < 10; ++frame) menu.applyHotKeys(kStep);
        EXPECT_EQ(keys['B'], 1);
        const float expected = shift ? 0.48f : 0.52f;
        EXPECT_NEAR(menu.items[kSlider].position, expected, 1e-5f);
        EXPECT_NEAR(gravity, 100.0f * expected, 1e-3f);
    }
}

TEST_F(HotKeyTest, ItemsSharingAKeyAllReactToOnePress) {
    int other = 0;
    menu.addToggle("Other", 'L', &other, 0);
    // Shares its target with the "Help" item, whose key is up and which therefore writes 0. The 1
    // survives only because this item comes later in the list.
    menu.addHold("Held", 'L', &help);
    keys['L'] = 1;
    menu.applyHotKeys(kStep);
    EXPECT_EQ(lighting, 1);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(help, 1) << "the hold saw the key before it was cleared";
    // Cleared only after all items have looked at it; clearing it at the first toggle would hide
    // the press from the other two.
    EXPECT_EQ(keys['L'], 0);
}

TEST_F(HotKeyTest, ItemsWithoutAHotKeyAreNotWorked) {
    // -1 means no hot key, so the item is passed over and its former key stays held, as nothing
    // else uses it.
    menu.items[kToggle].hotKey = -1;
    keys['L'] = 1;
    menu.applyHotKeys(kStep);
    EXPECT_EQ(lighting, 0);
    EXPECT_EQ(keys['L'], 1);
}

}  // namespace
