// Start-up: the fixed OpenGL state, the render-target size policy, resize,
// and the frame-rate display's averaging.
#include <GL/gl.h>

#include <cstdlib>
#include <string>

#include "base/globals.h"
#include "scene_harness.h"
#include "text/font.h"

namespace {

// Checks what a Scene has set up once start() returns, before or after a few frames, by reading
// OpenGL state and the Scene's own fields. Surface refusals are passed through an environment
// variable, which belongs to the whole process, so TearDown clears it even when an ASSERT has left
// the test early; otherwise later tests would inherit the refusals.
class SceneStartup : public SceneHarness {
protected:
    void TearDown() override {
        unsetenv("LUMIVAR_REFUSE_SURFACE");
        SceneHarness::TearDown();
    }
};

TEST_F(SceneStartup, FixedStateAndFirstViewport) {
    ASSERT_TRUE(start(floorRoom()));
    EXPECT_EQ(windowWidth, windowWidth_());
    EXPECT_EQ(windowHeight, windowHeight_());
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // The light is configured and switched on, but has no effect on drawing until GL_LIGHTING is
    // enabled too.
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint cull = 0, depth = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    glGetIntegerv(GL_DEPTH_FUNC, &depth);
    EXPECT_EQ(cull, GL_BACK);
    EXPECT_EQ(depth, GL_LESS);
    GLfloat diffuse[4] = {};
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.7f);
    EXPECT_EQ(scene_->renderTarget.width, 1024);
    EXPECT_EQ(scene_->renderTarget.height, 1024);
    // No frame() has run yet, so these are the starting values; they agree, as 1 / 200 = 0.005 s.
    EXPECT_FLOAT_EQ(scene_->frameRate, 200.0f);
    EXPECT_FLOAT_EQ(scene_->frameTime, 0.005f);
}

TEST_F(SceneStartup, RenderTargetTakesTheFirstSizeTheDriverAccepts) {
    // Must be set before start(), which creates the render target.
    setenv("LUMIVAR_REFUSE_SURFACE", "1024x1024", 1);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(start(floorRoom()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(scene_->renderTarget.width, 1024);
    EXPECT_EQ(scene_->renderTarget.height, 512);
    EXPECT_NE(err.find("P-buffer Error"), std::string::npos) << err;

    setenv("LUMIVAR_REFUSE_SURFACE", "1024x1024,1024x512,512x512,256x256", 1);
    EXPECT_FALSE(rebuild()) << "no size at all: start-up fails";
}

TEST_F(SceneStartup, ResizeToZeroHeightKeepsAViewportOfOne) {
    ASSERT_TRUE(start(floorRoom()));
    scene_->resize(64, 0);
    EXPECT_EQ(windowWidth, 64);
    EXPECT_EQ(windowHeight, 0);
    // The global keeps the raw height of 0; only the viewport is raised to 1, which keeps the
    // aspect ratio finite.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 1);
    GLfloat projection[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // 45 degrees vertically with an aspect of 64 / 1.
    EXPECT_NEAR(projection[5] / projection[0], 64.0f, 1e-3f);
}

TEST_F(SceneStartup, ShutdownReleasesWhatTheSceneMade) {
    ASSERT_TRUE(start(floorRoom()));
    hideMenu();  // mouse look on: the cursor is hidden
    frame(3);
    EXPECT_LT(desktop.displayCounter, 0);
    // Copy the names now: the Scene that holds them is gone after the reset.
    const GLuint lists = scene_->font->listBase;
    const GLuint target = scene_->renderTarget.texture;
    ASSERT_TRUE(glIsList(lists));
    ASSERT_TRUE(glIsTexture(target));
    scene_.reset();
    scene = nullptr;
    EXPECT_FALSE(glIsList(lists));
    EXPECT_FALSE(glIsTexture(target));
    EXPECT_EQ(desktop.displayCounter, 0) << "the cursor is shown again";
}

TEST_F(SceneStartup, FrameRateFollowsSlowFramesAndAveragesFastOnes) {
    ASSERT_TRUE(start(floorRoom()));
    dt = 0.05f;
    frame();
    EXPECT_NEAR(scene_->fpsShown, 20.0f, 1e-2f);
    EXPECT_NEAR(scene_->frameRate, 20.0f, 1e-2f);
    dt = 0.01f;
    // 19 * 0.01 = 0.19 s; two more frames make 0.21 s, clear of rounding at the 0.2 s limit, and
    // 21 / 0.21 gives 100.
    frame(19);  // less than 0.2 s summed: the slow frame's rate still shows
    EXPECT_NEAR(scene_->fpsShown, 20.0f, 1e-2f);
    frame(2);
    EXPECT_NEAR(scene_->fpsShown, 100.0f, 0.5f);
}

}  // namespace
