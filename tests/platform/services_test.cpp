// The replaceable services, entry points by name, contexts, swaps and the
// event queue, on SDL's offscreen driver.
#include "platform/platform.h"
#include "platform/platform_local.h"
#include "platform/window.h"
#include "support/fake_platform.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The addresses of the real services are taken first, so the checks after the inner block can tell
// that the very same objects are back, not just equal ones.
TEST(Services, FakesReplaceAndRestore) {
    platform::Desktop* real = &platform::desktop();
    platform::Clock* realClock = &platform::clock();
    {
        FakeDesktop desktop;
        FakeClock clock;
        // Both guards are declared after the fakes and so are destroyed before them: the real
        // services are back in place while the fakes still exist.
        ScopedDesktop scopedDesktop(&desktop);
        ScopedClock scopedClock(&clock);
        EXPECT_EQ(&platform::desktop(), &desktop);
        EXPECT_EQ(&platform::clock(), &clock);
    }
    EXPECT_EQ(&platform::desktop(), real);
    EXPECT_EQ(&platform::clock(), realClock);
}

TEST(Services, RealClockRuns) {
    platform::Clock& clock = platform::clock();
    int64_t frequency = 0;
    // The frequency starts at 0, so a call that reports success without writing it fails the next
    // check.
    ASSERT_TRUE(clock.performanceFrequency(frequency));
    EXPECT_GT(frequency, 0);
    const int64_t first = clock.performanceCounter();
    // Two readings can fall within one tick, so an equal value passes and only a step backwards
    // fails.
    EXPECT_GE(clock.performanceCounter(), first);
}

TEST(Services, OwnEntryPointsAnswerFirst) {
    // Only the address of the marker matters. It is static so that it outlives the test, since the
    // registration is shared by the whole process.
    static int marker;
    platform::registerGlProc("wglLumivarTestProc", &marker);
    EXPECT_EQ(platform::glProcAddress("wglLumivarTestProc"), &marker);
    // Registering null under the same name withdraws the entry, which also leaves nothing behind
    // for later tests.
    platform::registerGlProc("wglLumivarTestProc", nullptr);
    EXPECT_EQ(platform::glProcAddress("wglLumivarTestProc"), nullptr);
    EXPECT_EQ(platform::glProcAddress(nullptr), nullptr);
}

// Gives each test its own window with a current context. A machine that can't provide them skips
// the test instead of failing it. GoogleTest calls TearDown even after a skip in SetUp, so the two
// pointers may still be null there.
class WindowServices : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment, so the tests can also
        // be run on a real display.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window_ = platform::createWindow("Lumivar", 200, 100, 32, false);
        // The skip returns from SetUp at once, so no context is asked for without a window.
        if (!window_) GTEST_SKIP() << "no window on this machine";
        context_ = platform::createContext(window_);
        if (!context_) GTEST_SKIP() << "no OpenGL context on this machine";
        platform::showWindow(window_);
    }
    void TearDown() override {
        // The context goes first, while the window it was made for still exists.
        platform::deleteContext(context_);
        platform::destroyWindow(window_);
        // The hook outlives the window, so it is cleared here too, in case a test stopped at a
        // failed ASSERT before doing it.
        platform::setBeforeSwap(nullptr);
        platform::Message message;
        // The event queue is shared by the tests. Emptying it after the window is destroyed also
        // removes the events that the destruction raised.
        while (platform::peekMessage(message)) {
        }
    }
    platform::Window* window_ = nullptr;
    platform::Context* context_ = nullptr;
};

TEST_F(WindowServices, MainWindowRectanglesAndCurrentContext) {
    EXPECT_EQ(platform::mainWindow(), window_);
    EXPECT_EQ(platform::currentWindow(), window_);
    EXPECT_EQ(platform::currentContext(), context_);
    platform::Rect client;
    ASSERT_TRUE(platform::desktop().clientRect(client));
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    platform::Rect outer;
    ASSERT_TRUE(platform::desktop().windowRect(outer));
    // Only a lower bound, because a frame may make the outer rectangle wider than the client area.
    EXPECT_GE(outer.right - outer.left, 200);
    const platform::Rect adjusted = platform::desktop().adjustedWindowRect(200, 100, false);
    // The client area starts at 0, 0 and the frame grows outwards from it, so left and top are
    // zero or negative. With the last argument true no frame is added and the width stays 200.
    EXPECT_LE(adjusted.left, 0);
    EXPECT_LE(adjusted.top, 0);
    const platform::Rect full = platform::desktop().adjustedWindowRect(200, 100, true);
    EXPECT_EQ(full.left, 0);
    EXPECT_EQ(full.right, 200);
    EXPECT_NE(platform::glProcAddress("glGenTextures"), nullptr);
}

