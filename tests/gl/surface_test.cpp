// The platform layer's pbuffers, pixel formats, contexts and window image,
// reached the way the program reaches them: by WGL name.
#include "gl/extensions.h"
#include "gl_test_support.h"
#include "platform/platform.h"
#include "platform/surface.h"
#include "platform/wgl.h"
#include "platform/window.h"
#include "platform/window_image.h"
#include "support/gl_context.h"

#include <SDL.h>  // only to resize the test's window, which the layer has no call for
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;

// An entry counts only as a whole: 1024x10240 must not match 1024x1024 by its beginning, and
// 1024x1024x must not match despite having both numbers right. Spaces around an entry and empty
// entries between commas are skipped, while an empty or null list contains no size at all.
TEST(SurfaceSizes, RefusedSizeListsNameWholeSizes) {
    struct Case {
        const char* list;
        int width;
        int height;
        bool listed;
    };
    const Case cases[] = {
        {"1024x1024", 1024, 1024, true},
        {"1024x1024,1024x512", 1024, 512, true},
        {" 512x512 , 256x256", 256, 256, true},
        {"1024x1024", 1024, 512, false},
        {"1024x10240", 1024, 1024, false},
        {"1024x1024x", 1024, 1024, false},
        {"x1024", 1024, 1024, false},
        {"", 256, 256, false},
        {nullptr, 256, 256, false},
        {",,256x256,", 256, 256, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sizeListContains(c.list, c.width, c.height), c.listed)
            << (c.list ? c.list : "(null)") << " " << c.width << "x" << c.height;
    }
}

// Tests take the window's device context and rendering context from wglGetCurrentDC and
// wglGetCurrentContext, so both must be current when a test body starts. A test that makes
// something else current puts the window's own pair back before it ends.
class Surface : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this test the
        // checks below would still run.
        if (IsSkipped()) return;
        ASSERT_EQ(detectWithheld(nullptr), 1);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test reaches
        // the pbuffer entry points unless this flag is set. TearDown runs all the same.
        ASSERT_EQ(ext::canRenderToTexture, 1);
    }
    void TearDown() override {
        // Goes before the base TearDown, while the base fixture is still set up. It also runs
        // after tests that made no window image or already released theirs, so the call has to
        // cope with there being none.
        windowImageRelease();
        GlTest::TearDown();
    }

    // A pbuffer as the render target asks for it.
    HPBUFFERARB makePbuffer(int width, int height) {
        // The list is name and value pairs ended by a single 0. The texture format and target are
        // what later allow the pbuffer to be bound as a 2D texture.
        const int attributes[] = {WGL_TEXTURE_FORMAT_ARB, WGL_TEXTURE_RGBA_ARB, WGL_TEXTURE_TARGET_ARB,
                                  WGL_TEXTURE_2D_ARB, 0};
        // Format 1 is the one picked by the first row of the pixel format test. The caller owns
        // the result and destroys it; a refused request gives null.
        return ext::wglCreatePbufferARB(wglGetCurrentDC(), 1, width, height, attributes);
    }
};

