// One frame of menu interaction without drawing: selection by mouse or
// arrows, acting on the selected item, hot-key assignment.
#include <cmath>

#include "base/globals.h"
#include "menu/menu.h"
#include "platform/virtual_keys.h"

namespace {

// Slider steps: coarse and, with Shift held, fine.
constexpr float kCoarseStep = 0.1f;
constexpr float kFineStep = 0.01f;
// Slider position per screen pixel of drag, times the step: a 100-pixel
// drag moves a coarse slider by 0.3.
constexpr float kDragPerPixel = 0.03f;

bool held(int key) { return keys[key] != 0; }
void clear(int key) { keys[key] = 0; }

// Truncation toward zero of a cell coordinate; values beyond any screen
// stay far outside the menu instead of overflowing the conversion.
int truncateCell(float value) {
    if (!(value > -1.0e6f)) return -1000000;
    if (value > 1.0e6f) return 1000000;
    return static_cast<int>(value);
}

// Letters the camera uses (move and reset), so they can never become hot keys.
bool reservedForCamera(int key) { return key == 'A' || key == 'D' || key == 'R' || key == 'S' || key == 'W'; }

void actOnToggle(MenuItem& item, bool click) {
    int* target = item.intTarget();
    if (click) {
        if (target) *target = (*target == 0) ? 1 : 0;
        clear(vk::LeftButton);
    }
    if (held(vk::Right)) {
        if (target) *target = 1;
        clear(vk::Right);
    }
    if (held(vk::Left)) {
        if (target) *target = 0;
        clear(vk::Left);
    }
}

void actOnChoice(MenuItem& item, bool click) {
    const int count = static_cast<int>(item.choices.size());
    // Without entries there is nothing to step through (and no remainder by zero).
    if (count > 0) {
        if (click || held(vk::Right)) item.choiceIndex = (item.choiceIndex + 1) % count;
        if (held(vk::Left)) item.choiceIndex = item.choiceIndex == 0 ? count - 1 : item.choiceIndex - 1;
        if (int* target = item.intTarget()) *target = item.choices[static_cast<std::size_t>(item.choiceIndex)].value;
    }
    clear(vk::LeftButton);
    clear(vk::Right);
    clear(vk::Left);
}

// Neither the arrows nor the button are cleared: holding them keeps moving
// the slider, and a held button with a moving mouse drags it.
void actOnSlider(MenuItem& item, bool click, const MenuPointer& pointer, float step) {
    const float s = held(vk::Shift) ? kFineStep : kCoarseStep;
    // The target is written only when the slider was worked: resting the
    // highlight on it leaves the setting exactly as it was.
    bool worked = false;
    if (click && pointer.moved) {
        item.position = clampPosition(item.position + static_cast<float>(pointer.dx) * s * kDragPerPixel);
        worked = true;
    }
    if (held(vk::Right)) {
        item.position = clampPosition(item.position + s * step);
        worked = true;
    }
    if (held(vk::Left)) {
        item.position = clampPosition(item.position - s * step);
        worked = true;
    }
    if (!worked) return;
    if (float* target = item.floatTarget()) *target = item.sliderValue();
}

void actOnTrigger(MenuItem& item, bool click) {
    if (!click) return;
    if (int* target = item.intTarget()) *target = 1;
    clear(vk::LeftButton);
}

void assignHotKey(MenuItem& item) {
    for (int key = vk::Digit0; key <= vk::Digit9; ++key) {
        if (!held(key)) continue;
        item.hotKey = key;
        clear(key);
    }
    for (int key = vk::LetterA; key <= vk::LetterZ; ++key) {
        if (reservedForCamera(key) || !held(key)) continue;
        item.hotKey = key;
        clear(key);
    }
    if (held(vk::Backspace)) {
        item.hotKey = -1;
        clear(vk::Backspace);
    }
}

}  // namespace

void Menu::interact(const MenuPointer& pointer, float step) {
    const int n = static_cast<int>(items.size());
    // An empty menu has nothing to select, act on or assign.
    if (n == 0) return;

    const int before = selected;
    if (pointer.moved) {
        const MenuLayout l = layout();
        const int mc = truncateCell(pointer.column) - l.column;
        const int mr = truncateCell(pointer.row) - l.firstRow;
        if (mr >= 0 && mr < n && mc >= 0 && mc < l.width) selected = mr;
    } else {
        if (held(vk::Down)) {
            selected = (selected + 1) % n;
            clear(vk::Down);
        }
        if (held(vk::Up)) {
            selected = selected == 0 ? n - 1 : selected - 1;
            clear(vk::Up);
        }
    }

    bool click = false;
    if (selected != before) {
        // A press meant for the old line must not act on the new one.
        clear(vk::LeftButton);
        clear(vk::Right);
        clear(vk::Left);
    } else {
        click = held(vk::LeftButton);
    }

    if (selected < 0 || selected >= n) return;
    MenuItem& item = items[static_cast<std::size_t>(selected)];
    switch (item.kind) {
        case ItemKind::Toggle: actOnToggle(item, click); break;
        case ItemKind::Choice: actOnChoice(item, click); break;
        case ItemKind::Slider: actOnSlider(item, click, pointer, step); break;
        case ItemKind::Trigger: actOnTrigger(item, click); break;
        case ItemKind::Title:
        case ItemKind::Hold: break;
    }
    assignHotKey(item);
}
