// The render target on the offscreen driver, with and without context
// sharing: drawing into it, compositing it over the window, the start-up
// size policy, loss and re-creation, and the motion-blur arithmetic.
#include "gl/extensions.h"
#include "gl/render_target.h"
#include "gl_test_support.h"
#include "platform/platform.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "platform/window_image.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Drives RenderTarget through its whole life and judges it mostly by pixels read back from the
// window. The usual path is create, a pass between begin and end, then bindTexture, a quad over
// the window and releaseTexture; compositeFrame does all but the creation, and windowPixel with
// expectNear checks the result. The fixture repeats detection for each test, withholding
// WGL_ARB_make_current_read in half of the runs so that the target needs a second context. Refused
// surfaces, lost surfaces and failing functions are provoked through an environment variable, a
// platform call and a replaced entry-point lookup.
struct Rgb {
    float r, g, b;
};

// Colour bytes of the window pixel at (x, y), as a screenshot reads them.
struct Pixel {
    int r, g, b;
};
Pixel windowPixel(const GlContext& gl, int x, int y) {
    // Red is in the top byte, then green, then blue, so 0xFF800040 gives {255, 128, 0}; the lowest
    // byte is dropped.
    uint32_t p = gl.pixel(x, y);
    return {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF)};
}

void expectNear(const Pixel& got, const Pixel& want, int tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

int occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

void clearWindow(Rgb c) {
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// One frame as the Scene composites it: the target cleared to `colour`,
// then laid over the window as a full-window quad of opacity `alpha`.
void compositeFrame(RenderTarget& target, Rgb colour, float alpha) {
    target.begin();
    glClearColor(colour.r, colour.g, colour.b, 0.0f);  // the target has no alpha: texels read 1
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The window's context must be current again before the matrices and blending are set: without
    // sharing, the target has a context of its own and the settings would land there.
    target.end();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    target.bindTexture();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    // The window becomes alpha * colour + (1 - alpha) * window. The texel alpha is 1, so the
    // opacity comes from glColor4f alone.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 0);
    glVertex3f(0, 0, 0);
    glTexCoord2f(1, 0);
    glVertex3f(1, 0, 0);
    glTexCoord2f(0, 1);
    glVertex3f(0, 1, 0);
    glTexCoord2f(1, 1);
    glVertex3f(1, 1, 0);
    glEnd();
    glDisable(GL_BLEND);
    target.releaseTexture();
    // The current colour is context state; a fractional alpha left in it would carry over into
    // later drawing.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Runs every test once with context sharing and once without.
class RenderTargetTest : public GlTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip in the base SetUp ends that function alone, so without this check the detection
        // below would still run.
        if (IsSkipped()) return;
        // Withholding this one name is enough to force the second context, since render-to-texture
        // stays available without it.
        ASSERT_EQ(detectWithheld(sharing() ? nullptr : "WGL_ARB_make_current_read"), 1);
        ASSERT_EQ(ext::canRenderToTexture, 1);
        ASSERT_EQ(ext::hasMakeCurrentRead, sharing() ? 1 : 0);
    }
    void TearDown() override {
        platform::windowImageRelease();
        GlTest::TearDown();
    }
    bool sharing() const { return GetParam(); }
};

TEST_P(RenderTargetTest, AKnownColourCompositesOverTheWindow) {
    RenderTarget target;
    ASSERT_EQ(target.create(64, 64, 0, 0), 1);
    EXPECT_EQ(target.created, 1);
    EXPECT_EQ(sharing(), target.pbufferRC == nullptr) << "a second context exists only without sharing";
    EXPECT_TRUE(platform::windowImageActive());

    clearWindow({0.0f, 0.0f, 1.0f});
    compositeFrame(target, {1.0f, 0.0f, 0.0f}, 0.5f);
    // Every corner: the quad maps the whole target onto the whole window.
    for (int x : {0, gl_->width() - 1}) {
        for (int y : {0, gl_->height() - 1}) {
            // Half of 255 is 127.5, which may round either way, hence the tolerance of 1.
            expectNear(windowPixel(*gl_, x, y), {128, 0, 128}, 1, "half red over blue");
        }
    }
    compositeFrame(target, {0.0f, 1.0f, 0.0f}, 1.0f);
    expectNear(windowPixel(*gl_, 10, 20), {0, 255, 0}, 0, "full opacity shows the frame alone");

    // The swap shows the window image.
    platform::windowImagePresent();
    GLint drawn = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    ASSERT_NE(drawn, 0) << "the window pass draws into the window image";
    platform::windowImageRelease();
    // GL_BACK names a buffer of the default framebuffer, so the window image has to be released
    // first. The pixel then shows that windowImagePresent really copied the frame.
    glReadBuffer(GL_BACK);
    expectNear(windowPixel(*gl_, 10, 20), {0, 255, 0}, 0, "the back buffer after the copy");
}

TEST_P(RenderTargetTest, TheTargetHasDepthAndSharesTexturesWithTheWindow) {
    RenderTarget target;
    ASSERT_EQ(target.create(64, 64, 0, 0), 1);
    // A texture made in the window's context.
    GLuint green = 0;
    const unsigned char texel[4] = {0, 255, 0, 255};
    glGenTextures(1, &green);
    glBindTexture(GL_TEXTURE_2D, green);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);

    target.begin();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, green);
    glColor3f(1, 1, 1);
    // glRectf sends no texture coordinates; a texture of a single texel gives green at whatever
    // coordinate is current.
    glRectf(0, 0, 1, 1);  // z = 0, textured green
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 0, 0);
    // With near -1 and far 1, z = 0 gets depth 0.5 and z = -0.5 gets 0.75. GL_LESS rejects 0.75
    // against the stored 0.5, which works only if the surface has a depth buffer.
    glBegin(GL_QUADS);  // behind the first (z = -0.5 is farther): must not show
    glVertex3f(0, 0, -0.5f);
    glVertex3f(1, 0, -0.5f);
    glVertex3f(1, 1, -0.5f);
    glVertex3f(0, 1, -0.5f);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    target.end();

    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    target.bindTexture();
    EXPECT_EQ(GLuint(platform::surfaceColorTexture(target.pbuffer)), [] {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        return GLuint(bound);
    }()) << "bound as the texture, no copy";
    glRectf(0, 0, 1, 1);
    target.releaseTexture();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // releaseTexture puts the target's ordinary texture object back in place of the surface's
    // colour texture.
    EXPECT_EQ(GLuint(bound), target.texture);
    expectNear(windowPixel(*gl_, 100, 100), {0, 255, 0}, 0, "nearer green quad wins the depth test");
    glDeleteTextures(1, &green);
}

