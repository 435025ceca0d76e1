// Display-mode changes: SDL switches the mode when a full-screen window with a
// display mode of its own is shown, and back when it leaves full-screen or is
// destroyed. Here the requested mode is looked up in the display's list and
// kept for the next full-screen window.
#include "platform/platform_local.h"
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

bool haveMode = false;
SDL_DisplayMode chosenMode;

// How far a mode's depth is from the one asked for; 0 is a match. X11
// reports 32-bit desktops as 24 bits of colour in 4-byte pixels, so both
// count as either.
int depthDistance(Uint32 format, int bits) {
    const int colour = static_cast<int>(SDL_BITSPERPIXEL(format));
    const int stored = static_cast<int>(SDL_BYTESPERPIXEL(format)) * 8;
    return std::min(std::abs(colour - bits), std::abs(stored - bits));
}

}  // namespace

// Desktops offer their modes at their own depth only (X11 and Wayland at 24
// or 32 bits), so the depth is a preference: of the modes of exactly the
// requested size, the one nearest in depth is taken. Only a size that no
// mode has is refused.
DisplayChange changeDisplayMode(int width, int height, int bits) {
    if (!startVideo()) return DisplayChange::Failed;
    const int display = 0;
    const int count = SDL_GetNumDisplayModes(display);
    if (count < 0) return DisplayChange::Failed;
    // Some drivers (offscreen, some virtual displays) list no modes but the
    // desktop's own, which is looked at last.
    bool found = false;
    SDL_DisplayMode best;
    for (int i = 0; i <= count; ++i) {
        SDL_DisplayMode mode;
        const int got = i < count ? SDL_GetDisplayMode(display, i, &mode) : SDL_GetDesktopDisplayMode(display, &mode);
        if (got != 0 || mode.w != width || mode.h != height) continue;
        if (!found || depthDistance(mode.format, bits) < depthDistance(best.format, bits)) best = mode;
        found = true;
    }
    if (!found) return DisplayChange::BadMode;
    chosenMode = best;
    haveMode = true;
    return DisplayChange::Successful;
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
