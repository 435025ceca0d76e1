// Option menus: a vertical list of items bound to run-time settings, worked
// by keyboard and mouse while shown and by per-item hot keys while hidden.
//
// Contract:
// - Input is the global `keys` table (base/globals.h): one byte per virtual-key
//   code, 1 while held; entry 1 is the left mouse button. To "clear" a key is
//   to set its entry to 0, so that one press acts once.
// - Targets point into the owner of the settings (the Scene), which outlives
//   its menus; they are never owned and may be null (the item is then shown
//   as unbound, "!!!"). Hold, Toggle, Choice and Trigger targets are int,
//   Slider targets float.
// - Text layout is in the font's cell grid: 800 x 600 units, cells 11 wide and
//   16 high, row 0 at the top (text/font.h).
// - Hot-key codes outside 0..255 never index `keys`: such an item simply has
//   no working hot key.
// - Building, `interact` and `applyHotKeys` are pure (no GL, no platform);
//   `runMenu` reads the cursor through platform::desktop() and draws with the
//   menu's font, so it needs the window's OpenGL context (lumivar_menu_gl).
// - Cost: every operation is linear in the number of items; nothing allocates
//   per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "menu/number_text.h"

class Font;

// Longest label any item or entry keeps (plus the terminating zero).
constexpr int kLabelCapacity = 71;
constexpr int kLongLabel = 70;   // titles, choice lists and their entries
constexpr int kShortLabel = 50;  // items that show a value column after the label

enum class ItemKind : int32_t {
    Title = 1,    // a line of text, no setting
    Hold = 2,     // int: 1 while its hot key is held (menu hidden), else 0
    Toggle = 3,   // int 0/1: click flips, Right sets 1, Left sets 0, hot key flips
    Choice = 4,   // int: the value of the current entry; click/Right next, Left previous
    Slider = 5,   // float: minValue + (maxValue - minValue) * position
    Trigger = 6,  // int: click or hot key sets 1; the consumer resets it to 0
};

struct ChoiceEntry {
    char label[kLabelCapacity] = {};
    int32_t value = 0;  // stored into the item's target when the entry becomes current
};

struct MenuItem {
    char label[kLabelCapacity] = {};
    int32_t hotKey = -1;  // virtual-key code; -1 for none
    ItemKind kind = ItemKind::Title;
    void* target = nullptr;  // int* or float* by kind; not owned; may be null
    std::vector<ChoiceEntry> choices;
    int32_t choiceIndex = 0;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    float position = 0.0f;  // Slider position, kept within 0..1

    int* intTarget() const { return static_cast<int*>(target); }
    float* floatTarget() const { return static_cast<float*>(target); }
    // The bound value of a Slider, from its own fields.
    float sliderValue() const { return minValue + (maxValue - minValue) * position; }
};

// A Slider position kept within 0..1. NaN-safe: anything not inside the
// range (NaN included) lands on a bound, so no step can leave a slider
// outside it.
inline float clampPosition(float position) {
    if (!(position >= 0.0f)) return 0.0f;
    return position > 1.0f ? 1.0f : position;
}

// Where the pointer is this frame, as `interact` needs it (runMenu fills it
// from the desktop; tests build it directly).
struct MenuPointer {
    bool moved = false;   // the cursor differs from lastCursor
    float column = 0.0f;  // text cell under the cursor, not yet truncated
    float row = 0.0f;
    int dx = 0;  // cursor x - lastCursor x, screen pixels
};

// Cell layout of one frame.
struct MenuLayout {
    int items = 0;        // n
    int maxLen = 0;       // longest label (a Choice counts with its longest entry)
    int maxSuffix = 0;    // widest value column
    int width = 0;        // w = maxLen + maxSuffix, at most 70
    int column = 0;       // C: label column
    int firstRow = 0;     // R0: row of item 0
    int valueColumn = 0;  // X = C + maxLen
};

struct CursorCell {
    bool valid = false;  // false when the client area is empty
    float column = 0.0f;
    float row = 0.0f;
};

class Menu {
public:
    // A null font sets the start-up failure flag (sceneFailed).
    explicit Menu(Font* font);
    virtual ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // ---- Building (menu_build.cpp). Each appends one item, except addChoice
    // and selectChoice, which work on the last item. Over-long texts are cut.
    void addTitle(const char* text);
    void addHold(const char* text, int hotKey, int* target);  // clears keys[hotKey], target = 0
    void addToggle(const char* text, int hotKey, int* target, int initialValue);
    void addChoiceList(const char* text, int hotKey, int* target);  // target not written
    void addChoice(const char* text, const int* value);             // null value counts as 0
    void selectChoice(int index);                                   // clamped to the entries
    void addSlider(const char* text, int hotKey, float* target, float minValue, float maxValue,
                   float position);  // position clamped to 0..1; target not written
    void addSliderValue(const char* text, int hotKey, float* target, float minValue, float maxValue,
                        float currentValue);                     // target = currentValue
    void addTrigger(const char* text, int hotKey, int* target);  // like addHold

    // ---- Per frame.
    // Shown: one frame of interaction and drawing (menu_run.cpp, GL).
    void runMenu(float step);
    // Hidden: every item's hot key works its setting (menu_hot_keys.cpp).
    void applyHotKeys(float step);

    // The pure steps of runMenu, exposed for the frame code and tests:
    // selection, acting on the selected item, hot-key assignment
    // (menu_interact.cpp).
    void interact(const MenuPointer& pointer, float step);
    MenuLayout layout() const;  // menu_layout.cpp

    Font* font;
    std::vector<MenuItem> items;
    int32_t selected = 0;
    // Cursor at the end of the previous runMenu. Until the first runMenu
    // there is none, and that first frame never counts as a mouse move.
    struct {
        int32_t x = 0;
        int32_t y = 0;
    } lastCursor;
    bool lastCursorKnown = false;

private:
    // Hold and Trigger: a held hot key is cleared and the target reset to 0.
    void addResetItem(ItemKind kind, const char* text, int hotKey, int* target);
    MenuItem* lastChoiceItem();
    void drawMenu(const MenuLayout& layout);  // menu_draw.cpp (GL)
};

// Text cell under a cursor (menu_layout.cpp): `clientX`/`clientY` are client
// pixels, the client area `clientWidth` x `clientHeight`; the cell grid is
// stretched over it.
CursorCell cursorCell(int clientX, int clientY, int clientWidth, int clientHeight);

// The hot-key character shown after an item: '-' for none.
char hotKeyCharacter(int hotKey);

// Value-column width of an item in the layout.
int valueColumnWidth(const MenuItem& item);

// True for a code that may index `keys`.
inline bool isKeyCode(int code) { return code >= 0 && code < 256; }