// Bit counts are minimums, so one stencil bit is met by format 3, which has eight. A request no
// format meets, such as 16 alpha bits, still succeeds with a count of 0; only an unknown attribute
// makes the call itself fail.
TEST_F(Surface, PixelFormatsAreChosenByMinimumBitsAndExactFlags) {
    struct Case {
        std::vector<int> attributes;  // without the terminator
        int result;                   // 0: call fails
        int format;                   // 0: none matches
    };
    const std::vector<Case> cases = {
        {{WGL_SUPPORT_OPENGL_ARB,       1, WGL_DRAW_TO_PBUFFER_ARB, 1,
          WGL_BIND_TO_TEXTURE_RGBA_ARB, 1, WGL_RED_BITS_ARB,        8,
          WGL_GREEN_BITS_ARB,           8, WGL_BLUE_BITS_ARB,       8,
          WGL_ALPHA_BITS_ARB,           0, WGL_DEPTH_BITS_ARB,      24,
          WGL_STENCIL_BITS_ARB,         0, WGL_DOUBLE_BUFFER_ARB,   0},
         1,
         1},
        {{WGL_ALPHA_BITS_ARB, 8}, 1, 2},
        {{WGL_STENCIL_BITS_ARB, 1}, 1, 3},
        {{WGL_ALPHA_BITS_ARB, 1, WGL_STENCIL_BITS_ARB, 8}, 1, 4},
        {{}, 1, 1},
        {{WGL_ALPHA_BITS_ARB, 16}, 1, 0},
        {{WGL_DEPTH_BITS_ARB, 32}, 1, 0},
        {{WGL_DOUBLE_BUFFER_ARB, 1}, 1, 0},
        {{WGL_DRAW_TO_WINDOW_ARB, 1}, 1, 0},
        {{0x7777, 1}, 0, 0},  // an attribute nobody knows
    };
    for (const Case& c : cases) {
        std::vector<int> attributes = c.attributes;
        attributes.push_back(0);
        int format = 0;
        // Starts at a value no row expects, so a call that never writes it is caught. Even the
        // failing request has to set it to 0.
        UINT count = 7;
        EXPECT_EQ(ext::wglChoosePixelFormatARB(wglGetCurrentDC(), attributes.data(), nullptr, 1, &format, &count),
                  c.result);
        EXPECT_EQ(count, c.format ? 1u : 0u) << "request of " << c.attributes.size() / 2 << " attributes";
        if (c.format) {
            EXPECT_EQ(format, c.format);
        }
    }
    int values[2] = {};
    const int asked[2] = {WGL_DEPTH_BITS_ARB, WGL_STENCIL_BITS_ARB};
    // Reads two attributes of format 3 in one call; the values come back in the order of the names
    // asked for.
    ASSERT_EQ(ext::wglGetPixelFormatAttribivARB(wglGetCurrentDC(), 3, 0, 2, asked, values), 1);
    EXPECT_EQ(values[0], 24);
    EXPECT_EQ(values[1], 8);
}

TEST_F(Surface, PbuffersAreMadeAtExactSizesOrNotAtAll) {
    HPBUFFERARB pbuffer = makePbuffer(256, 128);
    ASSERT_NE(pbuffer, nullptr);
    int width = 0;
    int height = 0;
    // Starts at 1 so that the 0 expected of a fresh pbuffer has to come from the query.
    int lost = 1;
    EXPECT_EQ(ext::wglQueryPbufferARB(pbuffer, WGL_PBUFFER_WIDTH_ARB, &width), 1);
    EXPECT_EQ(ext::wglQueryPbufferARB(pbuffer, WGL_PBUFFER_HEIGHT_ARB, &height), 1);
    EXPECT_EQ(ext::wglQueryPbufferARB(pbuffer, WGL_PBUFFER_LOST_ARB, &lost), 1);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 128);
    EXPECT_EQ(lost, 0);
    // Losing the contents does not end the handle: it still answers queries and is destroyed in
    // the usual way.
    surfaceMarkLost(pbuffer);
    EXPECT_EQ(ext::wglQueryPbufferARB(pbuffer, WGL_PBUFFER_LOST_ARB, &lost), 1);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(ext::wglDestroyPbufferARB(pbuffer), 1);
    EXPECT_EQ(ext::wglDestroyPbufferARB(pbuffer), 0) << "a destroyed handle is no pbuffer";

    ScopedEnv refuse("LUMIVAR_REFUSE_SURFACE", "64x64");
    const int mipmapped[] = {WGL_MIPMAP_TEXTURE_ARB, 1, 0};
    EXPECT_EQ(makePbuffer(64, 64), nullptr);
    EXPECT_EQ(makePbuffer(0, 64), nullptr);
    EXPECT_EQ(makePbuffer(ext::maxTextureSize + 1, 64), nullptr);
    EXPECT_EQ(ext::wglCreatePbufferARB(wglGetCurrentDC(), 9, 64, 32, nullptr), nullptr) << "no such format";
    EXPECT_EQ(ext::wglCreatePbufferARB(wglGetCurrentDC(), 1, 64, 32, mipmapped), nullptr);
    // The size 64x32 was refused twice just above and succeeds here, so those refusals came from
    // format 9 and the mipmap attribute, not from the size. It also shows that the listed 64x64
    // does not block other sizes.
    HPBUFFERARB other = makePbuffer(64, 32);
    EXPECT_NE(other, nullptr);
    ext::wglDestroyPbufferARB(other);
}

