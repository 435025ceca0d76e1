// Hot keys while the menu is hidden.
#include "base/globals.h"
#include "menu/menu.h"
#include "platform/virtual_keys.h"

namespace {

// Per frame while the key is held, as on the menu's coarse keyboard step.
constexpr float kHotKeyStep = 0.1f;

bool hasWorkingKey(const MenuItem& item) { return item.hotKey != -1 && isKeyCode(item.hotKey); }

// Kinds whose hot key acts once per press; Slider and Hold keys act every
// frame while held.
bool oneShot(ItemKind kind) {
    return kind == ItemKind::Toggle || kind == ItemKind::Choice || kind == ItemKind::Trigger;
}

}  // namespace

void Menu::applyHotKeys(float step) {
    for (MenuItem& item : items) {
        if (!hasWorkingKey(item)) continue;
        const bool down = keys[item.hotKey] != 0;
        int* intTarget = item.intTarget();
        if (item.kind == ItemKind::Hold) {
            if (intTarget) *intTarget = down ? 1 : 0;
            continue;
        }
        if (!down) continue;
        switch (item.kind) {
            case ItemKind::Toggle:
                if (intTarget) *intTarget = (*intTarget == 0) ? 1 : 0;
                break;
            case ItemKind::Choice: {
                const int count = static_cast<int>(item.choices.size());
                if (count == 0) break;  // nothing to advance to
                item.choiceIndex = (item.choiceIndex + 1) % count;
                if (intTarget) *intTarget = item.choices[static_cast<std::size_t>(item.choiceIndex)].value;
                break;
            }
            case ItemKind::Slider: {
                const float delta = kHotKeyStep * step;
                item.position = clampPosition(item.position + (keys[vk::Shift] ? -delta : delta));
                if (float* target = item.floatTarget()) *target = item.sliderValue();
                break;
            }
            case ItemKind::Trigger:
                if (intTarget) *intTarget = 1;
                break;
            case ItemKind::Title:
            case ItemKind::Hold: break;
        }
    }
    // Cleared only after every item had its turn, so that all items sharing
    // a key react to the same press.
    for (const MenuItem& item : items)
        if (hasWorkingKey(item) && oneShot(item.kind) && keys[item.hotKey]) keys[item.hotKey] = 0;
}
