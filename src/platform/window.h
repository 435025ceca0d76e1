// Window, OpenGL context, display-mode and event services of the platform
// layer (window.cpp, display_mode.cpp, events.cpp, gl_context.cpp).
//
// The program has one window at a time, created here and remembered as the
// main window (the desktop's window rectangles refer to it). Handles are
// opaque; no SDL type crosses this header.
//
// Contexts are OpenGL compatibility contexts (immediate mode and display lists
// work), double buffered, without depth or stencil buffer, with at least the
// colour bits asked for (16: 5-6-5, 24 or 32: 8-8-8). All calls belong on the
// main thread.
#pragma once

namespace platform {

struct Window;   // an on-screen window with an OpenGL-capable surface
struct Context;  // an OpenGL rendering context

// ---------------------------------------------------------------------------
// Video service. startVideo is idempotent and fails only when no display can
// be opened: no X11 or Wayland display is reachable (or the driver that
// SDL_VIDEODRIVER names does not start; only then are displayless drivers
// such as SDL's offscreen one used). videoFailure then holds one line for the
// user: what was tried and how to get a display. stopVideo at program end
// releases the service.
bool startVideo();
const char* videoFailure();
void stopVideo();

// ---------------------------------------------------------------------------
// Display mode. changeDisplayMode looks for a display mode of exactly
// width x height, at the depth nearest to bits per pixel (desktops offer
// their own depth only; a 32-bit request matches 24-bit modes stored in
// 32-bit pixels exactly), and makes it the mode that full-screen windows
// use; BadMode when no mode has that size. restoreDisplayMode returns the
// desktop to its own mode. Restart and BadFlags are never answered on this
// platform.
enum class DisplayChange { Successful, Restart, BadFlags, BadMode, Failed };
DisplayChange changeDisplayMode(int width, int height, int bits);
void restoreDisplayMode();

// ---------------------------------------------------------------------------
// Windows. createWindow makes a hidden window of the given client size whose
// surface has the pixel format above. Full-screen windows take the mode of the
// last successful changeDisplayMode. Null on failure. showWindow shows it,
// puts its frame at the top-left corner (windowed), raises it and gives it
// the keyboard focus.
Window* createWindow(const char* title, int width, int height, int colorBits, bool fullscreenStyle);
// The icon that windows created from now on carry (in the task bar, the
// window list, the title bar): a BMP file, the data folder's lumivar.bmp. A
// file that cannot be read leaves the desktop's default icon.
void setWindowIconFile(const char* path);
void showWindow(Window* window);
void destroyWindow(Window* window);                        // null is ignored
Window* mainWindow();                                      // null while no window exists
void windowSize(Window* window, int& width, int& height);  // client size in screen units
bool isMinimised(Window* window);

// ---------------------------------------------------------------------------
// OpenGL contexts (gl_context.cpp).
Context* createContext(Window* window);  // becomes current on success; null on failure
// The video service's own words for why the last window or context could
// not be made ("Could not create GL context: BadAlloc ..."); empty if none.
const char* creationFailure();
// Whether those words say that memory ran out (the X server's BadAlloc, the
// driver's "out of memory").
bool creationFailedForMemory();
// A second context sharing textures and display lists with `shareWith`,
// usable on `window`. The context current before the call stays current.
Context* createSharedContext(Window* window, Context* shareWith);
bool makeCurrent(Window* window, Context* context);  // (null, null): no context current
void deleteContext(Context* context);                // null is ignored; the current one is released first
Window* currentWindow();
Context* currentContext();
// Runs the before-swap hook (platform.h), then presents the back buffer.
void swapBuffers(Window* window);

// ---------------------------------------------------------------------------
// Messages (events.cpp): the window-system events, translated into what the
// window procedure reacts to. Events of windows other than the main window
// are dropped.
enum class MessageKind {
    Size,        // client size changed: width, height
    Activate,    // minimised state may have changed: minimised
    Close,       // the user asked to close the window (or the process to end)
    KeyDown,     // key: virtual-key code; auto-repeat sends it again
    KeyUp,       // key: virtual-key code (also for releases with Alt held)
    SystemKey,   // a key pressed with Alt held (not AltGr), Alt alone, or F10: not for the key table
    ButtonDown,  // key: 1 left, 2 right mouse button
    ButtonUp,
    Quit,      // posted by postQuitMessage: exitCode
    DropFile,  // a file was dropped on the window: path (UTF-8, valid until the next peekMessage)
    Other,     // anything else (pointer motion, unmapped keys, ...)
};

struct Message {
    MessageKind kind = MessageKind::Other;
    int key = 0;
    int width = 0;
    int height = 0;
    bool minimised = false;
    int exitCode = 0;
    const char* path = nullptr;
};

// Removes the next message from the queue; false when the queue is empty.
// A posted quit is delivered once, after the events that were queued.
bool peekMessage(Message& message);
void postQuitMessage(int exitCode);

// ---------------------------------------------------------------------------
// Virtual keys (virtual_keys.cpp): the one table from SDL key codes to the
// Windows virtual-key codes that platform/virtual_keys.h names. 0 for keys
// the program has no code for. Where the layout's key code is not in the
// table, a letter or digit key's scancode (its position) gives the code.
int virtualKeyFromSdl(int sdlKeycode, int sdlScancode = 0);

}  // namespace platform
