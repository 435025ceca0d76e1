// What the files of the platform layer share with each other and nobody else.
#pragma once

#include <SDL.h>

// Within the layer, a Window* is the SDL_Window* itself and a Context* the
// SDL_GLContext: the opaque handles of window.h are cast, never wrapped.

namespace platform {
namespace internal {

// The program's one window, as created by createWindow; null when none.
SDL_Window* mainWindow();
void setMainWindow(SDL_Window* window);

// The display mode of the last successful changeDisplayMode; false when the
// desktop's own mode is in force.
bool fullscreenMode(SDL_DisplayMode& mode);

// Starts SDL's video on X11 or Wayland, or on the driver SDL_VIDEODRIVER
// names; never on a driver that needs no display unless asked for. False
// when none starts; videoFailure() then says why (video_driver.cpp).
bool openVideoDriver();

// The pointer as the main window's motion and button events report it: its
// position in the window and the relative motion (for the virtual cursor
// where the pointer cannot be warped). Read back by the desktop's
// cursorPosition.
void notePointer(int windowX, int windowY, int dx, int dy);

}  // namespace internal
}  // namespace platform
