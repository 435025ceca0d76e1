// Display-mode changes: SDL switches the mode when a full-screen window with a
// display mode of its own is shown, and back when it leaves full-screen or is
// destroyed. Here the requested mode is checked against the display's list and
// kept for the next full-screen window.
#include "platform/platform_internal.h"
#include "platform/window.h"

#include <SDL.h>

namespace platform {
namespace {

bool haveMode = false;
SDL_DisplayMode chosenMode;

bool bitsMatch(Uint32 format, int bits) {
    // X11 reports 32-bit desktops as 24 bits of colour in 4-byte pixels.
    return static_cast<int>(SDL_BITSPERPIXEL(format)) == bits || static_cast<int>(SDL_BYTESPERPIXEL(format)) * 8 == bits;
}

bool matches(const SDL_DisplayMode& mode, int width, int height, int bits) {
    return mode.w == width && mode.h == height && bitsMatch(mode.format, bits);
}

}  // namespace

DisplayChange changeDisplayMode(int width, int height, int bits) {
    if (!startVideo()) return DisplayChange::Failed;
    const int display = 0;
    const int count = SDL_GetNumDisplayModes(display);
    if (count < 0) return DisplayChange::Failed;
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) == 0 && matches(mode, width, height, bits)) {
            chosenMode = mode;
            haveMode = true;
            return DisplayChange::Successful;
        }
    }
    // Some drivers (offscreen, some virtual displays) list no modes but the
    // desktop's own.
    SDL_DisplayMode desktopMode;
    if (SDL_GetDesktopDisplayMode(display, &desktopMode) == 0 && matches(desktopMode, width, height, bits)) {
        chosenMode = desktopMode;
        haveMode = true;
        return DisplayChange::Successful;
    }
    return DisplayChange::BadMode;
}

void restoreDisplayMode() {
    haveMode = false;
    if (SDL_Window* window = internal::mainWindow()) {
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window, 0);
    }
}

namespace internal {

bool fullscreenMode(SDL_DisplayMode& mode) {
    if (!haveMode) return false;
    mode = chosenMode;
    return true;
}

}  // namespace internal
}  // namespace platform
