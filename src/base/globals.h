// Program-wide state owned by the application shell.
//
// The key table is the whole input model besides the cursor: entries are
// Windows virtual-key codes (letters 0x41-0x5A, F1 112 ... F12 123, Shift 16,
// Ctrl 17, Space 32, Escape 27), entries 1 and 2 are the left and right mouse
// buttons. 1 = held. A consumer that treats a press as one-shot clears it.
#pragma once

class Scene;
namespace platform {
struct Window;
struct Context;
}  // namespace platform

extern unsigned char keys[256];
extern int isEnglish;               // 1 English, 0 Slovak
extern unsigned char fullscreen;    // 1 full-screen display mode, 0 windowed
extern unsigned char windowActive;  // 1 while the window is not minimised
extern int configWidth, configHeight, configColorBits;
extern int windowWidth, windowHeight;  // current client size, set by Scene::resize
extern platform::Window* mainWindow;   // the one window; null while none exists
extern platform::Context* mainRC;      // its OpenGL rendering context
extern Scene* scene;
extern int sceneFailed;  // set by any failing step of Scene construction; never cleared
// Set by a step of start-up or of Scene construction that failed because
// memory ran out: a start that fails for it ends with kOutOfMemoryStatus
// rather than 0, and the message named the memory, not a missing file.
extern int outOfMemory;
constexpr int kOutOfMemoryStatus = 1;
