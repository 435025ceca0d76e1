// Device and rendering contexts: which surface a context draws into and
// reads from, on SDL contexts and framebuffer objects.
#include "platform/platform.h"
#include "platform/surface_local.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace platform {
namespace {

SDL_GLContext sdl(HGLRC rc) { return reinterpret_cast<SDL_GLContext>(rc); }
HGLRC wgl(SDL_GLContext context) { return reinterpret_cast<HGLRC>(context); }

// The surfaces last made current through this layer, valid while `context`
// and `window` are still the current ones: anyone may make another context
// current directly through SDL, and a new context or window may take the
// address of a deleted one.
struct CurrentSurfaces {
    SDL_GLContext context = nullptr;
    SDL_Window* window = nullptr;
    HDC draw = nullptr;
    HDC read = nullptr;
};
CurrentSurfaces current;

// `dc` when the layer's record of the current surfaces still holds, else
// the current window's device context.
HDC currentOr(HDC dc) {
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!context) return nullptr;
    if (current.context == context && current.window == window && internal::deviceContext(dc)) return dc;
    return internal::windowDeviceContext(window);
}

// Contexts made by wglCreateContext and the context each was made to share with.
std::vector<std::pair<SDL_GLContext, SDL_GLContext>>& sharedContexts() {
    static std::vector<std::pair<SDL_GLContext, SDL_GLContext>> contexts;
    return contexts;
}

std::map<uintptr_t, WglDeviceContext>& deviceContexts() {
    static std::map<uintptr_t, WglDeviceContext> dcs;
    return dcs;
}

// The framebuffer object that stands for a surface in `context`.
GLuint framebufferFor(const WglDeviceContext& dc, SDL_GLContext context) {
    if (dc.pbuffer) return internal::pbufferFramebuffer(dc.pbuffer, context);
    return internal::windowImageFramebuffer(dc.window, context);
}

}  // namespace

namespace internal {

SDL_GLContext shareRoot(SDL_GLContext context) {
    // A share chain is at most as long as the list of made contexts.
    for (size_t step = 0; step <= sharedContexts().size(); ++step) {
        auto& made = sharedContexts();
        auto found =
            std::find_if(made.begin(), made.end(), [context](const auto& entry) { return entry.first == context; });
        if (found == made.end()) return context;
        context = found->second;
    }
    return context;
}

void* newHandle() {
    static uintptr_t last = 0;
    return reinterpret_cast<void*>(++last);
}

HDC addDeviceContext(SDL_Window* window, WglPbuffer* pbuffer) {
    HDC dc = static_cast<HDC>(newHandle());
    deviceContexts()[reinterpret_cast<uintptr_t>(dc)] = WglDeviceContext{window, pbuffer};
    return dc;
}

void removeDeviceContext(HDC dc) { deviceContexts().erase(reinterpret_cast<uintptr_t>(dc)); }

WglDeviceContext* deviceContext(HDC dc) {
    auto found = deviceContexts().find(reinterpret_cast<uintptr_t>(dc));
    return found == deviceContexts().end() ? nullptr : &found->second;
}

HDC windowDeviceContext(SDL_Window* window) {
    if (!window) return nullptr;
    for (auto& entry : deviceContexts()) {
        if (entry.second.window == window && !entry.second.pbuffer) return reinterpret_cast<HDC>(entry.first);
    }
    return addDeviceContext(window, nullptr);
}

void forgetCurrentSurface(HDC dc) {
    if (current.draw == dc || current.read == dc) current = CurrentSurfaces{};
}

void FramebufferBindings::save() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
}

void FramebufferBindings::restore() const {
    const FboFunctions& f = fbo();
    if (!f.ready) return;
    f.bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    f.bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
}

BOOL wglMakeContextCurrentARB(HDC drawDC, HDC readDC, HGLRC rc) {
    if (!rc) {
        current = CurrentSurfaces{};
        return SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr) == 0;
    }
    const WglDeviceContext* drawSurface = deviceContext(drawDC);
    const WglDeviceContext* readSurface = deviceContext(readDC);
    if (!drawSurface || !readSurface || !drawSurface->window) return 0;
    SDL_GLContext context = sdl(rc);
    if (SDL_GL_MakeCurrent(drawSurface->window, context) != 0) return 0;
    const FboFunctions& f = fbo();
    if (f.ready) {
        GLuint draw = framebufferFor(*drawSurface, context);
        // The program reads where it draws; the window's surface is looked up
        // (and kept at the client size) once.
        GLuint read = readSurface == drawSurface ? draw : framebufferFor(*readSurface, context);
        if ((drawSurface->pbuffer && !draw) || (readSurface->pbuffer && !read)) return 0;
        f.bindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
        f.bindFramebuffer(GL_READ_FRAMEBUFFER, read);
        // A framebuffer object keeps its own buffer selection; the window
        // draws into and reads from its back buffer.
        if (!draw) glDrawBuffer(GL_BACK);
        if (!read) glReadBuffer(GL_BACK);
    }
    current = CurrentSurfaces{context, drawSurface->window, drawDC, readDC};
    return 1;
}

HDC wglGetCurrentReadDCARB() { return currentOr(current.read); }

}  // namespace internal

HDC wglGetCurrentDC() { return currentOr(current.draw); }

HGLRC wglGetCurrentContext() { return wgl(SDL_GL_GetCurrentContext()); }

HGLRC wglCreateContext(HDC dc) {
    SDL_GLContext shareWith = SDL_GL_GetCurrentContext();
    const WglDeviceContext* surface = internal::deviceContext(dc);
    if (!surface || !surface->window || !shareWith) return nullptr;
    Context* made =
        createSharedContext(reinterpret_cast<Window*>(surface->window), reinterpret_cast<Context*>(shareWith));
    if (!made) return nullptr;
    SDL_GLContext context = reinterpret_cast<SDL_GLContext>(made);
    sharedContexts().emplace_back(context, shareWith);
    return wgl(context);
}

BOOL wglDeleteContext(HGLRC rc) {
    if (!rc) return 0;
    SDL_GLContext context = sdl(rc);
    if (current.context == context) current = CurrentSurfaces{};
    internal::forgetContextFramebuffers(context);
    auto& made = sharedContexts();
    // Contexts that shared with this one now share with what it shared with.
    SDL_GLContext parent = internal::shareRoot(context);
    for (auto& entry : made) {
        if (entry.second == context) entry.second = parent;
    }
    made.erase(
        std::remove_if(made.begin(), made.end(), [context](const auto& entry) { return entry.first == context; }),
        made.end());
    deleteContext(reinterpret_cast<Context*>(context));
    return 1;
}

BOOL wglMakeCurrent(HDC dc, HGLRC rc) { return internal::wglMakeContextCurrentARB(dc, dc, rc); }

BOOL wglShareLists(HGLRC first, HGLRC second) {
    if (!first || !second) return 0;
    return internal::shareRoot(sdl(first)) == internal::shareRoot(sdl(second)) ? 1 : 0;
}

}  // namespace platform
