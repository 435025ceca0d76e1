// The off-screen render target: a pbuffer that every frame is drawn into and
// that is then bound as a 2D texture to be laid over the window.
//
// Contract:
// - Size in pixels, fixed at creation (the start-up policy uses powers of
//   two: 1024x1024, 1024x512, 512x512, 256x256), independent of the window.
//   RGBA8 colour, 24-bit depth, single buffer; the colour buffer is bound as
//   the texture image directly, without a copy.
// - One frame: begin, draw, end, bindTexture, draw the window quad,
//   releaseTexture. begin saves the window's viewport and sets one covering
//   the target; end restores it. The window is the drawing target outside
//   begin/end: its persistent image (platform/window_image.h), which create
//   sets up for the window and the destructor releases.
// - With context sharing (ext::hasMakeCurrentRead) the window's rendering
//   context draws the target, so all GL state is common to both passes.
//   Without it the target has its own context, sharing textures and display
//   lists with the window's, given the window's fixed state at creation.
// - Every operation but create does nothing while `created` is 0. create
//   must run with the window's context current; on failure it shows its
//   message box and leaves the target empty (a created target was already
//   destroyed).
// - A lost surface is re-created at the next begin, end or bindTexture at the
//   same size, with the window's contexts; its contents are undefined for
//   that frame.
// - Main thread only, with the window's context current outside begin/end.
//
// Use (the Scene):
//   start-up, after the fixed GL state:  if (!createAtStartupSize(renderTarget)) sceneFailed = 1;
//   every frame:  renderTarget.begin(); ...draw the room...; renderTarget.end();
//                 renderTarget.bindTexture(); ...full-window quad...; renderTarget.releaseTexture();
//   the main loop's swap then shows the window image; glReadPixels after end
//   (screenshots) reads the window image. Window resizes need no call: the
//   image follows the client size by itself.
#pragma once

#include "platform/wgl.h"

#include <GL/gl.h>

class RenderTarget {
public:
    RenderTarget();
    virtual ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // 1 on success, 0 after a message box.
    int create(int width, int height, int alphaBits, int stencilBits);
    void begin();
    void end();
    void bindTexture();
    void releaseTexture();
    void destroy();

    platform::HDC windowDC = nullptr;
    platform::HGLRC windowRC = nullptr;
    platform::HPBUFFERARB pbuffer = nullptr;
    platform::HDC pbufferDC = nullptr;
    platform::HGLRC pbufferRC = nullptr;  // only without context sharing
    int width = 0;
    int height = 0;
    int savedViewport[4] = {0, 0, 0, 0};
    GLuint texture = 0;
    int created = 0;

private:
    bool isLost() const;
    void releasePbufferDC();
    bool madeWindowImage = false;  // the destructor releases the window image then
};

// The start-up size policy: create at 1024x1024, 1024x512, 512x512 and
// 256x256 in turn (no alpha, no stencil), stopping at the first success.
// Each failure shows its own message first. 1 on success, 0 when all fail.
int createAtStartupSize(RenderTarget& target);

// The sizes the policy tries, in order.
struct RenderTargetSize {
    int width;
    int height;
};
constexpr RenderTargetSize kStartupSizes[] = {{1024, 1024}, {1024, 512}, {512, 512}, {256, 256}};