TEST_P(RenderTargetTest, StateIsCommonOnlyWithSharing) {
    RenderTarget target;
    ASSERT_EQ(target.create(64, 64, 0, 0), 1);
    GLint windowViewport[4] = {};
    // These numbers differ from the 64 by 64 target, so the queries show whether begin sets a
    // viewport and end restores this one.
    glViewport(3, 4, 100, 50);
    glDisable(GL_CULL_FACE);

    target.begin();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 64);
    if (!sharing()) {
        // The target's own context starts with the window's fixed state.
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        GLfloat ambient[4] = {};
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
        EXPECT_FLOAT_EQ(ambient[0], 0.3f);
        GLint depthFunc = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        EXPECT_EQ(depthFunc, GL_LESS);
    }
    // Culling is off in the window, so after end it reads as on only if both passes share one
    // context's state.
    glEnable(GL_CULL_FACE);
    target.end();

    glGetIntegerv(GL_VIEWPORT, windowViewport);
    EXPECT_EQ(windowViewport[0], 3);
    EXPECT_EQ(windowViewport[2], 100);
    EXPECT_EQ(windowViewport[3], 50);
    EXPECT_EQ(bool(glIsEnabled(GL_CULL_FACE)), sharing()) << "state set in the target pass";
    EXPECT_EQ(platform::wglGetCurrentContext(), target.windowRC);
    EXPECT_EQ(platform::wglGetCurrentDC(), target.windowDC);
}