TEST_F(WindowServices, ShowCursorCountsLikeTheDesktop) {
    platform::Desktop& desktop = platform::desktop();
    // The call returns the new count, not a flag: from 0 two hides give -1 and -2, and two shows
    // lead back over -1 to 0. One show doesn't undo two hides, so callers must pair them.
    EXPECT_EQ(desktop.showCursor(false), -1);
    EXPECT_EQ(desktop.showCursor(false), -2);
    EXPECT_EQ(desktop.showCursor(true), -1);
    EXPECT_EQ(desktop.showCursor(true), 0);
}

TEST_F(WindowServices, SharedContextSeesTheTextures) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures only reserves a name. It becomes a texture when first bound, and glIsTexture
    // would answer false without this.
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char pixel[4] = {1, 2, 3, 4};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Completes the upload before another context looks at the texture.
    glFinish();

    platform::Context* shared = platform::createSharedContext(window_, context_);
    ASSERT_NE(shared, nullptr);
    // SDL makes a newly created context current, so the earlier one has to be put back for this to
    // hold.
    EXPECT_EQ(platform::currentContext(), context_) << "the current context stays current";
    ASSERT_TRUE(platform::makeCurrent(window_, shared));
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    // Back to the first context before the shared one is deleted, so that the current context is
    // not the one deleted and glDeleteTextures below still has one to work in.
    ASSERT_TRUE(platform::makeCurrent(window_, context_));
    platform::deleteContext(shared);
    EXPECT_EQ(platform::currentContext(), context_);
    glDeleteTextures(1, &texture);
}

// Mouse look puts the cursor at a screen point and reads it back.
TEST_F(WindowServices, CursorGoesWhereItIsPut) {
    platform::Desktop& desktop = platform::desktop();
    platform::Rect outer;
    ASSERT_TRUE(desktop.windowRect(outer));
    const platform::Point target{outer.left + 50, outer.top + 40};
    desktop.setCursorPosition(target);
    platform::Message message;
    // Lets any motion event caused by the warp pass through first; the position must read the same
    // afterwards.
    while (platform::peekMessage(message)) {
    }
    platform::Point read;
    ASSERT_TRUE(desktop.cursorPosition(read));
    EXPECT_EQ(read.x, target.x);
    EXPECT_EQ(read.y, target.y);
}

// The pointer is where the main window's own events put it, in screen
// coordinates; events of other windows do not move it.
TEST_F(WindowServices, CursorFollowsTheWindowsOwnEvents) {
    platform::Message message;
    // Events left from creating and showing the window could otherwise move the pointer in the
    // middle of a case.
    while (platform::peekMessage(message)) {
    }
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(SDL_GL_GetCurrentWindow(), &wx, &wy);
    const Uint32 own = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    // The cases run in order and build on each other: the second carries an id that is not the
    // window's own, so it must leave the pointer where the first put it.
    const struct {
        const char* name;
        Uint32 type;
        Uint32 windowId;
        int x, y;
        platform::Point expected;
    } cases[] = {
        {"motion", SDL_MOUSEMOTION, own, 30, 20, {wx + 30, wy + 20}},
        {"motion of another window", SDL_MOUSEMOTION, own + 1000, 5, 5, {wx + 30, wy + 20}},
        {"button press", SDL_MOUSEBUTTONDOWN, own, 70, 60, {wx + 70, wy + 60}},
        {"button release", SDL_MOUSEBUTTONUP, own, 75, 65, {wx + 75, wy + 65}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event event{};
        event.type = c.type;
        // SDL_Event is a union, so the fields have to be written through the member that belongs
        // to the type.
        if (c.type == SDL_MOUSEMOTION) {
            event.motion.windowID = c.windowId;
            event.motion.x = c.x;
            event.motion.y = c.y;
        } else {
            event.button.windowID = c.windowId;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = c.x;
            event.button.y = c.y;
        }
        SDL_PushEvent(&event);
        while (platform::peekMessage(message)) {
        }
        platform::Point read;
        ASSERT_TRUE(platform::desktop().cursorPosition(read));
        EXPECT_EQ(read.x, c.expected.x);
        EXPECT_EQ(read.y, c.expected.y);
    }
}

// The window away from the screen's top-left: the pointer read from its
// events is a screen point that the menu's screen-to-client step turns back
// into the point under it, and a still mouse after mouse look's warp to a
// screen point reads as that point (the view does not turn).
TEST_F(WindowServices, PointerOfAWindowAwayFromTheTopLeft) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // Two different offsets, neither of them zero, so that a forgotten offset or swapped axes show
    // up in the results.
    SDL_SetWindowPosition(window, 130, 70);
    platform::Message message;
    while (platform::peekMessage(message)) {
    }
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    if (wx != 130 || wy != 70) GTEST_SKIP() << "this video driver does not move windows";
    platform::Desktop& desktop = platform::desktop();
    const Uint32 own = SDL_GetWindowID(window);
    auto motion = [&](int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = own;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
        while (platform::peekMessage(message)) {
        }
    };
    // A point inside, then the first and the last pixel of the 200 by 100 client area.
    for (const platform::Point at : {platform::Point{30, 20}, platform::Point{0, 0}, platform::Point{199, 99}}) {
        motion(at.x, at.y);
        platform::Point cursor;
        ASSERT_TRUE(desktop.cursorPosition(cursor));
        EXPECT_EQ(cursor.x, 130 + at.x);
        EXPECT_EQ(cursor.y, 70 + at.y);
        platform::Rect outer;
        ASSERT_TRUE(desktop.windowRect(outer));
        const platform::Rect frame = desktop.adjustedWindowRect(200, 100, false);
        // The outer left edge is taken off, then the border: frame.left is minus its width. With a
        // border of 8, client x 30 is screen x 160, outer.left is 122 and frame.left is -8, so 160
        // - 122 - 8 gives 30.
        EXPECT_EQ(cursor.x - outer.left + frame.left, at.x) << "the menu's client x";
        EXPECT_EQ(cursor.y - outer.top + frame.top, at.y) << "the menu's client y";
    }
    // Mouse look: the cursor hidden, put at a screen point; the warp's own
    // motion event (at that point in the window) changes nothing.
    desktop.showCursor(false);
    const platform::Point centre{100, 50};
    for (int frame = 0; frame < 3; ++frame) {
        desktop.setCursorPosition(centre);
        // The screen point lies outside the window at 130, 70, so in the window's coordinates it
        // is -30, -20. Negative values must survive the way back to 100, 50.
        motion(centre.x - wx, centre.y - wy);
        platform::Point cursor;
        ASSERT_TRUE(desktop.cursorPosition(cursor));
        EXPECT_EQ(cursor.x, centre.x) << "frame " << frame;
        EXPECT_EQ(cursor.y, centre.y) << "frame " << frame;
    }
    // Pairs with the hide above and brings the count back.
    desktop.showCursor(true);
}