TEST_F(Surface, DrawAndReadSurfacesAreSeparate) {
    HPBUFFERARB pbuffer = makePbuffer(32, 32);
    ASSERT_NE(pbuffer, nullptr);
    HDC window = wglGetCurrentDC();
    HGLRC context = wglGetCurrentContext();
    HDC surface = ext::wglGetPbufferDCARB(pbuffer);
    ASSERT_NE(surface, nullptr);

    ASSERT_EQ(ext::wglMakeContextCurrentARB(surface, surface, context), 1);
    EXPECT_EQ(wglGetCurrentDC(), surface);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // Draw into the window, read from the surface.
    ASSERT_EQ(ext::wglMakeContextCurrentARB(window, surface, context), 1);
    EXPECT_EQ(wglGetCurrentDC(), window);
    EXPECT_EQ(ext::wglGetCurrentReadDCARB(), surface);
    // Blue reaches only the window, the draw surface. If reads followed the draw surface, the next
    // check would see blue instead of the earlier red.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The pixel value holds red in the top byte and alpha in the lowest, so the mask leaves alpha
    // out of the comparison.
    EXPECT_EQ(gl_->pixel(3, 3) & 0xFFFFFF00u, 0xFF000000u) << "read from the surface";

    // Besides showing the blue, this takes the pbuffer out of use before its device context is
    // released and the pbuffer destroyed.
    ASSERT_EQ(ext::wglMakeContextCurrentARB(window, window, context), 1);
    EXPECT_EQ(gl_->pixel(3, 3) & 0xFFFFFF00u, 0x0000FF00u) << "read from the window";
    ext::wglReleasePbufferDCARB(pbuffer, surface);
    ext::wglDestroyPbufferARB(pbuffer);
}

TEST_F(Surface, MadeContextsShareTexturesAndLeaveTheCurrentOneAlone) {
    HGLRC window = wglGetCurrentContext();
    HDC dc = wglGetCurrentDC();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // A generated name becomes a texture object only once it is bound; without this, glIsTexture
    // would be false even with sharing in place.
    glBindTexture(GL_TEXTURE_2D, texture);
    HGLRC made = wglCreateContext(dc);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), window);
    // Sharing is set up before the new context is first made current, while it has no objects of
    // its own.
    EXPECT_EQ(wglShareLists(window, made), 1);
    ASSERT_EQ(wglMakeCurrent(dc, made), 1);
    EXPECT_TRUE(glIsTexture(texture));
    // The window's context is made current again first, so the deletion is of a context not in use
    // and must leave the current one unchanged.
    ASSERT_EQ(wglMakeCurrent(dc, window), 1);
    EXPECT_EQ(wglDeleteContext(made), 1);
    EXPECT_EQ(wglGetCurrentContext(), window);
    glDeleteTextures(1, &texture);
}

TEST_F(Surface, BindingAsATextureStandsInForTheBoundTextureObject) {
    HPBUFFERARB pbuffer = makePbuffer(16, 16);
    ASSERT_NE(pbuffer, nullptr);
    GLuint placeholder = 0;
    glGenTextures(1, &placeholder);
    glBindTexture(GL_TEXTURE_2D, placeholder);
    ASSERT_EQ(ext::wglBindTexImageARB(pbuffer, WGL_FRONT_LEFT_ARB), 1);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The binding query reports the pbuffer's colour texture, not the placeholder, until the
    // release brings the placeholder back.
    EXPECT_EQ(GLuint(bound), surfaceColorTexture(pbuffer));
    EXPECT_EQ(ext::wglBindTexImageARB(pbuffer, WGL_FRONT_LEFT_ARB), 0) << "already bound";
    EXPECT_EQ(ext::wglReleaseTexImageARB(pbuffer, WGL_FRONT_LEFT_ARB), 1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), placeholder);
    // Tried after the release, so the refusal is due to the buffer asked for and not to an earlier
    // bind.
    EXPECT_EQ(ext::wglBindTexImageARB(pbuffer, WGL_BACK_LEFT_ARB), 0) << "single-buffered";
    ext::wglDestroyPbufferARB(pbuffer);
    glDeleteTextures(1, &placeholder);
}

