// Building a menu: the constructor and the operations that append items.
#include "menu/menu.h"

#include "base/globals.h"

namespace {

static_assert(kLongLabel < kLabelCapacity && kShortLabel < kLabelCapacity, "a cut label keeps its zero");

// `limit` counts characters without the zero, hence the extra byte for copyCut. The hot key is
// stored unchecked; readers test it with isKeyCode before indexing `keys`.
MenuItem makeItem(ItemKind kind, const char* text, int limit, int hotKey, void* target) {
    MenuItem item;
    item.kind = kind;
    copyCut(item.label, limit + 1, text);
    item.hotKey = hotKey;
    item.target = target;
    return item;
}

}  // namespace

Menu::Menu(Font* font) : font(font) {
    // The flag is only raised here, and construction goes on: items can still be added, and
    // drawMenu returns early on a null font.
    if (!font) sceneFailed = 1;
}

Menu::~Menu() = default;

void Menu::addTitle(const char* text) { items.push_back(makeItem(ItemKind::Title, text, kLongLabel, -1, nullptr)); }

void Menu::addResetItem(ItemKind kind, const char* text, int hotKey, int* target) {
    items.push_back(makeItem(kind, text, kShortLabel, hotKey, target));
    // A key still held from before the menu existed must not act at once.
    if (hotKey != -1 && isKeyCode(hotKey)) keys[hotKey] = 0;
    if (target) *target = 0;
}

void Menu::addHold(const char* text, int hotKey, int* target) { addResetItem(ItemKind::Hold, text, hotKey, target); }

void Menu::addToggle(const char* text, int hotKey, int* target, int initialValue) {
    items.push_back(makeItem(ItemKind::Toggle, text, kShortLabel, hotKey, target));
    // Stored as given, not reduced to 0 or 1: any non-zero value shows as ON, and the next flip
    // makes it 0.
    if (target) *target = initialValue;
}

void Menu::addChoiceList(const char* text, int hotKey, int* target) {
    items.push_back(makeItem(ItemKind::Choice, text, kLongLabel, hotKey, target));
}

// The pointer leads into `items`, so it is valid only until the next item is appended.
MenuItem* Menu::lastChoiceItem() {
    if (items.empty() || items.back().kind != ItemKind::Choice) return nullptr;
    return &items.back();
}

void Menu::addChoice(const char* text, const int* value) {
    MenuItem* item = lastChoiceItem();
    if (!item) return;
    ChoiceEntry entry;
    copyCut(entry.label, kLongLabel + 1, text);
    // The value is copied now, so later changes to `*value` do not reach the entry.
    entry.value = value ? *value : 0;
    item->choices.push_back(entry);
}

void Menu::selectChoice(int index) {
    MenuItem* item = lastChoiceItem();
    // Without entries there is nothing to make current.
    if (!item || item->choices.empty()) return;
    const int count = static_cast<int>(item->choices.size());
    // With 3 entries, -1 becomes 0 and 5 becomes 2; the list is not empty here, so count - 1 is a
    // valid index.
    if (index < 0) index = 0;
    if (index >= count) index = count - 1;
    item->choiceIndex = index;
    if (int* target = item->intTarget()) *target = item->choices[static_cast<std::size_t>(index)].value;
}

void Menu::addSlider(const char* text, int hotKey, float* target, float minValue, float maxValue, float position) {
    MenuItem item = makeItem(ItemKind::Slider, text, kShortLabel, hotKey, target);
    item.minValue = minValue;
    item.maxValue = maxValue;
    item.position = clampPosition(position);
    items.push_back(item);
}

void Menu::addSliderValue(const char* text, int hotKey, float* target, float minValue, float maxValue,
                          float currentValue) {
    // Written unclamped, unlike the position: with range 0..10 and value 15 the target holds 15 at
    // position 1, until working the slider writes a value from the range.
    if (target) *target = currentValue;
    // An empty range has only one value: position 0 rather than 0/0.
    const float range = maxValue - minValue;
    // A reversed range works too: from 10 to 0, value 4 gives -6 / -10 = 0.6, which sliderValue
    // turns back into 4.
    const float position = range != 0.0f ? (currentValue - minValue) / range : 0.0f;
    addSlider(text, hotKey, target, minValue, maxValue, position);
}

void Menu::addTrigger(const char* text, int hotKey, int* target) {
    addResetItem(ItemKind::Trigger, text, hotKey, target);
}