// At file scope, so that the hook can count without capturing anything.
int swapsSeen = 0;

TEST_F(WindowServices, SwapRunsTheHookFirst) {
    swapsSeen = 0;
    platform::setBeforeSwap([] { ++swapsSeen; });
    platform::swapBuffers(window_);
    platform::swapBuffers(window_);
    EXPECT_EQ(swapsSeen, 2);
    platform::setBeforeSwap(nullptr);
    platform::swapBuffers(window_);
    EXPECT_EQ(swapsSeen, 2);
}

// A posted quit comes after what was already queued; events of windows that
// are gone (an F4 switch leaves some) are not passed on as size or close.
TEST_F(WindowServices, QueueOrderAndStaleWindows) {
    platform::Message message;
    while (platform::peekMessage(message)) {
    }
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = 999999;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
    // SDL_PushEvent copies the event, so the same variable can be changed and pushed again.
    event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.data1 = 300;
    event.window.data2 = 150;
    SDL_PushEvent(&event);
    platform::postQuitMessage(3);

    // The stale close still takes its place in the queue, but as Other, so a caller does not take
    // it for a close of its own window.
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.kind, platform::MessageKind::Other);
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.kind, platform::MessageKind::Size);
    EXPECT_EQ(message.width, 300);
    EXPECT_EQ(message.height, 150);
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.kind, platform::MessageKind::Quit);
    EXPECT_EQ(message.exitCode, 3);
    EXPECT_FALSE(platform::peekMessage(message));
}

// The size must match exactly; the depth is a preference, since desktops
// offer modes at their own depth only: a 16-bit request gets the desktop's.
TEST_F(WindowServices, DisplayModeSizeMustMatchDepthIsAPreference) {
    SDL_DisplayMode desktopMode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktopMode), 0);
    const int w = desktopMode.w, h = desktopMode.h;
    const struct {
        int width, height, bits;
        platform::DisplayChange result;
    } cases[] = {
        {w, h, 32, platform::DisplayChange::Successful},  {w, h, 24, platform::DisplayChange::Successful},
        {w, h, 16, platform::DisplayChange::Successful},  {w, h, 8, platform::DisplayChange::Successful},
        {w + 1, h, 32, platform::DisplayChange::BadMode}, {w, h - 1, 16, platform::DisplayChange::BadMode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        // Drops the mode kept by the case before, so that the check below speaks of this case
        // alone.
        platform::restoreDisplayMode();
        EXPECT_EQ(platform::changeDisplayMode(c.width, c.height, c.bits), c.result);
        SDL_DisplayMode chosen;
        const bool kept = platform::internal::fullscreenMode(chosen);
        EXPECT_EQ(kept, c.result == platform::DisplayChange::Successful) << "the mode is kept only when found";
        if (kept) {
            EXPECT_EQ(chosen.w, c.width);
            // Compared with the desktop's format and not with the requested bits: the 8-bit and
            // 16-bit requests succeed with the desktop's own depth.
            EXPECT_EQ(chosen.format, desktopMode.format);
        }
    }
    platform::restoreDisplayMode();
}

}  // namespace
