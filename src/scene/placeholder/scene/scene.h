// The Scene: the application object that owns everything drawn in the
// window. Constructed after the window and its context exist, with that
// context current; destroyed before the window goes.
//
// For now a minimal Scene that clears the window, so that the shell's loop
// runs and swaps.
#pragma once

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // New client size in pixels: recorded in windowWidth / windowHeight.
    void resize(int width, int height);
    // One frame, drawn into the window's back buffer.
    void runFrame();
};
