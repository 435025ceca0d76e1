// One frame of the shown menu: read the cursor, interact, draw.
#include "base/globals.h"
#include "menu/menu.h"
#include "platform/platform.h"

void Menu::runMenu(float step) {
    platform::Desktop& desktop = platform::desktop();
    platform::Point cursor;
    const bool haveCursor = desktop.cursorPosition(cursor);
    platform::Rect window, client;
    desktop.windowRect(window);
    desktop.clientRect(client);
    const int W = client.right;
    const int H = client.bottom;

    MenuPointer pointer;
    // The first frame has nothing to compare with and never counts as a move.
    pointer.moved = haveCursor && lastCursorKnown && (cursor.x != lastCursor.x || cursor.y != lastCursor.y);
    pointer.dx = cursor.x - lastCursor.x;

    // Screen to client: the window rectangle's origin plus the frame that the
    // window style puts around the client area.
    const platform::Rect expanded = desktop.adjustedWindowRect(W, H, fullscreen != 0);
    const int clientX = cursor.x - window.left + expanded.left;
    const int clientY = cursor.y - window.top + expanded.top;
    const CursorCell cell = cursorCell(clientX, clientY, W, H);
    // Without a client area the cursor is over no cell (below every menu).
    pointer.column = cell.valid ? cell.column : -1.0f;
    pointer.row = cell.valid ? cell.row : -1.0f;

    interact(pointer, step);
    drawMenu(layout());

    if (haveCursor) {
        lastCursor.x = cursor.x;
        lastCursor.y = cursor.y;
        lastCursorKnown = true;
    }
}
