// The application shell: start-up, the one window with its OpenGL context and
// Scene, the window procedure and the main loop.
//
// Contents:
//   appMain            the program: display, configuration, question, window, loop
//   openDisplay        the video service, or the line that says there is no display
//   createWindow       window, context and Scene in one display mode (window.cpp)
//   destroyWindow      releases what createWindow acquired, in reverse order
//   windowProcedure    what one message does to the globals (window_procedure.cpp)
//   endLoopPass        releases of keys tapped within the pass take effect
//   runLoopIteration   one pass of the main loop, for step-by-step driving (main_loop.cpp)
//   runMainLoop        the loop until it ends, then the teardown; the exit code
//
// The pure pieces it stands on live a floor below, in base/: config.h
// (data/init.txt), timer.h (frame timer), globals.h (program-wide state).
// Everything runs on one thread; the window procedure only records input and the client size.
#pragma once

#include "base/globals.h"

struct ScenePaths;
struct StartOptions;
namespace platform {
struct Message;
}

extern const char* const kWindowTitle;  // "Lumivar"

// Start-up and main loop; the process's exit code: 1 when no display can be
// opened, else the main loop's. The data folder is looked for first
// (app/data_folder.h); the scene is the options' or the shipped room
// (app/scene_requests.h).
int appMain(const StartOptions& options);
int appMain();  // the shipped room, no watching

// Starts the video service; without a display, writes the one line that says
// why and how to get one to standard error and returns false.
bool openDisplay();

// Opens the window (full-screen at exactly width x height x bits when asked;
// on a refused display mode the user may go on windowed), its rendering
// context and the Scene from `files` (the Scene keeps its copy). 1 on
// success: the window shows, has the focus, its context is current and
// `scene` is fully constructed. 0 on failure, after the message that names
// the step.
int createWindow(const char* title, int width, int height, int bits, unsigned char fullscreenFlag,
                 const ScenePaths& files);

// Restores the desktop's display mode when full-screen, releases the context
// and destroys the window. Safe with any part missing.
void destroyWindow();

// What one message does: key table, mouse buttons 1 and 2, minimised state,
// Scene resize, close. 0 for every message (system keys go unrecorded). A
// key or button that went down since the last loop pass stays down in
// `keys` until that pass ends, even when it was let go meanwhile, and so do
// the keys held at that press (Ctrl of Ctrl+L): no tap shorter than a frame
// is lost. Auto-repeat sets the entry again.
long windowProcedure(const platform::Message& message);

// The end of a loop pass: releases held back for it take effect.
void endLoopPass();

// What one iteration of the main loop did.
struct LoopStep {
    bool ended = false;    // the loop is over (quit message, Escape, failed F4 rebuild)
    int exitCode = 0;      // valid when ended
    bool framed = false;   // a Scene frame ran
    bool swapped = false;  // the buffers were swapped
    bool rebuilt = false;  // F4 tore down and rebuilt window and Scene
};

// Drains the message queue, runs a frame when the window is active, swaps
// unless Escape is held, and handles F4. Never blocks.
LoopStep runLoopIteration();

// Iterations until the loop ends; then the Scene and the window go. Returns
// the exit code: the quit message's, 0 after Escape or a failed rebuild.
int runMainLoop();
