// Drawing a menu: a translucent box, the item lines and a frame of
// box-drawing glyphs.
#include <GL/gl.h>

#include <cstring>

#include "menu/menu.h"
#include "text/font.h"

namespace {

constexpr int kValueText = 32;  // room for a slider value (number_text.h)
// Codes of the frame pieces in glyph set 1.
constexpr char kTopLeft = 18, kTop = 19, kTopRight = 20, kLeft = 21, kRight = 23;
constexpr char kBottomLeft = 24, kBottom = 25, kBottomRight = 26;
constexpr int kFrameSet = 1;
constexpr int kTextSet = 0;
// The darkened box reaches into the frame cells: from 5 units left of the
// label column to the end of the right frame column, and from 5 units above
// the bottom of the lower frame row to 11 units above the bottom of the
// upper one (the frame glyphs draw their lines on those edges).
constexpr int kBoxMargin = 5;
constexpr int kBoxTopReach = 11;
constexpr float kBoxAlpha = 0.3f;
constexpr char kUnbound[] = ": !!! !";  // an item built without a variable to act on

void drawItem(Font& font, const MenuItem& item, int row, int C, int X) {
    const char hotKey[2] = {hotKeyCharacter(item.hotKey), '\0'};
    switch (item.kind) {
        case ItemKind::Title: font.printText(C, row, item.label, kTextSet); break;
        case ItemKind::Hold:
        case ItemKind::Trigger:
            if (!item.target) {
                font.printText(X, row, kUnbound, kTextSet);
                break;
            }
            font.printText(C, row, item.label, kTextSet);
            font.printText(X, row, ":", kTextSet);
            font.printText(X + 2, row, hotKey, kTextSet);
            break;
        case ItemKind::Toggle:
            if (!item.target) {
                font.printText(X, row, kUnbound, kTextSet);
                break;
            }
            font.printText(C, row, item.label, kTextSet);
            font.printText(X, row, *item.intTarget() ? ": ON" : ": OFF", kTextSet);
            font.printText(X + 6, row, hotKey, kTextSet);
            break;
        case ItemKind::Choice: {
            const bool hasEntry = item.choiceIndex >= 0 && item.choiceIndex < static_cast<int>(item.choices.size());
            font.printText(C, row,
                           hasEntry ? item.choices[static_cast<std::size_t>(item.choiceIndex)].label : item.label,
                           kTextSet);
            font.printText(X, row, ":", kTextSet);
            font.printText(X + 2, row, hotKey, kTextSet);
            if (!item.target) font.printText(X + 4, row, "!!!", kTextSet);
            break;
        }
        case ItemKind::Slider: {
            char value[kValueText];
            formatNumber(value, sizeof value, item.sliderValue(), 4);
            font.printText(C, row, item.label, kTextSet);
            font.printText(X, row, ":", kTextSet);
            font.printText(X + 2, row, value, kTextSet);
            font.printText(X + 10, row, hotKey, kTextSet);
            break;
        }
    }
}

// One frame line: left piece, w middle pieces, right piece.
void drawFrameLine(Font& font, int column, int row, int width, char left, char middle, char right) {
    char line[kLongLabel + 3];
    line[0] = left;
    std::memset(line + 1, middle, static_cast<std::size_t>(width));
    line[width + 1] = right;
    line[width + 2] = '\0';
    font.printText(column, row, line, kFrameSet);
}

}  // namespace

void Menu::drawMenu(const MenuLayout& l) {
    if (!font) return;
    const int C = l.column, R0 = l.firstRow, n = l.items, w = l.width;

    font->beginText();

    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, kBoxAlpha);
    glLoadIdentity();
    const int left = kCellAdvance * C - kBoxMargin;
    const int right = kCellAdvance * (C + w + 1);
    const int bottom = kTopRowBaseY + kBoxMargin - kCellHeight * (R0 + n);
    const int top = kTopRowBaseY + kCellHeight + kBoxTopReach - kCellHeight * R0;
    glBegin(GL_QUADS);
    glVertex2i(left, bottom);
    glVertex2i(right, bottom);
    glVertex2i(right, top);
    glVertex2i(left, top);
    glEnd();

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_TEXTURE_2D);

    for (int i = 0; i < n; ++i) {
        if (i == selected) glColor3f(1.0f, 0.0f, 0.0f);
        drawItem(*font, items[static_cast<std::size_t>(i)], R0 + i, C, l.valueColumn);
        glColor3f(1.0f, 1.0f, 1.0f);
    }

    drawFrameLine(*font, C - 1, R0 - 1, w, kTopLeft, kTop, kTopRight);
    for (int i = 0; i < n; ++i) {
        const char leftPiece[2] = {kLeft, '\0'};
        const char rightPiece[2] = {kRight, '\0'};
        font->printText(C - 1, R0 + i, leftPiece, kFrameSet);
        font->printText(C + w, R0 + i, rightPiece, kFrameSet);
    }
    drawFrameLine(*font, C - 1, R0 + n, w, kBottomLeft, kBottom, kBottomRight);

    font->endText();
}
