// The persistent window image: a colour-only framebuffer object that stands
// for the window between swaps.
#include "platform/window_image.h"

#include "platform/platform.h"
#include "platform/surface_local.h"

#include <algorithm>

namespace platform {
namespace {

struct WindowImage {
    bool exists = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint framebuffer = 0;
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    bool presented = false;  // this frame's copy is on the back buffer already (windowImageOverlay)
};
WindowImage image;

// Colour mask and scissor test, which would clip clears and copies.
struct WriteState {
    GLboolean scissor = GL_FALSE;
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    void open() {
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    void close() const {
        if (scissor) glEnable(GL_SCISSOR_TEST);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
    }
};

void clientPixels(SDL_Window* window, int& width, int& height) {
    SDL_GL_GetDrawableSize(window, &width, &height);
    // A window shrunk to nothing still keeps a one-pixel image.
    width = std::max(width, 1);
    height = std::max(height, 1);
}

bool isCurrent() {
    return image.exists && image.context == SDL_GL_GetCurrentContext() && image.window == SDL_GL_GetCurrentWindow();
}

// A black colour surface of the given size in the given format; false when
// the driver refuses it.
bool makeSurfaceAs(GLenum format, GLenum type, int width, int height, GLuint& framebuffer, GLuint& texture) {
    texture = internal::makeColorTexture(format, type, width, height, GL_NEAREST);
    framebuffer = texture ? internal::makeColorFramebuffer(texture) : 0;
    if (!framebuffer) {
        if (texture) glDeleteTextures(1, &texture);
        texture = 0;
        return false;
    }
    internal::FramebufferBindings saved;
    saved.save();
    internal::fbo().bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    WriteState write;
    write.open();
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    internal::fbo().clearBufferfv(GL_COLOR, 0, black);
    write.close();
    saved.restore();
    return true;
}

// Sixteen bits a channel where the driver renders to them: blending a
// frame over the picture at the motion-blur opacity moves a pixel by less
// than half a step of eight bits once it is within a few steps of the new
// frame, so an eight-bit picture never finishes fading (a closed menu stays
// faintly burnt into a still view). What is shown and saved is eight bits.
bool makeSurface(int width, int height, GLuint& framebuffer, GLuint& texture) {
    return makeSurfaceAs(GL_RGBA16, GL_UNSIGNED_SHORT, width, height, framebuffer, texture) ||
           makeSurfaceAs(GL_RGBA8, GL_UNSIGNED_BYTE, width, height, framebuffer, texture);
}

// True when the remembered names still are this image in the current
// context (a new context may reuse the address of a deleted one).
bool namesStillValid() {
    const internal::FboFunctions& f = internal::fbo();
    if (!f.isFramebuffer(image.framebuffer) || !glIsTexture(image.texture)) return false;
    internal::FramebufferBindings saved;
    saved.save();
    f.bindFramebuffer(GL_FRAMEBUFFER, image.framebuffer);
    GLint attached = 0;
    f.getFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &attached);
    saved.restore();
    return static_cast<GLuint>(attached) == image.texture;
}

// Re-makes the image at the window's client size, keeping the overlapping
// top-left part of the picture (the window's origin is its top-left
// corner; GL's is the bottom-left one).
void followClientSize() {
    int width = 0;
    int height = 0;
    clientPixels(image.window, width, height);
    if (width == image.width && height == image.height) return;
    GLuint framebuffer = 0;
    GLuint texture = 0;
    if (!makeSurface(width, height, framebuffer, texture)) return;  // keep the old size
    const internal::FboFunctions& f = internal::fbo();
    internal::FramebufferBindings saved;
    saved.save();
    int keepWidth = std::min(width, image.width);
    int keepHeight = std::min(height, image.height);
    f.bindFramebuffer(GL_READ_FRAMEBUFFER, image.framebuffer);
    f.bindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    WriteState write;
    write.open();
    f.blitFramebuffer(0, image.height - keepHeight, keepWidth, image.height, 0, height - keepHeight, keepWidth, height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    write.close();
    if (saved.draw == static_cast<GLint>(image.framebuffer)) saved.draw = static_cast<GLint>(framebuffer);
    if (saved.read == static_cast<GLint>(image.framebuffer)) saved.read = static_cast<GLint>(framebuffer);
    saved.restore();
    f.deleteFramebuffers(1, &image.framebuffer);
    glDeleteTextures(1, &image.texture);
    image.framebuffer = framebuffer;
    image.texture = texture;
    image.width = width;
    image.height = height;
}

// Copies the picture onto the window's back buffer, which is left bound
// for drawing.
void copyToBackBuffer() {
    const internal::FboFunctions& f = internal::fbo();
    f.bindFramebuffer(GL_READ_FRAMEBUFFER, image.framebuffer);
    f.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    WriteState write;
    write.open();
    f.blitFramebuffer(0, 0, image.width, image.height, 0, 0, image.width, image.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    write.close();
    f.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// Draws the picture onto the bound back buffer as one textured quad, pixel
// for pixel, leaving the GL state as it was. Within a frame this copy costs
// less than copyToBackBuffer's blit: on the software renderer a blit there
// held the frame up by about a quarter of its time (the timedemo), while
// the quad just joins the frame's queued drawing.
void drawOntoBackBuffer() {
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT |
                 GL_POLYGON_BIT | GL_DEPTH_BUFFER_BIT | GL_SCISSOR_BIT | GL_TRANSFORM_BIT);
    glViewport(0, 0, image.width, image.height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, image.texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

}  // namespace

namespace internal {

GLuint windowImageFramebuffer(SDL_Window* window, SDL_GLContext context) {
    if (!image.exists || image.window != window || image.context != context) return 0;
    if (context == SDL_GL_GetCurrentContext()) followClientSize();
    return image.framebuffer;
}

}  // namespace internal

bool windowImageEnsure() {
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!context || !window || !internal::fboAvailable()) return false;
    if (image.exists && !(isCurrent() && namesStillValid())) {
        // Its context is gone (or is another one): the names mean nothing here.
        image = WindowImage{};
    }
    if (!image.exists) {
        int width = 0;
        int height = 0;
        clientPixels(window, width, height);
        GLuint framebuffer = 0;
        GLuint texture = 0;
        if (!makeSurface(width, height, framebuffer, texture)) return false;
        image = WindowImage{true, window, context, framebuffer, texture, width, height};
        setBeforeSwap(&windowImagePresent);
    }
    windowImageBind();
    return true;
}

void windowImageRelease() {
    if (!image.exists) return;
    if (isCurrent()) {
        // Deleting a bound framebuffer object binds framebuffer 0 in its place.
        internal::fbo().deleteFramebuffers(1, &image.framebuffer);
        glDeleteTextures(1, &image.texture);
        internal::FramebufferBindings now;
        now.save();
        if (now.draw == 0) glDrawBuffer(GL_BACK);
        if (now.read == 0) glReadBuffer(GL_BACK);
    }
    image = WindowImage{};
    setBeforeSwap(nullptr);
}

void windowImageBind() {
    if (!SDL_GL_GetCurrentContext()) return;
    const internal::FboFunctions& f = internal::fbo();
    if (isCurrent()) {
        followClientSize();
        f.bindFramebuffer(GL_DRAW_FRAMEBUFFER, image.framebuffer);
        f.bindFramebuffer(GL_READ_FRAMEBUFFER, image.framebuffer);
        return;
    }
    if (f.ready) f.bindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
}

bool windowImageActive() { return isCurrent(); }

void windowImageSize(int& width, int& height) {
    width = isCurrent() ? image.width : 0;
    height = isCurrent() ? image.height : 0;
}

void windowImagePresent() {
    if (!isCurrent()) return;
    if (image.presented) {
        // Copying again would wipe what was drawn over the presented copy.
        image.presented = false;
        return;
    }
    followClientSize();
    internal::FramebufferBindings saved;
    saved.save();
    internal::fbo().bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    copyToBackBuffer();
    glDrawBuffer(static_cast<GLenum>(drawBuffer));
    saved.restore();
}

void windowImageOverlay() {
    if (!isCurrent()) return;
    followClientSize();
    internal::fbo().bindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    drawOntoBackBuffer();
    image.presented = true;
}

}  // namespace platform
