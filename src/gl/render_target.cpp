// The render target on the platform layer's pbuffers.
#include "gl/render_target.h"

#include "gl/extensions.h"
#include "gl/fixed_state.h"
#include "platform/platform.h"
#include "platform/window_image.h"

using namespace platform;

namespace {

constexpr const char* kCaption = "ERROR";

// The depth the room needs; the window itself has no depth buffer.
constexpr int kDepthBits = 24;
constexpr int kColorChannelBits = 8;

int fail(const char* text) {
    messageBox(text, kCaption, Icon::Error);
    return 0;
}

bool sharesWindowContext() { return ext::hasMakeCurrentRead != 0; }

}  // namespace

RenderTarget::RenderTarget() = default;

RenderTarget::~RenderTarget() {
    destroy();
    if (madeWindowImage) windowImageRelease();
}

bool RenderTarget::isLost() const {
    int lost = 0;
    if (ext::wglQueryPbufferARB) ext::wglQueryPbufferARB(pbuffer, WGL_PBUFFER_LOST_ARB, &lost);
    return lost != 0;
}

int RenderTarget::create(int width_, int height_, int alphaBits, int stencilBits) {
    if (created) destroy();
    width = width_;
    height = height_;

    windowDC = wglGetCurrentDC();
    windowRC = wglGetCurrentContext();
    if (!windowDC) return fail("Error: unable to get GL Device Context");
    if (!windowRC) return fail("Error: unable to get GL Render Context");

    const int attributes[] = {
        WGL_SUPPORT_OPENGL_ARB,
        1,
        WGL_DRAW_TO_PBUFFER_ARB,
        1,
        WGL_BIND_TO_TEXTURE_RGBA_ARB,
        1,
        WGL_RED_BITS_ARB,
        kColorChannelBits,
        WGL_GREEN_BITS_ARB,
        kColorChannelBits,
        WGL_BLUE_BITS_ARB,
        kColorChannelBits,
        WGL_ALPHA_BITS_ARB,
        alphaBits,
        WGL_DEPTH_BITS_ARB,
        kDepthBits,
        WGL_STENCIL_BITS_ARB,
        stencilBits,
        WGL_DOUBLE_BUFFER_ARB,
        0,
        0,
    };
    int format = 0;
    UINT formatCount = 0;
    if (!ext::wglChoosePixelFormatARB ||
        !ext::wglChoosePixelFormatARB(windowDC, attributes, nullptr, 1, &format, &formatCount) || formatCount == 0) {
        return fail("P-buffer Error: Unable to find an acceptable pixel format");
    }

    const int pbufferAttributes[] = {
        WGL_TEXTURE_FORMAT_ARB, WGL_TEXTURE_RGBA_ARB, WGL_TEXTURE_TARGET_ARB, WGL_TEXTURE_2D_ARB, 0,
    };
    pbuffer = ext::wglCreatePbufferARB ? ext::wglCreatePbufferARB(windowDC, format, width, height, pbufferAttributes)
                                       : nullptr;
    if (!pbuffer) return fail("P-buffer Error: Unable to create P-buffer");

    // From here on a failure gives back what was made, so that the next
    // size of the start-up policy does not find it still allocated.
    pbufferDC = ext::wglGetPbufferDCARB ? ext::wglGetPbufferDCARB(pbuffer) : nullptr;
    if (!pbufferDC) {
        ext::wglDestroyPbufferARB(pbuffer);
        pbuffer = nullptr;
        return fail("P-buffer Error: Unable to get P-buffer DC");
    }

    if (!sharesWindowContext()) {
        pbufferRC = wglCreateContext(pbufferDC);
        if (!pbufferRC) {
            releasePbufferDC();
            ext::wglDestroyPbufferARB(pbuffer);
            pbuffer = nullptr;
            pbufferDC = nullptr;
            return fail("P-buffer Error: Unable to create P-buffer rendering context");
        }
        wglShareLists(windowRC, pbufferRC);
        wglMakeCurrent(pbufferDC, pbufferRC);
        applyFixedState();  // its colour buffer is the surface's only one: no front or back to choose
        wglMakeCurrent(windowDC, windowRC);
    }

    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

    created = 1;
    // Frames are blended over the window's previous picture from now on, so
    // the window needs a picture that survives the swaps.
    if (windowImageEnsure()) madeWindowImage = true;
    return 1;
}

// The layer selects the colour buffer when it makes a context current on a
// surface: the target's only (front) buffer, or the window's back buffer.
// So begin and end choose no draw or read buffer of their own.
void RenderTarget::begin() {
    if (!created) return;
    if (isLost() && !create(width, height, 0, 0)) return;
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    if (sharesWindowContext()) {
        ext::wglMakeContextCurrentARB(pbufferDC, pbufferDC, windowRC);
    } else {
        wglMakeCurrent(pbufferDC, pbufferRC);
    }
    glViewport(0, 0, width, height);
}

void RenderTarget::end() {
    if (!created) return;
    if (isLost()) {
        // The surface is still the drawing target: go back to the window's
        // contexts recorded at creation first, so that the new surface is
        // made for the window again.
        wglMakeCurrent(windowDC, windowRC);
        create(width, height, 0, 0);
    }
    if (sharesWindowContext() && ext::wglMakeContextCurrentARB) {
        ext::wglMakeContextCurrentARB(windowDC, windowDC, windowRC);
    } else {
        wglMakeCurrent(windowDC, windowRC);
    }
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
}

void RenderTarget::bindTexture() {
    if (!created) return;
    if (isLost() && !create(width, height, 0, 0)) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    if (ext::wglBindTexImageARB) ext::wglBindTexImageARB(pbuffer, WGL_FRONT_LEFT_ARB);
}

void RenderTarget::releaseTexture() {
    if (!created) return;
    if (ext::wglReleaseTexImageARB) ext::wglReleaseTexImageARB(pbuffer, WGL_FRONT_LEFT_ARB);
}

void RenderTarget::releasePbufferDC() {
    if (ext::wglReleasePbufferDCARB) ext::wglReleasePbufferDCARB(pbuffer, pbufferDC);
}

void RenderTarget::destroy() {
    if (!created) return;
    if (pbufferRC) {
        wglDeleteContext(pbufferRC);
        pbufferRC = nullptr;
    }
    releaseTexture();
    releasePbufferDC();
    ext::wglDestroyPbufferARB(pbuffer);
    pbuffer = nullptr;
    pbufferDC = nullptr;
    // A new name is made at every creation; the old one would be lost.
    if (texture) glDeleteTextures(1, &texture);
    texture = 0;
    created = 0;
}

int createAtStartupSize(RenderTarget& target) {
    for (const RenderTargetSize& size : kStartupSizes) {
        if (target.create(size.width, size.height, 0, 0)) return 1;
    }
    return 0;
}