TEST_P(RenderTargetTest, ANeverCreatedTargetDoesNothing) {
    RenderTarget target;
    glViewport(1, 2, 30, 40);
    glBindTexture(GL_TEXTURE_2D, 0);
    platform::HDC dc = platform::wglGetCurrentDC();
    testing::internal::CaptureStderr();
    target.begin();
    target.end();
    target.bindTexture();
    target.releaseTexture();
    target.destroy();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 30);
    EXPECT_EQ(viewport[3], 40);
    // Starts at 1 so that a 0 below must have come from the query.
    GLint bound = 1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(platform::wglGetCurrentDC(), dc);
    EXPECT_EQ(target.created, 0);
    EXPECT_EQ(target.texture, 0u);
}

TEST_P(RenderTargetTest, CreatingTwiceReplacesTheSurface) {
    RenderTarget target;
    ASSERT_EQ(target.create(64, 64, 0, 0), 1);
    platform::HPBUFFERARB first = target.pbuffer;
    ASSERT_EQ(target.create(128, 32, 0, 0), 1);
    int value = 0;
    // A query on a destroyed surface returns 0, so the old handle serves to show that the second
    // create freed the first surface.
    EXPECT_EQ(ext::wglQueryPbufferARB(first, platform::WGL_PBUFFER_WIDTH_ARB, &value), 0)
        << "the first surface is gone";
    ASSERT_EQ(ext::wglQueryPbufferARB(target.pbuffer, platform::WGL_PBUFFER_WIDTH_ARB, &value), 1);
    EXPECT_EQ(value, 128);
    EXPECT_EQ(target.width, 128);
    EXPECT_EQ(target.height, 32);
    clearWindow({0, 0, 0});
    compositeFrame(target, {1, 1, 0}, 1.0f);
    expectNear(windowPixel(*gl_, 5, 5), {255, 255, 0}, 0, "the new surface works");
}

TEST_P(RenderTargetTest, RefusedSizesFallThroughThePolicyWithOneMessageEach) {
    struct Case {
        const char* refused;
        int created;
        int width;
        int height;
        int messages;
    };
    // The sizes are tried in the order 1024x1024, 1024x512, 512x512, 256x256. With the first three
    // refused, the fourth succeeds after 3 messages. With all four refused there are 4 messages
    // and creation fails, so the width and height of that row are not compared.
    const Case cases[] = {
        {"", 1, 1024, 1024, 0},
        {"1024x1024", 1, 1024, 512, 1},
        {"1024x1024,1024x512,512x512", 1, 256, 256, 3},
        {"1024x1024,1024x512,512x512,256x256", 0, 256, 256, 4},
    };
    for (const Case& c : cases) {
        ScopedEnv refuse("LUMIVAR_REFUSE_SURFACE", c.refused);
        RenderTarget target;
        testing::internal::CaptureStderr();
        int result = createAtStartupSize(target);
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.created) << c.refused;
        EXPECT_EQ(target.created, c.created) << c.refused;
        EXPECT_EQ(occurrences(messages, "ERROR: P-buffer Error: Unable to create P-buffer\n"), c.messages)
            << c.refused << "\n"
            << messages;
        // Each expected message ends in one line feed, so equal counts mean that no further line
        // was printed.
        EXPECT_EQ(occurrences(messages, "\n"), c.messages) << "no other message: " << messages;
        if (c.created) {
            EXPECT_EQ(target.width, c.width) << c.refused;
            EXPECT_EQ(target.height, c.height) << c.refused;
        }
    }
}

