// The real desktop on SDL: the pointer and its warping, cursor visibility,
// and the main window's rectangles.
//
// The pointer is where the main window's own motion and button events last
// put it (plus the window's position, for screen coordinates), or where it
// was last warped to. SDL's global mouse state is only the first guess
// before any event: X servers without raw input (Xvfb, VNC and other remote
// desktops) never update it, so the menu and mouse look would not see the
// mouse move there.
//
// Where the pointer cannot be warped (Wayland, some remote desktops), mouse
// look still needs "put the cursor back at the centre, read how far it moved".
// The first failed warp while the cursor is hidden switches to SDL's relative
// mouse mode, and the cursor position becomes a virtual one: the last warp
// target plus the relative motion reported since.
#include "platform/platform.h"
#include "platform/platform_local.h"

#include <SDL.h>

namespace platform {
namespace {

struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

Borders lastBorders;

class SdlDesktop : public Desktop {
public:
    bool cursorPosition(Point& screen) override {
        if (virtualCursor_) {
            screen = virtualPosition_;
            return true;
        }
        if (!pointerKnown_) {
            int x = 0, y = 0;
            SDL_GetGlobalMouseState(&x, &y);
            pointer_ = {x, y};
            pointerKnown_ = true;
        }
        screen = pointer_;
        return true;
    }

    void setCursorPosition(Point screen) override {
        // Read back as put, also before the warp's own motion event comes
        // (and when it never comes: a target outside the window).
        pointer_ = screen;
        pointerKnown_ = true;
        if (!virtualCursor_ && SDL_WarpMouseGlobal(screen.x, screen.y) == 0) return;
        if (!virtualCursor_ && counter_ < 0 && SDL_SetRelativeMouseMode(SDL_TRUE) == 0) virtualCursor_ = true;
        if (virtualCursor_) {
            virtualPosition_ = screen;
            return;
        }
        // Last resort: warp inside the window, which most systems allow.
        if (SDL_Window* window = internal::mainWindow()) {
            int wx = 0, wy = 0;
            SDL_GetWindowPosition(window, &wx, &wy);
            SDL_WarpMouseInWindow(window, screen.x - wx, screen.y - wy);
        }
    }

    int showCursor(bool show) override {
        counter_ += show ? 1 : -1;
        if (counter_ >= 0 && virtualCursor_) {
            // A visible cursor must be the real one again.
            SDL_SetRelativeMouseMode(SDL_FALSE);
            virtualCursor_ = false;
        }
        SDL_ShowCursor(counter_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
        return counter_;
    }

    bool windowRect(Rect& screen) override {
        SDL_Window* window = internal::mainWindow();
        if (!window) return false;
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        const Borders b = borders(window);
        screen = {x - b.left, y - b.top, x + w + b.right, y + h + b.bottom};
        return true;
    }

    bool clientRect(Rect& client) override {
        SDL_Window* window = internal::mainWindow();
        if (!window) return false;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        client = {0, 0, w, h};
        return true;
    }

    Rect adjustedWindowRect(int width, int height, bool fullscreenStyle) override {
        if (fullscreenStyle) return {0, 0, width, height};
        Borders b = lastBorders;
        if (SDL_Window* window = internal::mainWindow()) {
            if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) b = borders(window);
        }
        return {-b.left, -b.top, width + b.right, height + b.bottom};
    }

    void notePointer(int windowX, int windowY, int dx, int dy) {
        if (virtualCursor_) {
            virtualPosition_.x += dx;
            virtualPosition_.y += dy;
            return;
        }
        SDL_Window* window = internal::mainWindow();
        if (!window) return;
        int x = 0, y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        pointer_ = {x + windowX, y + windowY};
        pointerKnown_ = true;
    }

private:
    static Borders borders(SDL_Window* window) {
        Borders b;
        if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return Borders{};
        lastBorders = b;
        return b;
    }

    int counter_ = 0;  // ShowCursor's display counter: visible while >= 0
    bool pointerKnown_ = false;
    Point pointer_;  // screen position, from the window's events
    bool virtualCursor_ = false;
    Point virtualPosition_;
};

SdlDesktop realDesktop;
Desktop* current = &realDesktop;

}  // namespace

Desktop& desktop() { return *current; }

void setDesktop(Desktop* replacement) { current = replacement ? replacement : &realDesktop; }

namespace internal {

void notePointer(int windowX, int windowY, int dx, int dy) { realDesktop.notePointer(windowX, windowY, dx, dy); }

}  // namespace internal
}  // namespace platform
