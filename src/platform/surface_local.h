// What the off-screen surface files (wgl_context.cpp, surface.cpp,
// wgl_capabilities.cpp, window_image.cpp) share with each other and nobody else.
#pragma once

#include "platform/wgl.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <utility>
#include <vector>

namespace platform {

// A drawing surface: the window's, or the one inside a pbuffer.
struct WglDeviceContext {
    SDL_Window* window = nullptr;   // the window, or the window the pbuffer was made on
    WglPbuffer* pbuffer = nullptr;  // null for a window
};

struct WglPbuffer {
    HPBUFFERARB handle = nullptr;
    HDC dc = nullptr;  // its device context
    int width = 0;
    int height = 0;
    int pixelFormat = 0;
    int textureFormat = WGL_NO_TEXTURE_ARB;  // what wglBindTexImageARB may bind it as
    GLuint colorTexture = 0;
    GLuint depthRenderbuffer = 0;
    SDL_GLContext shareRoot = nullptr;  // the texture objects live in this context's share group
    // One framebuffer object per context that has drawn into the surface:
    // framebuffer objects are not shared between contexts.
    std::vector<std::pair<SDL_GLContext, GLuint>> framebuffers;
    bool lost = false;
    // While the colour texture stands in for a texture object (bind/release).
    bool textureBound = false;
    GLint boundUnit = 0;
    GLint replacedTexture = 0;
};

namespace internal {

// Handles are serial numbers, never used twice, so that a stale handle
// names nothing instead of a newer object that took its place in memory.
void* newHandle();
// Device contexts by handle: made for a window (once per window) or a pbuffer.
HDC addDeviceContext(SDL_Window* window, WglPbuffer* pbuffer);
void removeDeviceContext(HDC dc);
WglDeviceContext* deviceContext(HDC dc);  // null for an unknown handle

// Framebuffer-object entry points, loaded once by name. `ready` is false
// when the driver lacks them (no pbuffers, no window image then).
struct FboFunctions {
    bool ready = false;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
    PFNGLCLEARBUFFERFVPROC clearBufferfv = nullptr;
    PFNGLACTIVETEXTUREPROC activeTexture = nullptr;
    PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC getFramebufferAttachmentParameteriv = nullptr;
    PFNGLISFRAMEBUFFERPROC isFramebuffer = nullptr;
};

// The entry points as loaded (check `ready`).
const FboFunctions& fbo();
// True when a context is current, the driver offers framebuffer objects
// (GL_ARB_framebuffer_object, read from its list once; not withheld) and
// their entry points loaded.
bool fboAvailable();

// A colour texture of one level at the given size and format, filtered by
// `filter` and clamped to the edge, in the current context; the 2D binding
// of the active unit stays as it was. 0 when the driver refuses it.
GLuint makeColorTexture(GLenum internalFormat, GLenum type, int width, int height, GLenum filter);
// A framebuffer object that draws into and reads from `texture`, with
// `depthRenderbuffer` (when not 0) at `depthAttachment`; the framebuffer
// bindings stay as they were. 0 when it is not complete.
GLuint makeColorFramebuffer(GLuint texture, GLenum depthAttachment = GL_DEPTH_ATTACHMENT, GLuint depthRenderbuffer = 0);

// The framebuffer object of `pbuffer` in `context`, made on first use; 0 when
// it cannot be made complete there (a context outside the share group).
GLuint pbufferFramebuffer(WglPbuffer* pbuffer, SDL_GLContext context);
// Forgets (without deleting) every framebuffer object that belonged to a
// context that is going away.
void forgetContextFramebuffers(SDL_GLContext context);

// The share group a context belongs to: the context that layer-made
// contexts were ultimately made to share with.
SDL_GLContext shareRoot(SDL_GLContext context);

// The device context of an SDL window (stable for the window's lifetime).
HDC windowDeviceContext(SDL_Window* window);

// The window image's framebuffer object for this window and context, or 0.
GLuint windowImageFramebuffer(SDL_Window* window, SDL_GLContext context);

// Forgets a pbuffer that is being destroyed wherever it is remembered as a
// current surface.
void forgetCurrentSurface(HDC dc);

// The layer's extension functions (surface.cpp, wgl_context.cpp), registered
// under their WGL names.
const char* wglGetExtensionsStringARB(HDC dc);
HPBUFFERARB wglCreatePbufferARB(HDC dc, int pixelFormat, int width, int height, const int* attributes);
HDC wglGetPbufferDCARB(HPBUFFERARB pbuffer);
int wglReleasePbufferDCARB(HPBUFFERARB pbuffer, HDC dc);
BOOL wglDestroyPbufferARB(HPBUFFERARB pbuffer);
BOOL wglQueryPbufferARB(HPBUFFERARB pbuffer, int attribute, int* value);
BOOL wglGetPixelFormatAttribivARB(HDC dc, int pixelFormat, int layerPlane, UINT count, const int* attributes,
                                  int* values);
BOOL wglGetPixelFormatAttribfvARB(HDC dc, int pixelFormat, int layerPlane, UINT count, const int* attributes,
                                  FLOAT* values);
BOOL wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const FLOAT* floatAttributes, UINT maxFormats,
                             int* formats, UINT* formatCount);
BOOL wglMakeContextCurrentARB(HDC drawDC, HDC readDC, HGLRC rc);
HDC wglGetCurrentReadDCARB();
BOOL wglBindTexImageARB(HPBUFFERARB pbuffer, int buffer);
BOOL wglReleaseTexImageARB(HPBUFFERARB pbuffer, int buffer);
BOOL wglSetPbufferAttribARB(HPBUFFERARB pbuffer, const int* attributes);

// Takes pending errors off the queue so that an allocation's own error
// shows. Bounded: a lost context may keep answering an error.
inline void clearGlErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Saves and restores the framebuffer bindings of the current context.
struct FramebufferBindings {
    GLint draw = 0;
    GLint read = 0;
    void save();
    void restore() const;
};

}  // namespace internal
}  // namespace platform