TEST_P(RenderTargetTest, CreationFailuresShowTheirMessage) {
    RenderTarget target;
    testing::internal::CaptureStderr();
    EXPECT_EQ(target.create(64, 64, 16, 0), 0);  // no format has 16 alpha bits
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: P-buffer Error: Unable to find an acceptable pixel format\n");

    // With no context current, create has no window DC to return to later and must fail.
    platform::makeCurrent(nullptr, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(target.create(64, 64, 0, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Error: unable to get GL Device Context\n");
    EXPECT_EQ(target.created, 0);
    gl_->makeCurrent();

    // A failed creation of a created target leaves it empty.
    ASSERT_EQ(target.create(64, 64, 0, 0), 1);
    // Refuses 32x32 alone, after the 64x64 surface was made, so the failure hits a target that
    // already holds a surface.
    ScopedEnv refuse("LUMIVAR_REFUSE_SURFACE", "32x32");
    testing::internal::CaptureStderr();
    EXPECT_EQ(target.create(32, 32, 0, 0), 0);
    // The text is not compared, but the capture has to be closed.
    testing::internal::GetCapturedStderr();
    // create gives up the old surface even when the new one cannot be made, so a caller cannot
    // fall back on the 64x64 one.
    EXPECT_EQ(target.created, 0);
    EXPECT_EQ(target.pbuffer, nullptr);
}

// A driver whose pbuffers have no device context, remembering what it made.
platform::HPBUFFERARB lastMade = nullptr;
// Forwards to the platform's own function, so lastMade is a real surface whose destruction can be
// checked later.
platform::HPBUFFERARB recordingCreate(platform::HDC dc, int format, int width, int height, const int* attributes) {
    auto create =
        reinterpret_cast<platform::PFNWGLCREATEPBUFFERARBPROC>(platform::glProcAddress("wglCreatePbufferARB"));
    lastMade = create(dc, format, width, height, attributes);
    return lastMade;
}
platform::HDC noDC(platform::HPBUFFERARB) { return nullptr; }
// Replaces two functions and passes the rest through, so the surface is made and the later step of
// getting its DC fails.
void* lookupWithoutPbufferDC(const char* name) {
    if (std::string(name) == "wglCreatePbufferARB") return reinterpret_cast<void*>(&recordingCreate);
    if (std::string(name) == "wglGetPbufferDCARB") return reinterpret_cast<void*>(&noDC);
    return platform::glProcAddress(name);
}

TEST_P(RenderTargetTest, AFailureAfterTheSurfaceWasMadeGivesItBack) {
    ext::setEntryPointLookup(&lookupWithoutPbufferDC);
    ASSERT_EQ(detectWithheld(sharing() ? nullptr : "WGL_ARB_make_current_read"), 1);
    // The hook is needed during detection alone: ext keeps the pointers found then, so the two
    // fakes stay in use after it is removed.
    ext::setEntryPointLookup(nullptr);
    RenderTarget target;
    testing::internal::CaptureStderr();
    EXPECT_EQ(target.create(64, 64, 0, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: P-buffer Error: Unable to get P-buffer DC\n");
    // Non-null shows that the failure came after the surface was made, so there was something to
    // give back.
    ASSERT_NE(lastMade, nullptr);
    int width = 0;
    EXPECT_EQ(ext::wglQueryPbufferARB(lastMade, platform::WGL_PBUFFER_WIDTH_ARB, &width), 0)
        << "the surface was destroyed, not left behind";
    EXPECT_EQ(target.created, 0);
    // Detect once more with the normal lookup, so that ext no longer points at the fakes.
    ASSERT_EQ(detectWithheld(sharing() ? nullptr : "WGL_ARB_make_current_read"), 1);
}

TEST_P(RenderTargetTest, ALostSurfaceIsMadeAgainWithTheWindowsContexts) {
    RenderTarget target;
    ASSERT_EQ(target.create(64, 32, 0, 0), 1);
    // Kept for comparison, since re-creating the target must not change which window it returns
    // to.
    platform::HDC windowDC = target.windowDC;
    platform::HGLRC windowRC = target.windowRC;

    // Found lost in begin.
    platform::HPBUFFERARB before = target.pbuffer;
    // The loss comes before the pass, so begin has to replace the surface first and the red frame
    // is drawn into the new one.
    platform::surfaceMarkLost(target.pbuffer);
    clearWindow({0, 0, 0});
    compositeFrame(target, {1, 0, 0}, 1.0f);
    EXPECT_NE(target.pbuffer, before);
    expectNear(windowPixel(*gl_, 5, 5), {255, 0, 0}, 0, "lost in begin");

    // Found lost in end, while the surface is the drawing target.
    target.begin();
    glClearColor(0, 1, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    before = target.pbuffer;
    platform::surfaceMarkLost(target.pbuffer);
    target.end();
    EXPECT_NE(target.pbuffer, before);
    // During the pass the surface's DC is the current one, so a re-creation that simply took the
    // current handles as the window's would store the wrong ones.
    EXPECT_EQ(target.windowDC, windowDC) << "not the surface's DC";
    EXPECT_EQ(target.windowRC, windowRC);
    EXPECT_EQ(platform::wglGetCurrentDC(), windowDC);
    EXPECT_EQ(target.width, 64);
    EXPECT_EQ(target.height, 32);
    compositeFrame(target, {0, 0, 1}, 1.0f);
    expectNear(windowPixel(*gl_, 5, 5), {0, 0, 255}, 0, "after loss in end");

    // Found lost in bindTexture.
    before = target.pbuffer;
    platform::surfaceMarkLost(target.pbuffer);
    target.bindTexture();
    EXPECT_NE(target.pbuffer, before);
    target.releaseTexture();
    // The replacement surface has had no pass yet, so a new frame is drawn before any pixel is
    // judged.
    compositeFrame(target, {1, 1, 1}, 1.0f);
    expectNear(windowPixel(*gl_, 5, 5), {255, 255, 255}, 0, "after loss in bindTexture");
}

TEST_P(RenderTargetTest, MotionBlurBlendsEachFrameOverTheLastSwap) {
    RenderTarget target;
    ASSERT_EQ(target.create(64, 64, 0, 0), 1);
    const float alpha = 0.3f;
    const Rgb frames[] = {{1.0f, 0.2f, 0.0f}, {0.0f, 1.0f, 0.4f}, {0.6f, 0.0f, 1.0f}, {0.1f, 0.5f, 0.9f}};
    clearWindow({0, 0, 0});
    // Starts the history with a black frame. The blend reads what the window holds after a swap,
    // so the picture must survive swapBuffers for the sum to hold.
    platform::swapBuffers(platform::currentWindow());
    double expected[3] = {0, 0, 0};
    for (const Rgb& c : frames) {
        compositeFrame(target, c, alpha);
        platform::swapBuffers(platform::currentWindow());
        const double colour[3] = {c.r, c.g, c.b};
        // Kept unrounded: red goes 76.5, 53.55, 83.385, 66.0195 over the four frames, so 66 is
        // expected at the end.
        for (int i = 0; i < 3; ++i) expected[i] = alpha * colour[i] * 255.0 + (1.0 - alpha) * expected[i];
    }
    // Each blend rounds once; four frames stay within two steps.
    Pixel want{int(std::lround(expected[0])), int(std::lround(expected[1])), int(std::lround(expected[2]))};
    expectNear(windowPixel(*gl_, 30, 40), want, 2, "a*c3 + (1-a)*(a*c2 + (1-a)*(...))");
}

INSTANTIATE_TEST_SUITE_P(Paths, RenderTargetTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The returned word becomes part of the test name, so one path can be
                             // picked with a filter.
                             return info.param ? "SharedContext" : "OwnContext";
                         });

}  // namespace
