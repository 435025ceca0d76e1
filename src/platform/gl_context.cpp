// OpenGL contexts, buffer swaps and entry points by name.
#include "platform/platform.h"
#include "platform/window.h"

#include <SDL.h>

#include <map>
#include <string>

namespace platform {
namespace {

// Hands out OpenGL contexts and entry points, treating the opaque window and context handles as
// SDL's own pointers, so a cast is the whole conversion. Lookups by name try a table of registered
// functions before SDL. Creating a shared context borrows the calling thread's current binding and
// puts it back afterwards. A swap runs the registered hook first, while the frame can still be
// drawn into.
SDL_Window* sdl(Window* window) { return reinterpret_cast<SDL_Window*>(window); }
SDL_GLContext sdl(Context* context) { return reinterpret_cast<SDL_GLContext>(context); }

std::map<std::string, void*>& ownProcs() {
    static std::map<std::string, void*> procs;
    return procs;
}

SwapHook beforeSwap = nullptr;

}  // namespace

void* glProcAddress(const char* name) {
    if (!name) return nullptr;
    // A registered function wins over SDL's of the same name, and is found even before video has
    // started.
    auto found = ownProcs().find(name);
    if (found != ownProcs().end()) return found->second;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    return SDL_GL_GetProcAddress(name);
}

void registerGlProc(const char* name, void* function) {
    if (!name) return;
    if (function) {
        ownProcs()[name] = function;
    } else {
        // A null function withdraws the name, so later lookups fall through to SDL.
        ownProcs().erase(name);
    }
}

void setBeforeSwap(SwapHook hook) { beforeSwap = hook; }

const char* creationFailure() { return SDL_GetError(); }

bool creationFailedForMemory() {
    // Reads SDL's latest error text, so ask before another failing SDL call replaces it.
    const std::string words = SDL_GetError();
    for (const char* sign : {"BadAlloc", "out of memory", "Out of memory", "Cannot allocate memory"})
        if (words.find(sign) != std::string::npos) return true;
    return false;
}

Context* createContext(Window* window) {
    if (!window) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    return reinterpret_cast<Context*>(SDL_GL_CreateContext(sdl(window)));
}

Context* createSharedContext(Window* window, Context* shareWith) {
    if (!window || !shareWith) return nullptr;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    // SDL shares with whichever context is current, so shareWith must be current during creation.
    if (SDL_GL_MakeCurrent(sdl(window), sdl(shareWith)) != 0) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext shared = SDL_GL_CreateContext(sdl(window));
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_MakeCurrent(previousWindow, previous);
    return reinterpret_cast<Context*>(shared);
}

bool makeCurrent(Window* window, Context* context) { return SDL_GL_MakeCurrent(sdl(window), sdl(context)) == 0; }

void deleteContext(Context* context) {
    if (!context) return;
    // Unbinds the context first when it is the current one.
    if (SDL_GL_GetCurrentContext() == sdl(context)) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(sdl(context));
}

Window* currentWindow() { return reinterpret_cast<Window*>(SDL_GL_GetCurrentWindow()); }

Context* currentContext() { return reinterpret_cast<Context*>(SDL_GL_GetCurrentContext()); }

void swapBuffers(Window* window) {
    if (!window) return;
    if (beforeSwap) beforeSwap();
    SDL_GL_SwapWindow(sdl(window));
}

}  // namespace platform
