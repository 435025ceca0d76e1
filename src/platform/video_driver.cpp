// Which SDL video driver the program runs on.
//
// Left to itself, SDL 2.26 tries X11, then Wayland, and at last its
// offscreen driver, which needs no display: a program started without one
// would run unseen, drawing frames forever. So only X11 and Wayland are
// tried here, in SDL's order; any other driver only when SDL_VIDEODRIVER
// asks for it (the tests ask for offscreen).
//
// SDL 2.26's Wayland driver dereferences its input seat while it starts and
// crashes when the compositor offers none (weston's headless backend has no
// seat). The compositor is therefore asked for its globals first, and one
// without a seat is passed over with the reason kept.
#include "platform/platform_local.h"

#include <SDL.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string failure;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void onGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

// Empty when SDL's Wayland driver can start here; else why not.
std::string waylandRefusal() {
    const std::string display = environment("WAYLAND_DISPLAY");
    // Without a runtime folder only an absolute socket path can be reached;
    // libwayland would print its own complaint for anything else.
    if (environment("XDG_RUNTIME_DIR").empty() && display.compare(0, 1, "/") != 0)
        return display.empty() ? "no Wayland compositor" : "XDG_RUNTIME_DIR is not set for WAYLAND_DISPLAY=" + display;
    wl_display* connection = wl_display_connect(nullptr);
    if (!connection)
        return display.empty() ? "no Wayland compositor"
                               : "no Wayland compositor answers at WAYLAND_DISPLAY=" + display;
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &kRegistryListener, &seat);
    wl_display_roundtrip(connection);
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    if (seat) return "";
    return "the Wayland compositor" + (display.empty() ? std::string() : " at WAYLAND_DISPLAY=" + display) +
           " offers no input seat, without which SDL's Wayland driver crashes";
}

std::string x11Refusal() {
    const std::string display = environment("DISPLAY");
    if (display.empty()) return "DISPLAY is not set";
    return "the X server at DISPLAY=" + display + " does not answer";
}

bool startDriver(const std::string& name) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

std::vector<std::string> requestedDrivers(const std::string& list) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(',', start), list.size());
        if (end > start) names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

}  // namespace

namespace internal {

bool openVideoDriver() {
    failure.clear();
    const std::string requested = environment("SDL_VIDEODRIVER");
    std::vector<std::string> drivers =
        requested.empty() ? std::vector<std::string>{"x11", "wayland"} : requestedDrivers(requested);
    std::string reasons;
    for (const std::string& driver : drivers) {
        std::string refusal;
        if (SDL_strcasecmp(driver.c_str(), "wayland") == 0) refusal = waylandRefusal();
        if (refusal.empty()) {
            if (startDriver(driver)) return true;
            refusal = SDL_strcasecmp(driver.c_str(), "x11") == 0 ? x11Refusal() : driver + ": " + SDL_GetError();
        }
        reasons += (reasons.empty() ? "" : ", ") + refusal;
    }
    failure = "no display could be opened (" + reasons +
              "). Set DISPLAY or WAYLAND_DISPLAY to a running display, or run under Xvfb (xvfb-run lumivar).";
    return false;
}

}  // namespace internal

const char* videoFailure() { return failure.c_str(); }

}  // namespace platform
