// What the layer offers under WGL names: the capability list, the
// registration of its functions, the framebuffer-object entry points it
// builds on, and the surface sizes refused to make a machine look weaker
// (LUMIVAR_REFUSE_SURFACE; withheld names: word_list.h).
#include "platform/platform.h"
#include "platform/surface.h"
#include "platform/surface_local.h"
#include "platform/word_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The extension whose presence makes framebuffer objects usable in a
// compatibility context.
constexpr const char* kFramebufferExtension = "GL_ARB_framebuffer_object";

template <typename F>
void load(F& pointer, const char* name) {
    pointer = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

}  // namespace

namespace internal {

const FboFunctions& fbo() {
    static FboFunctions functions;
    static bool tried = false;
    if (tried || !SDL_WasInit(SDL_INIT_VIDEO)) return functions;
    tried = true;
    FboFunctions& f = functions;
    load(f.genFramebuffers, "glGenFramebuffers");
    load(f.deleteFramebuffers, "glDeleteFramebuffers");
    load(f.bindFramebuffer, "glBindFramebuffer");
    load(f.framebufferTexture2D, "glFramebufferTexture2D");
    load(f.framebufferRenderbuffer, "glFramebufferRenderbuffer");
    load(f.checkFramebufferStatus, "glCheckFramebufferStatus");
    load(f.genRenderbuffers, "glGenRenderbuffers");
    load(f.deleteRenderbuffers, "glDeleteRenderbuffers");
    load(f.bindRenderbuffer, "glBindRenderbuffer");
    load(f.renderbufferStorage, "glRenderbufferStorage");
    load(f.blitFramebuffer, "glBlitFramebuffer");
    load(f.clearBufferfv, "glClearBufferfv");
    load(f.activeTexture, "glActiveTexture");
    load(f.getFramebufferAttachmentParameteriv, "glGetFramebufferAttachmentParameteriv");
    load(f.isFramebuffer, "glIsFramebuffer");
    f.ready = f.genFramebuffers && f.deleteFramebuffers && f.bindFramebuffer && f.framebufferTexture2D &&
              f.framebufferRenderbuffer && f.checkFramebufferStatus && f.genRenderbuffers && f.deleteRenderbuffers &&
              f.bindRenderbuffer && f.renderbufferStorage && f.blitFramebuffer && f.clearBufferfv && f.activeTexture &&
              f.getFramebufferAttachmentParameteriv && f.isFramebuffer;
    return functions;
}

bool fboAvailable() {
    if (!SDL_GL_GetCurrentContext()) return false;
    if (isWithheld(kFramebufferExtension)) return false;
    // Every context of the process comes from the one driver, whose entry
    // points fbo() loads once as well: its list is scanned once, at the
    // first call that can read it.
    static int listed = -1;
    if (listed < 0) {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (!extensions) return false;
        listed = listHasWord(extensions, kFramebufferExtension, " ") ? 1 : 0;
    }
    return listed == 1 && fbo().ready;
}

const char* wglGetExtensionsStringARB(HDC) { return wglCapabilityList(); }

}  // namespace internal

const char* wglCapabilityList() { return internal::fboAvailable() ? kWglCapabilities : ""; }

void registerWglFunctions() {
    using namespace internal;
    struct Entry {
        const char* name;
        void* function;
    };
    const Entry entries[] = {
        {"wglGetExtensionsStringARB", reinterpret_cast<void*>(&wglGetExtensionsStringARB)},
        {"wglCreatePbufferARB", reinterpret_cast<void*>(&wglCreatePbufferARB)},
        {"wglGetPbufferDCARB", reinterpret_cast<void*>(&wglGetPbufferDCARB)},
        {"wglReleasePbufferDCARB", reinterpret_cast<void*>(&wglReleasePbufferDCARB)},
        {"wglDestroyPbufferARB", reinterpret_cast<void*>(&wglDestroyPbufferARB)},
        {"wglQueryPbufferARB", reinterpret_cast<void*>(&wglQueryPbufferARB)},
        {"wglGetPixelFormatAttribivARB", reinterpret_cast<void*>(&wglGetPixelFormatAttribivARB)},
        {"wglGetPixelFormatAttribfvARB", reinterpret_cast<void*>(&wglGetPixelFormatAttribfvARB)},
        {"wglChoosePixelFormatARB", reinterpret_cast<void*>(&wglChoosePixelFormatARB)},
        {"wglMakeContextCurrentARB", reinterpret_cast<void*>(&wglMakeContextCurrentARB)},
        {"wglGetCurrentReadDCARB", reinterpret_cast<void*>(&wglGetCurrentReadDCARB)},
        {"wglBindTexImageARB", reinterpret_cast<void*>(&wglBindTexImageARB)},
        {"wglReleaseTexImageARB", reinterpret_cast<void*>(&wglReleaseTexImageARB)},
        {"wglSetPbufferAttribARB", reinterpret_cast<void*>(&wglSetPbufferAttribARB)},
    };
    for (const Entry& entry : entries) registerGlProc(entry.name, entry.function);
}

bool sizeListContains(const char* list, int width, int height) {
    if (!list) return false;
    const char* item = list;
    while (*item) {
        size_t length = std::strcspn(item, ",");
        int w = 0;
        int h = 0;
        char tail = 0;
        // Copy the item so that sscanf cannot read past it into the next one.
        char text[32] = {};
        if (length < sizeof text) {
            std::memcpy(text, item, length);
            if (std::sscanf(text, " %dx%d %c", &w, &h, &tail) == 2 && w == width && h == height) return true;
        }
        item += length;
        if (*item) ++item;
    }
    return false;
}

bool isSurfaceSizeRefused(int width, int height) {
    return sizeListContains(std::getenv("LUMIVAR_REFUSE_SURFACE"), width, height);
}

}  // namespace platform
