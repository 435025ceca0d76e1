// A hidden window with an OpenGL context, so that textures load exactly as in
// the program. Without a display the platform's offscreen driver serves.
#include <stdlib.h>

#include "gl/extensions.h"
#include "inspect.h"
#include "platform/window.h"

namespace {
platform::Window* window = nullptr;
platform::Context* context = nullptr;
constexpr int kSide = 64;  // the window is never shown; any size will do
constexpr int kColorBits = 32;
}  // namespace

bool startGlSession(std::string& reason) {
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window = platform::createWindow("lumivar-inspect", kSide, kSide, kColorBits, false);
    if (!window) {
        reason = "no window for an OpenGL context (try --no-textures)";
        return false;
    }
    context = platform::createContext(window);
    if (!context) {
        reason = "no OpenGL context (try --no-textures)";
        stopGlSession();
        return false;
    }
    // Limits and flags that texture upload consults; the window-system part
    // of the answer does not matter here.
    ext::initExtensions();
    return true;
}

void stopGlSession() {
    platform::deleteContext(context);
    context = nullptr;
    platform::destroyWindow(window);
    window = nullptr;
    platform::stopVideo();
}
