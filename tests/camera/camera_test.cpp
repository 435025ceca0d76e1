/*
 * Drives Camera through its inputs, the global key array and a fake desktop's cursor, and compares
 * the resulting position, view vectors and matrix with values worked out by hand. The usual path
 * is to hold keys, call applyControls once per simulated frame and read the camera's public
 * fields. The key array and the configured display size are globals, so the first fixture resets
 * them around each test. Mouse look adds state outside the camera, namely cursor position and
 * visibility, which has to be given back when it ends. The last test goes through real OpenGL
 * matrix state.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "base/globals.h"
#include "camera/camera.h"
#include "platform/virtual_keys.h"
#include "support/fake_platform.h"
#include "support/gl_context.h"
#include "math/vector.h"

namespace {

// At 50 updates per second these steps amount to 5 m/s, 1 m/s when slow, and 1.5 rad/s. The
// expected values below are built from them, so changing the rate here changes them all.
constexpr float kFps = 50.0f;  // one step is 0.1 m, 0.02 m slow; turning 0.03 rad
constexpr uint8_t W = 0x57, S = 0x53, A = 0x41, D = 0x44, R = 0x52;
constexpr uint8_t kUp = 0x26, kLeft = 0x25, kRight = 0x27, kHome = 0x24, kEnd = 0x23;
constexpr uint8_t kPageUp = 0x21, kPageDown = 0x22, kShift = 0x10;

// The tolerance is absolute and applies to each component separately, so it suits the small
// coordinates used here.
void expectVec(const Vec3& got, const Vec3& want, float tolerance = 1e-6f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Exact comparison is intended: the start frame is set, not computed, so a reset has to bring back
// these very values.
void expectStartFrame(const Camera& camera) {
    EXPECT_EQ(camera.position, Vec3(0, 0.5f, 0));
    EXPECT_EQ(camera.forward, Vec3(0, 0, -1));
    EXPECT_EQ(camera.up, Vec3(0, 1, 0));
    EXPECT_EQ(camera.right, Vec3(1, 0, 0));
}

// Gives each test cleared keys, an 800 by 600 display, whose centre is (400, 300), and a cursor
// away from that centre, so that a restored cursor can be told from a centred one.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(keys, 0, sizeof keys);
        configWidth = 800;
        configHeight = 600;
        desktop.cursor = {123, 45};
    }
    // The key array outlives the fixture, so held keys would otherwise leak into tests that do not
    // use it.
    void TearDown() override { std::memset(keys, 0, sizeof keys); }

    // Replaces the whole set of held keys rather than adding to it; whatever was held before
    // counts as released.
    void hold(std::initializer_list<uint8_t> held) {
        std::memset(keys, 0, sizeof keys);
        for (uint8_t k : held) keys[k] = 1;
    }

    FakeDesktop desktop;
    // Declared after desktop, so it is built later and destroyed first and its pointer stays valid
    // for its whole life.
    ScopedDesktop scoped{&desktop};
};

TEST_F(CameraTest, StartsAtTheStartFrameWithoutTouchingTheCursor) {
    // Buttons already down before construction, such as a click that started the program, must not
    // count as input later.
    keys[vk::LeftButton] = keys[vk::RightButton] = 1;
    Camera camera;
    expectStartFrame(camera);
    EXPECT_EQ(camera.previousPosition, camera.position);
    EXPECT_FALSE(camera.mouseLook);
    EXPECT_EQ(keys[vk::LeftButton], 0);
    EXPECT_EQ(keys[vk::RightButton], 0);
    EXPECT_EQ(desktop.warps, 0);
    EXPECT_EQ(desktop.displayCounter, 0);
    // The second slot of these two bindings is filled only while mouse look is on, for the mouse
    // buttons.
    EXPECT_EQ(camera.bindings[Camera::Forward][1], Camera::kEmptySlot);
    EXPECT_EQ(camera.bindings[Camera::Backward][1], Camera::kEmptySlot);

    float m[16];
    camera.viewMatrix(m);
    // Column by column, as OpenGL stores it: elements 12 to 14 are the translation, and -0.5
    // brings the eye height of 0.5 down to the origin.
    const float want[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -0.5f, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], want[i]) << "m[" << i << "]";
}

TEST_F(CameraTest, MovesOneStepPerUpdate) {
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> held;
        Vec3 want;
    } cases[] = {
        {"W", {W}, {0, 0.5f, -0.1f}},
        {"Up arrow", {kUp}, {0, 0.5f, -0.1f}},
        {"W with Shift", {W, kShift}, {0, 0.5f, -0.02f}},
        {"S", {S}, {0, 0.5f, 0.1f}},
        {"D", {D}, {0.1f, 0.5f, 0}},
        {"A", {A}, {-0.1f, 0.5f, 0}},
        {"Home", {kHome}, {0, 0.6f, 0}},
        {"End with Shift", {kEnd, kShift}, {0, 0.48f, 0}},
        {"W and S cancel", {W, S}, {0, 0.5f, 0}},
        {"Home and End cancel", {kHome, kEnd}, {0, 0.5f, 0}},
        {"A and D cancel", {A, D}, {0, 0.5f, 0}},
        {"mouse buttons without mouse look", {1, 2}, {0, 0.5f, 0}},
        {"left button without mouse look", {1}, {0, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        hold(c.held);
        camera.applyControls(kFps);
        expectVec(camera.position, c.want);
        // previousPosition is where the update began, even when opposing keys cancel and the
        // camera stays put.
        EXPECT_EQ(camera.previousPosition, Vec3(0, 0.5f, 0));
    }
}

// A scene much larger or smaller than a room scales the distance moved, but
// never the turning, which would otherwise spin a large scene's view away.
TEST_F(CameraTest, SpeedScaleMovesFartherWithoutTurningFaster) {
    struct Case {
        float scale;
        std::initializer_list<uint8_t> held;
        Vec3 want;
    } cases[] = {
        {8.0f, {W}, {0, 0.5f, -0.8f}},
        {8.0f, {W, kShift}, {0, 0.5f, -0.16f}},
        {0.5f, {kHome}, {0, 0.55f, 0}},
        {1.0f, {D}, {0.1f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Camera camera;
        camera.speedScale = c.scale;
        hold(c.held);
        camera.applyControls(kFps);
        expectVec(camera.position, c.want);
    }
    Camera camera;
    camera.speedScale = 8.0f;
    hold({kLeft});
    camera.applyControls(kFps);
    // A scale of 8 applied to the turn would give 0.24 rad instead of 0.03.
    expectVec(camera.forward, Vec3(-std::sin(0.03f), 0, -std::cos(0.03f)));
}

TEST_F(CameraTest, PlaceSetsTheViewAndRestartsTheMotionThere) {
    Camera camera;
    hold({W});
    camera.applyControls(kFps);
    // The vectors are passed as forward, up, right and have to fit together: here forward cross up
    // is (0, 0, 1), the given right.
    camera.place(Vec3(5, 6, 7), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
    EXPECT_EQ(camera.position, Vec3(5, 6, 7));
    EXPECT_EQ(camera.previousPosition, Vec3(5, 6, 7));
    EXPECT_EQ(camera.forward, Vec3(1, 0, 0));
    EXPECT_EQ(camera.right, Vec3(0, 0, 1));
    // W is still held, so the next step starts at the new place and follows the new forward: x
    // goes from 5 to 5.1.
    camera.applyControls(kFps);
    expectVec(camera.position, Vec3(5.1f, 6, 7));
}

TEST_F(CameraTest, MovesAlongThePreviousFramesView) {
    Camera camera;
    hold({W, kLeft});
    camera.applyControls(kFps);
    // The step went straight along -z; only then did the view turn.
    expectVec(camera.position, Vec3(0, 0.5f, -0.1f));
    // The second step follows the view turned by 0.03 rad, so x becomes about -0.003 and z about
    // -0.19996.
    camera.applyControls(kFps);
    expectVec(camera.position, Vec3(-0.1f * std::sin(0.03f), 0.5f, -0.1f - 0.1f * std::cos(0.03f)));
    EXPECT_EQ(camera.previousPosition.z, -0.1f);
}

TEST_F(CameraTest, TurnsByTheArrowKeys) {
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> held;
        float yaw;  // positive: to the left
    } cases[] = {
        {"Left arrow", {kLeft}, 0.03f},
        {"Right arrow", {kRight}, -0.03f},
        {"Left arrow slow", {kLeft, kShift}, 0.006f},
        {"both cancel", {kLeft, kRight}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        hold(c.held);
        camera.applyControls(kFps);
        // A positive yaw swings forward from -z towards -x. Shift slows turning by the same factor
        // of 5 as moving, 0.03 to 0.006 rad.
        expectVec(camera.forward, Vec3(-std::sin(c.yaw), 0, -std::cos(c.yaw)));
        expectVec(camera.right, Vec3(std::cos(c.yaw), 0, -std::sin(c.yaw)));
        EXPECT_EQ(camera.up, Vec3(0, 1, 0));
    }
}

TEST_F(CameraTest, PageUpStopsExactlyAtTheVerticalAndPageDownLeavesIt) {
    Camera camera;
    hold({kPageUp});
    camera.applyControls(kFps);
    // For a unit vector, y is the sine of the pitch, so asin gives back the angle.
    EXPECT_NEAR(std::asin(camera.forward.y), 0.03f, 1e-5f);
    // A quarter turn is about 1.571 rad, so the limit is met on the 53rd update counting the one
    // above (52 * 0.03 = 1.56), and the rest push against it.
    for (int i = 0; i < 100; ++i) camera.applyControls(kFps);  // 3 rad of asking
    EXPECT_EQ(camera.forward, Vec3(0, 1, 0));
    // Looking straight up leaves no horizontal part of forward to derive a heading from, so up and
    // right have to carry it.
    expectVec(camera.up, Vec3(0, 0, 1), 1e-5f);
    EXPECT_EQ(camera.right, Vec3(1, 0, 0));

    camera.applyControls(kFps);
    EXPECT_EQ(camera.forward, Vec3(0, 1, 0));

    hold({kPageDown});
    camera.applyControls(kFps);
    EXPECT_LT(camera.forward.y, 1.0f);
    // Close to the vertical, y barely changes with the angle, so a rounding error in y grows about
    // 33 times in acos; hence the wider tolerance.
    EXPECT_NEAR(std::acos(camera.forward.y), 0.03f, 1e-4f);
    EXPECT_LT(camera.forward.z, 0.0f);  // back towards where it looked
    EXPECT_NEAR(length(camera.up), 1.0f, 1e-6f);
    EXPECT_NEAR(dot(camera.up, camera.forward), 0.0f, 1e-5f);
}

TEST_F(CameraTest, PageDownStopsAtTheBottomToo) {
    Camera camera;
    hold({kPageDown});
    for (int i = 0; i < 100; ++i) camera.applyControls(kFps);
    EXPECT_EQ(camera.forward, Vec3(0, -1, 0));
    // The mirror image of the top: up now points along the old heading, -z, and right is still +x.
    expectVec(camera.up, Vec3(0, 0, -1), 1e-5f);
}

TEST_F(CameraTest, TurnKeepsAnOrthonormalFrame) {
    Camera camera;
    const float turns[][2] = {{0.4f, 0.7f}, {-1.2f, -0.3f}, {0.9f, 2.5f}, {2.0f, 0.0f}, {-3.0f, 1.0f}};
    // All turns go to one camera, so rounding errors can pile up from one to the next as they
    // would in a long session.
    for (const auto& t : turns) {
        camera.turn(t[0], t[1]);
        EXPECT_NEAR(length(camera.forward), 1, 1e-5f);
        EXPECT_NEAR(length(camera.up), 1, 1e-5f);
        EXPECT_NEAR(length(camera.right), 1, 1e-5f);
        EXPECT_NEAR(dot(camera.forward, camera.up), 0, 1e-4f);
        EXPECT_NEAR(dot(camera.forward, camera.right), 0, 1e-4f);
        // Unit lengths and right angles alone would also accept a mirrored frame; the cross
        // product fixes which side is right.
        expectVec(cross(camera.forward, camera.up), camera.right, 1e-4f);
        // Even a slight excess over 1 would make asin or acos of this value return NaN.
        EXPECT_LE(std::fabs(camera.forward.y), 1.0f);
    }
}

TEST_F(CameraTest, ResetKeyHoldsTheStartAndMovesFromIt) {
    Camera camera;
    hold({W, kLeft, kPageUp});
    for (int i = 0; i < 5; ++i) camera.applyControls(kFps);

    hold({R});
    camera.applyControls(kFps);
    expectStartFrame(camera);
    EXPECT_EQ(camera.previousPosition, Vec3(0, 0.5f, 0));
    camera.applyControls(kFps);
    expectStartFrame(camera);

    hold({R, W});
    // The reset comes before the movement in each update, so three updates end one step from the
    // start, not three.
    for (int i = 0; i < 3; ++i) {
        camera.applyControls(kFps);
        expectVec(camera.position, Vec3(0, 0.5f, -0.1f));
        EXPECT_EQ(camera.previousPosition, Vec3(0, 0.5f, 0));
    }
}

TEST_F(CameraTest, AnInfiniteFrameRateMovesNothing) {
    Camera camera;
    hold({W, kLeft, kPageUp});
    // A speed divided by infinity is 0, so the frame can be compared exactly although three keys
    // are held.
    camera.applyControls(INFINITY);
    expectStartFrame(camera);
}

TEST_F(CameraTest, MouseLookTurnsByTheCursorAndRecentres) {
    struct Case {
        const char* name;
        int dx, dy;
        float yaw, pitch;  // yaw positive to the left, pitch positive up
    } cases[] = {
        {"10 px right turns right", 10, 0, -0.05f, 0},
        {"10 px left turns left", -10, 0, 0.05f, 0},
        {"10 px down looks down", 0, 10, 0, -0.05f},
        {"still", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        camera.enableMouseLook();
        EXPECT_EQ(desktop.cursor.x, 400);
        EXPECT_EQ(desktop.cursor.y, 300);
        // The offset from the centre is the input, at 0.005 rad per pixel: 10 px give 0.05 rad.
        // Screen y grows downwards, so a positive dy lowers the pitch.
        desktop.cursor = {400 + c.dx, 300 + c.dy};
        // Enabling mouse look may warp too, and the desktop is shared by all cases, so only the
        // difference counts.
        const int warpsBefore = desktop.warps;
        camera.applyControls(kFps);
        EXPECT_EQ(desktop.cursor.x, 400);
        EXPECT_EQ(desktop.cursor.y, 300);
        // A still cursor is not warped: a warp can overtake a move not yet read.
        EXPECT_EQ(desktop.warps - warpsBefore, c.dx || c.dy ? 1 : 0);
        // Pitch raises y to its sine and shortens the horizontal part by its cosine; yaw then
        // splits that part between x and z.
        const Vec3 want(-std::sin(c.yaw) * std::cos(c.pitch), std::sin(c.pitch), -std::cos(c.yaw) * std::cos(c.pitch));
        expectVec(camera.forward, want, 1e-5f);
        expectVec(camera.position, Vec3(0, 0.5f, 0));
        camera.disableMouseLook();
    }
}

TEST_F(CameraTest, MouseLookCentreIsTheConfiguredDisplaysCentre) {
    // Odd sizes show the rounding: 1025 / 2 is 512 and 769 / 2 is 384.
    configWidth = 1025;
    configHeight = 769;
    Camera camera;
    camera.enableMouseLook();
    EXPECT_EQ(desktop.cursor.x, 512);
    EXPECT_EQ(desktop.cursor.y, 384);
    desktop.cursor = {0, 0};
    // Reset has to recentre while mouse look is on, or the next update would take the leftover 512
    // by 384 px as a turn away from the start view.
    camera.reset();
    EXPECT_EQ(desktop.cursor.x, 512);
    EXPECT_EQ(desktop.cursor.y, 384);
    camera.disableMouseLook();
    // Without mouse look, reset leaves the cursor alone.
    desktop.cursor = {7, 8};
    camera.reset();
    EXPECT_EQ(desktop.cursor.x, 7);
    EXPECT_EQ(desktop.cursor.y, 8);
}

TEST_F(CameraTest, MouseLookHidesOnceAndRestoresTheCursor) {
    Camera camera;
    camera.enableMouseLook();
    // Hiding and showing are counted, so a second hide would need a second show before the cursor
    // appeared again.
    EXPECT_EQ(desktop.displayCounter, -1);
    camera.enableMouseLook();  // already on: no second hide
    EXPECT_EQ(desktop.displayCounter, -1);
    desktop.cursor = {401, 333};
    camera.disableMouseLook();
    // The position from before the first enable. Had the second enable saved the cursor again,
    // this would be the centre, (400, 300).
    EXPECT_EQ(desktop.cursor.x, 123);
    EXPECT_EQ(desktop.cursor.y, 45);
    EXPECT_EQ(desktop.displayCounter, 0);
    camera.disableMouseLook();  // already off: no second show
    EXPECT_EQ(desktop.displayCounter, 0);
    EXPECT_EQ(desktop.cursor.x, 123);
}

TEST_F(CameraTest, DestroyingWithMouseLookOnRestoresTheCursor) {
    {
        // The inner scope runs the destructor before the checks below; disableMouseLook is
        // deliberately not called.
        Camera camera;
        camera.enableMouseLook();
        desktop.cursor = {10, 10};
    }
    EXPECT_EQ(desktop.cursor.x, 123);
    EXPECT_EQ(desktop.cursor.y, 45);
    EXPECT_EQ(desktop.displayCounter, 0);
}

TEST_F(CameraTest, MouseButtonsMoveOnlyWithMouseLookOn) {
    Camera camera;
    keys[vk::LeftButton] = 1;
    camera.enableMouseLook();
    EXPECT_EQ(keys[vk::LeftButton], 0);  // a button held while switching does not count
    camera.applyControls(kFps);
    expectVec(camera.position, Vec3(0, 0.5f, 0));

    // With mouse look on, the left button acts as forward and the right one as backward, so the
    // two steps end at the start again.
    keys[vk::LeftButton] = 1;
    camera.applyControls(kFps);
    expectVec(camera.position, Vec3(0, 0.5f, -0.1f));
    keys[vk::LeftButton] = 0;
    keys[vk::RightButton] = 1;
    camera.applyControls(kFps);
    expectVec(camera.position, Vec3(0, 0.5f, 0));

    camera.disableMouseLook();
    // The right button was still down when mouse look ended; it is cleared just as on entry.
    EXPECT_EQ(keys[vk::RightButton], 0);
    EXPECT_EQ(camera.bindings[Camera::Forward][1], Camera::kEmptySlot);
    EXPECT_EQ(camera.bindings[Camera::Backward][1], Camera::kEmptySlot);
    keys[vk::LeftButton] = keys[vk::RightButton] = 1;
    camera.applyControls(kFps);
    expectVec(camera.position, Vec3(0, 0.5f, 0));
}

TEST_F(CameraTest, ViewMatrixPutsTheEyeAtTheOriginLookingDownMinusZ) {
    Camera camera;
    // Mixes moving, turning and pitching so that no axis of the view lines up with a world axis,
    // which would hide swapped rows or wrong signs.
    hold({W, kLeft, kPageUp, D, kHome});
    for (int i = 0; i < 7; ++i) camera.applyControls(kFps);
    float m[16];
    camera.viewMatrix(m);
    // Multiplies by the column-major matrix. With w = 1 a point takes up the translation; with w =
    // 0 a direction is only rotated.
    auto transform = [&](const Vec3& v, float w) {
        return Vec3(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * w,
                    m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * w);
    };
    expectVec(transform(camera.position, 1), Vec3(0, 0, 0), 1e-5f);
    expectVec(transform(camera.forward, 0), Vec3(0, 0, -1), 1e-5f);
    expectVec(transform(camera.up, 0), Vec3(0, 1, 0), 1e-5f);
    expectVec(transform(camera.right, 0), Vec3(1, 0, 0), 1e-5f);
    // These four elements form the bottom row, 0 0 0 1, which leaves w unchanged: the view moves
    // and rotates without perspective.
    EXPECT_EQ(m[3], 0);
    EXPECT_EQ(m[7], 0);
    EXPECT_EQ(m[11], 0);
    EXPECT_EQ(m[15], 1);
}

// Builds on the OpenGL fixture instead of CameraTest, so the test below sets up the fake desktop
// and clears the keys itself.
class CameraGlTest : public GlTest {};

TEST_F(CameraGlTest, UpdateLoadsTheViewMatrix) {
    FakeDesktop desktop;
    ScopedDesktop scoped(&desktop);
    std::memset(keys, 0, sizeof keys);
    Camera camera;
    keys[W] = 1;
    keys[kRight] = 1;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(5, 6, 7);  // replaced, not multiplied
    // Applies the controls first and then loads the matrix, so OpenGL gets the view after this
    // frame's step and turn.
    camera.update(kFps);
    std::memset(keys, 0, sizeof keys);
    float want[16], got[16];
    camera.viewMatrix(want);
    glGetFloatv(GL_MODELVIEW_MATRIX, got);
    // Exact equality holds because the matrix is loaded as it is; multiplying it onto the
    // translation above would change the last column.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i], want[i]) << "m[" << i << "]";
    // One update makes one step, and it runs straight along -z although the right arrow is held,
    // since the turn follows the step.
    EXPECT_EQ(camera.position.z, -0.1f);
}

}  // namespace
