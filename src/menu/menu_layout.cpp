// Where a menu's lines go in the text cell grid, and which cell the cursor is over.
#include "menu/menu.h"

#include <cstring>

namespace {

// The cell grid: 800 x 600 units of 11 x 16-unit cells (text/font.h).
constexpr float kGridWidth = 800.0f;
constexpr float kGridHeight = 600.0f;
constexpr float kOneEleventh = 0.09090909f;  // 1 / cell width, as the grid has always used it
constexpr float kOneSixteenth = 0.0625f;     // 1 / cell height

// Widest line the box may take, in cells, and the rows it is centred in.
constexpr int kMaxWidth = 70;
constexpr int kCentringRows = 35;

int labelLength(const MenuItem& item) {
    if (item.kind == ItemKind::Choice && !item.choices.empty()) {
        int longest = 0;
        for (const ChoiceEntry& entry : item.choices) {
            const int n = static_cast<int>(std::strlen(entry.label));
            if (n > longest) longest = n;
        }
        return longest;
    }
    return static_cast<int>(std::strlen(item.label));
}

}  // namespace

int valueColumnWidth(const MenuItem& item) {
    switch (item.kind) {
        case ItemKind::Toggle: return 7;  // ": OFF" and the hot key
        case ItemKind::Hold:
        case ItemKind::Trigger: return 3;                   // ":" and the hot key
        case ItemKind::Choice: return item.target ? 3 : 7;  // ": !!! " when unbound
        case ItemKind::Slider: return 11;                   // ": " 7-character value, the hot key
        case ItemKind::Title: return 7;
    }
    return 0;
}

MenuLayout Menu::layout() const {
    MenuLayout l;
    l.items = static_cast<int>(items.size());
    for (const MenuItem& item : items) {
        const int length = labelLength(item);
        if (length > l.maxLen) l.maxLen = length;
        const int suffix = valueColumnWidth(item);
        if (suffix > l.maxSuffix) l.maxSuffix = suffix;
    }
    l.width = l.maxLen + l.maxSuffix;
    if (l.width > kMaxWidth) l.width = kMaxWidth;
    // C++ division truncates toward zero, as the centring needs for long menus.
    l.column = (kMaxWidth - l.width) / 2 + 1;
    l.firstRow = (kCentringRows - l.items) / 2 + 1;
    l.valueColumn = l.column + l.maxLen;
    return l;
}

CursorCell cursorCell(int clientX, int clientY, int clientWidth, int clientHeight) {
    CursorCell cell;
    // An empty client area (minimised) has no cells.
    if (clientWidth <= 0 || clientHeight <= 0) return cell;
    cell.valid = true;
    cell.column = static_cast<float>(clientX) * (kGridWidth / static_cast<float>(clientWidth)) * kOneEleventh;
    cell.row = static_cast<float>(clientY) * (kGridHeight / static_cast<float>(clientHeight)) * kOneSixteenth;
    return cell;
}

char hotKeyCharacter(int hotKey) {
    if (hotKey == -1 || !isKeyCode(hotKey)) return '-';
    return static_cast<char>(hotKey);
}