TEST_F(Surface, TheWindowImageKeepsThePictureAcrossSwaps) {
    ASSERT_TRUE(windowImageEnsure());
    EXPECT_TRUE(windowImageActive());
    int width = 0;
    int height = 0;
    windowImageSize(width, height);
    EXPECT_EQ(width, gl_->width());
    EXPECT_EQ(height, gl_->height());
    EXPECT_EQ(gl_->pixel(0, 0), 0u) << "a new image is black";

    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // After an ordinary swap the back buffer's contents are undefined, so a picture that survives
    // three swaps must be kept elsewhere.
    for (int swap = 0; swap < 3; ++swap) swapBuffers(currentWindow());
    EXPECT_EQ(gl_->pixel(7, 7) & 0xFFFFFF00u, 0x00FF0000u);

    // The swap copied it to the window's back buffer.
    windowImageRelease();
    EXPECT_FALSE(windowImageActive());
    // Starts at -1 so the 0, the window's own framebuffer, has to come from GL.
    GLint draw = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    EXPECT_EQ(draw, 0);
}

// An overlay is drawn over this swap's copy of the picture: seen once,
// kept nowhere, and the swap does not copy the picture over it again.
TEST_F(Surface, WhatIsDrawnOverThePresentedCopyIsSeenOnce) {
    ASSERT_TRUE(windowImageEnsure());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    windowImageOverlay();
    EXPECT_EQ(gl_->pixel(7, 7) & 0xFFFFFF00u, 0x00FF0000u) << "the copy holds the picture";
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the scissor box, so red covers only the 4x4 corner that holds pixel (1, 1).
    glScissor(0, 0, 4, 4);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    swapBuffers(currentWindow());
    EXPECT_EQ(gl_->pixel(1, 1) & 0xFFFFFF00u, 0xFF000000u) << "the swap left the overlay on the back buffer";

    windowImageBind();
    EXPECT_EQ(gl_->pixel(1, 1) & 0xFFFFFF00u, 0x00FF0000u) << "the picture itself holds no overlay";
    // No overlay was begun since the last swap, so this one copies the green picture over the red
    // corner.
    swapBuffers(currentWindow());
    windowImageRelease();  // reads the back buffer again
    EXPECT_EQ(gl_->pixel(1, 1) & 0xFFFFFF00u, 0x00FF0000u) << "the next swap copies the picture again";
}

TEST_F(Surface, TheWindowImageFollowsTheClientSizeKeepingTheTopLeft) {
    ASSERT_TRUE(windowImageEnsure());
    // Top half red, bottom half blue (GL's origin is bottom-left).
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, gl_->height() / 2, gl_->width(), gl_->height() / 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, gl_->width(), gl_->height() / 2);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 128, 300);
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &drawableWidth, &drawableHeight);
    // A window manager or driver may refuse the resize, and then there is no new size to follow.
    if (drawableWidth != 128 || drawableHeight != 300) GTEST_SKIP() << "the driver keeps the window size";
    windowImageBind();
    int width = 0;
    int height = 0;
    windowImageSize(width, height);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(gl_->pixel(5, 299) & 0xFFFFFF00u, 0xFF000000u) << "top-left stays red";
    // Row 100 lies 199 rows below the top row and row 10 lies 289 below it, so this check and the
    // next count on a starting height between 200 and 289.
    EXPECT_EQ(gl_->pixel(5, 300 - 200) & 0xFFFFFF00u, 0x0000FF00u) << "the kept bottom half is blue";
    EXPECT_EQ(gl_->pixel(5, 10) & 0xFFFFFF00u, 0u) << "new rows are black";
}

}  // namespace
