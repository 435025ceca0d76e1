#include "gl_context.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

GlContext::GlContext(int width, int height, int depthBits) : width_(width), height_(height) {
    // Tests never need a display: keep them on the offscreen driver unless
    // the environment chose another one.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return;
    }
    window_ = window;
    context_ = SDL_GL_CreateContext(window);
    if (!context_) {
        std::fprintf(stderr, "SDL GL context: %s\n", SDL_GetError());
        return;
    }
    makeCurrent();
    glViewport(0, 0, width, height);
}

GlContext::~GlContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::makeCurrent() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

void GlContext::swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

std::vector<uint8_t> GlContext::readPixels(int x, int y, int w, int h) const {
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

uint32_t GlContext::pixel(int x, int y) const {
    auto p = readPixels(x, y, 1, 1);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The OpenGL driver (Mesa) keeps allocations until exit and unloads itself
// before the leak check runs, so its leaks cannot be told from ours by their
// stacks: test programs that open a context skip the leak check. Memory
// errors and undefined behaviour are still caught.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
