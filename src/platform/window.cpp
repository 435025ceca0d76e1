// Windows on SDL: creation with the program's pixel format, showing,
// destruction, and the main-window bookkeeping the desktop relies on.
#include "platform/window.h"
#include "platform/platform_local.h"

#include <SDL.h>

#include <string>

// Sanitizer builds: a program that opens an OpenGL window skips the leak
// check at exit. The driver (Mesa) keeps allocations until then and unloads
// itself before the check runs, so its leaks cannot be told from ours by
// their stacks. Memory errors and undefined behaviour are still caught. Weak:
// a program may give its own options.
extern "C" __attribute__((weak)) const char* __asan_default_options() { return "detect_leaks=0"; }

namespace platform {
namespace {

SDL_Window* mainSdlWindow = nullptr;
bool videoStarted = false;
std::string iconFile;

const char* const kFullscreenStyle = "lumivar.fullscreen";

SDL_Window* sdl(Window* window) { return reinterpret_cast<SDL_Window*>(window); }

bool isFullscreenWindow(SDL_Window* window) { return SDL_GetWindowData(window, kFullscreenStyle) != nullptr; }

// The window's surface: RGB(A) at the requested depth, double buffered, and
// no depth or stencil buffer (all depth-tested drawing goes off-screen).
void requestPixelFormat(int colorBits) {
    const int channel = colorBits <= 16 ? 5 : 8;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, colorBits <= 16 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
}

}  // namespace

bool startVideo() {
    if (videoStarted) return true;
    if (!internal::openVideoDriver()) return false;
    // A walk-through gets no input while the user watches; the screen saver
    // and monitor power-off must not start meanwhile.
    SDL_DisableScreenSaver();
    videoStarted = true;
    return true;
}

void stopVideo() {
    if (!videoStarted) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
}

Window* createWindow(const char* title, int width, int height, int colorBits, bool fullscreenStyle) {
    if (!startVideo()) return nullptr;
    requestPixelFormat(colorBits);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | (fullscreenStyle ? 0 : SDL_WINDOW_RESIZABLE);
    SDL_Window* window = SDL_CreateWindow(title, 0, 0, width, height, flags);
    if (!window) return nullptr;
    if (!iconFile.empty()) {
        if (SDL_Surface* icon = SDL_LoadBMP(iconFile.c_str())) {
            SDL_SetWindowIcon(window, icon);  // SDL keeps its own copy
            SDL_FreeSurface(icon);
        }
    }
    if (fullscreenStyle) {
        SDL_DisplayMode mode;
        if (internal::fullscreenMode(mode)) SDL_SetWindowDisplayMode(window, &mode);
        static char marker;
        SDL_SetWindowData(window, kFullscreenStyle, &marker);
    }
    internal::setMainWindow(window);
    return reinterpret_cast<Window*>(window);
}

void setWindowIconFile(const char* path) { iconFile = path ? path : ""; }

void showWindow(Window* window) {
    SDL_Window* w = sdl(window);
    if (!w) return;
    if (isFullscreenWindow(w)) SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN);
    SDL_ShowWindow(w);
    if (!isFullscreenWindow(w)) {
        // The frame, not the client area, goes to the top-left corner.
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) == 0) SDL_SetWindowPosition(w, left, top);
    }
    SDL_RaiseWindow(w);
    SDL_SetWindowInputFocus(w);
}

void destroyWindow(Window* window) {
    SDL_Window* w = sdl(window);
    if (!w) return;
    if (w == mainSdlWindow) internal::setMainWindow(nullptr);
    SDL_DestroyWindow(w);
}

Window* mainWindow() { return reinterpret_cast<Window*>(mainSdlWindow); }

void windowSize(Window* window, int& width, int& height) {
    width = height = 0;
    if (window) SDL_GetWindowSize(sdl(window), &width, &height);
}

bool isMinimised(Window* window) { return window && (SDL_GetWindowFlags(sdl(window)) & SDL_WINDOW_MINIMIZED) != 0; }

namespace internal {

SDL_Window* mainWindow() { return mainSdlWindow; }
void setMainWindow(SDL_Window* window) { mainSdlWindow = window; }

}  // namespace internal
}  // namespace platform
