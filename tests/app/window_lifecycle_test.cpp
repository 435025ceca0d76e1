// The shell's window, procedure and loop on SDL's offscreen driver, driven
// through the same event queue that real input arrives on.
#include "app/app.h"
#include "base/globals.h"
#include "platform/platform.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"
#include "scene/scene.h"
#include "shell_state.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <string>
#include <vector>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

class Shell : public ::testing::Test {
protected:
    void SetUp() override { resetShellState(320, 240); }
    void TearDown() override {
        delete scene;
        scene = nullptr;
        destroyWindow();
        drain();
        std::memset(keys, 0, sizeof keys);
        windowActive = 1;
    }

    // Opens the shell's window; skips the test where no GL window can exist.
    void open(unsigned char fullscreenFlag = 0) {
        if (!createWindow(kWindowTitle, configWidth, configHeight, configColorBits, fullscreenFlag, ScenePaths{})) {
            GTEST_SKIP() << "no OpenGL window on this machine";
        }
    }

    static Uint32 windowId() { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }

    static void pushWindowEvent(Uint8 which) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId();
        event.window.event = which;
        SDL_PushEvent(&event);
    }

    static void pushKey(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = windowId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }

    static void pushButton(Uint32 type, Uint8 button) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = windowId();
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }

    // Runs the window procedure over everything queued, as the loop would.
    static void drain() {
        platform::Message message;
        while (platform::peekMessage(message)) {
            if (message.kind != platform::MessageKind::Quit) windowProcedure(message);
        }
    }
};

TEST_F(Shell, CreateAndDestroyTwice) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        open();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(mainWindow, nullptr);
        ASSERT_NE(mainRC, nullptr);
        EXPECT_EQ(platform::currentContext(), mainRC);
        EXPECT_EQ(windowWidth, 320);
        EXPECT_EQ(windowHeight, 240);
        EXPECT_EQ(fullscreen, 0);
        delete scene;
        scene = nullptr;
        destroyWindow();
        EXPECT_EQ(mainWindow, nullptr);
        EXPECT_EQ(mainRC, nullptr);
        EXPECT_EQ(platform::mainWindow(), nullptr);
        destroyWindow();  // nothing left: must be harmless
    }
}

TEST_F(Shell, SizeMessageReachesOnlyAnExistingScene) {
    platform::Message size;
    size.kind = platform::MessageKind::Size;
    size.width = 640;
    size.height = 480;
    windowWidth = windowHeight = 0;
    EXPECT_EQ(windowProcedure(size), 0);  // no Scene: nothing happens
    EXPECT_EQ(windowWidth, 0);

    open();
    windowProcedure(size);
    EXPECT_EQ(windowWidth, 640);
    EXPECT_EQ(windowHeight, 480);
}

TEST_F(Shell, KeysButtonsAndSystemKeys) {
    open();
    drain();
    const struct {
        const char* name;
        void (*push)();
        int entry;
        unsigned char expected;
    } steps[] = {
        {"W down", [] { pushKey(SDL_KEYDOWN, SDLK_w); }, 'W', 1},
        {"W up", [] { pushKey(SDL_KEYUP, SDLK_w); }, 'W', 0},
        {"left button down", [] { pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT); }, vk::LeftButton, 1},
        {"left button up", [] { pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT); }, vk::LeftButton, 0},
        {"right button down", [] { pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT); }, vk::RightButton, 1},
        {"right button up", [] { pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT); }, vk::RightButton, 0},
        {"middle button ignored", [] { pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE); }, 3, 0},
        {"Alt+F4 is a system key", [] { pushKey(SDL_KEYDOWN, SDLK_F4, KMOD_LALT); }, vk::F4, 0},
        {"F10 is a system key", [] { pushKey(SDL_KEYDOWN, SDLK_F10); }, 121, 0},
        {"Alt alone is a system key", [] { pushKey(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT); }, 0x12, 0},
        {"AltGr with Ctrl is a key", [] { pushKey(SDL_KEYDOWN, SDLK_q, KMOD_RALT | KMOD_LCTRL); }, 'Q', 1},
        {"release with Alt held", [] { pushKey(SDL_KEYUP, SDLK_q, KMOD_LALT); }, 'Q', 0},
        {"Shift held", [] { pushKey(SDL_KEYDOWN, SDLK_RSHIFT, KMOD_RSHIFT); }, vk::Shift, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.push();
        drain();
        EXPECT_EQ(keys[step.entry], step.expected);
        endLoopPass();  // each step in a loop pass of its own
    }
}

// A key or button that went down since the last pass counts as down for the
// next frame, however soon it was let go, and so do the keys held with it;
// their releases take effect when that pass ends. A release before any
// press of the pass acts at once.
TEST_F(Shell, TapsShorterThanAFrameReachIt) {
    open();
    drain();
    endLoopPass();
    using Push = void (*)();
    const Push wDown = [] { pushKey(SDL_KEYDOWN, SDLK_w); };
    const Push wUp = [] { pushKey(SDL_KEYUP, SDLK_w); };
    const Push ctrlDown = [] { pushKey(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL); };
    const Push ctrlUp = [] { pushKey(SDL_KEYUP, SDLK_LCTRL); };
    const struct {
        const char* name;
        std::vector<Push> before;  // pushed in the pass before
        std::vector<Push> during;  // pushed and drained in the pass
        bool consumed;             // the frame clears the entry (a one-shot key)
        int entry;
        unsigned char inFrame;  // the entry as the frame sees it
        unsigned char afterPass;
    } cases[] = {
        {"tap", {}, {wDown, wUp}, false, 'W', 1, 0},
        {"tap, pressed again", {}, {wDown, wUp, wDown}, false, 'W', 1, 1},
        {"tap of a one-shot key", {}, {wDown, wUp}, true, 'W', 1, 0},
        {"held from the pass before", {wDown}, {wUp}, false, 'W', 0, 0},
        {"released before a press", {wDown}, {wUp, ctrlDown}, false, 'W', 0, 0},
        {"Ctrl of a Ctrl+W tapped", {ctrlDown}, {wDown, wUp, ctrlUp}, false, 0x11, 1, 0},
        {"held on", {wDown}, {}, false, 'W', 1, 1},
        {"button click",
         {},
         {[] { pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT); },
          [] { pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT); }},
         false,
         1,
         1,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (Push push : c.before) push();
        drain();
        endLoopPass();
        for (Push push : c.during) push();
        drain();
        EXPECT_EQ(keys[c.entry], c.inFrame);
        if (c.consumed) keys[c.entry] = 0;
        endLoopPass();
        EXPECT_EQ(keys[c.entry], c.afterPass);
        std::memset(keys, 0, sizeof keys);
    }
    // A tap of Escape ends the loop, that of F4 rebuilds the window.
    pushKey(SDL_KEYDOWN, SDLK_F4);
    pushKey(SDL_KEYUP, SDLK_F4);
    EXPECT_TRUE(runLoopIteration().rebuilt);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    EXPECT_TRUE(runLoopIteration().ended);
    EXPECT_EQ(keys[27], 0) << "the release took effect after the pass";
}

// A consumer clears a one-shot key; the keyboard's auto-repeat sets it again.
TEST_F(Shell, AutoRepeatSetsTheEntryAgain) {
    open();
    pushKey(SDL_KEYDOWN, SDLK_DOWN);
    drain();
    ASSERT_EQ(keys[vk::Down], 1);
    keys[vk::Down] = 0;
    pushKey(SDL_KEYDOWN, SDLK_DOWN, KMOD_NONE, 1);
    drain();
    EXPECT_EQ(keys[vk::Down], 1);
}

TEST_F(Shell, MinimiseStopsFramesAndKeepsSwapping) {
    open();
    LoopStep step = runLoopIteration();
    EXPECT_TRUE(step.framed);
    EXPECT_TRUE(step.swapped);

    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    step = runLoopIteration();
    EXPECT_EQ(windowActive, 0);
    EXPECT_FALSE(step.framed);
    EXPECT_TRUE(step.swapped);
    EXPECT_FALSE(step.ended);

    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    step = runLoopIteration();
    EXPECT_EQ(windowActive, 1);
    EXPECT_TRUE(step.framed);
}

TEST_F(Shell, CloseEndsWithCodeZero) {
    open();
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    const LoopStep step = runLoopIteration();
    EXPECT_TRUE(step.ended);
    EXPECT_EQ(step.exitCode, 0);
    EXPECT_FALSE(step.framed) << "the quit message ends the loop before a frame";
}

TEST_F(Shell, EscapeEndsWithoutAFinalSwap) {
    open();
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    const LoopStep step = runLoopIteration();
    EXPECT_TRUE(step.ended);
    EXPECT_EQ(step.exitCode, 0);
    EXPECT_TRUE(step.framed);
    EXPECT_FALSE(step.swapped);
}

TEST_F(Shell, RunMainLoopTearsDownAndReturnsTheExitCode) {
    open();
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_EQ(runMainLoop(), 0);
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(mainWindow, nullptr);
}

// F4 rebuilds window and Scene in the other mode; the key table and the
// language survive. The offscreen display has one mode, 1024 x 768.
TEST_F(Shell, F4RebuildsInTheOtherModeAndKeepsState) {
    configWidth = 1024;
    configHeight = 768;
    open();
    ASSERT_EQ(fullscreen, 0);
    isEnglish = 0;
    keys['W'] = 1;
    const platform::Window* before = mainWindow;

    pushKey(SDL_KEYDOWN, SDLK_F4);
    LoopStep step = runLoopIteration();
    EXPECT_TRUE(step.rebuilt);
    EXPECT_FALSE(step.ended);
    EXPECT_EQ(fullscreen, 1);
    EXPECT_NE(scene, nullptr);
    EXPECT_NE(mainWindow, nullptr);
    EXPECT_NE(mainWindow, before);
    EXPECT_EQ(keys[vk::F4], 0);
    EXPECT_EQ(keys['W'], 1);
    EXPECT_EQ(isEnglish, 0);
    EXPECT_EQ(platform::currentContext(), mainRC);

    pushKey(SDL_KEYDOWN, SDLK_F4);
    step = runLoopIteration();
    EXPECT_TRUE(step.rebuilt);
    EXPECT_EQ(fullscreen, 0);
    int width = 0, height = 0;
    platform::windowSize(mainWindow, width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    platform::Rect frame;
    ASSERT_TRUE(platform::desktop().windowRect(frame));
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
}

// A display that has no such mode: the reason, then the windowed fall-back
// question, answered Yes when nobody is there.
TEST_F(Shell, RefusedDisplayModeFallsBackToAWindow) {
    configWidth = 640;
    configHeight = 480;
    testing::internal::CaptureStderr();
    if (!createWindow(kWindowTitle, configWidth, configHeight, configColorBits, 1, ScenePaths{})) {
        testing::internal::GetCapturedStderr();
        GTEST_SKIP() << "no OpenGL window on this machine";
    }
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fullscreen, 0);
    EXPECT_NE(scene, nullptr);
    EXPECT_NE(messages.find("Chyba pri inicializacii grafickeho rezimu: The graphics mode is not supported.\n"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("Chyba: Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?\n"),
              std::string::npos)
        << messages;
}

// A working folder of its own: data/ links to everything the repository's
// data/ holds except init.txt, which each case writes (or leaves out).
class StartFolder {
public:
    explicit StartFolder(const char* initText) {
        char here[4096];
        repository_ = getcwd(here, sizeof here) ? here : ".";
        if (folder_.path().empty()) return;
        folder_.makeDirectory("data");
        if (DIR* dir = opendir((repository_ + "/data").c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string entryName = entry->d_name;
                if (entryName == "." || entryName == ".." || entryName == "init.txt") continue;
                symlink((repository_ + "/data/" + entryName).c_str(), folder_.file("data/" + entryName).c_str());
            }
            closedir(dir);
        }
        if (initText) folder_.write("data/init.txt", std::string(initText));
        entered_ = chdir(folder_.path().c_str()) == 0;
    }
    // Back to the repository before the folder and its links go.
    ~StartFolder() {
        if (entered_ && chdir(repository_.c_str()) != 0) std::perror("chdir back to the repository");
    }

private:
    std::string repository_;
    TempDir folder_;
    bool entered_ = false;
};

// Without data/init.txt, or when it asks for it, the program asks whether to
// run full-screen in the configured language; nobody answers, so it starts
// windowed at the configured size. Escape then ends it with exit code 0.
TEST_F(Shell, StartUpAsksTheQuestionThenRunsWindowed) {
    const struct {
        const char* name;
        const char* initText;  // nullptr: no file
        const char* question;  // the box's stderr line; nullptr: no question
        int width;
    } cases[] = {
        {"no file", nullptr, "Start FullScreen?: Would You Like To Run In Fullscreen Mode?\n", 800},
        {"asked in Slovak", "language=1\nfullscreen=M\nwidth=640\nheight=480\n",
         "Nastavenie obrazovky (pocas behu pomocou F1): Cela obrazovka?\n", 640},
        {"windowed without asking", "fullscreen=N\nwidth=640\nheight=480\n", nullptr, 640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        configWidth = 800;
        configHeight = 600;
        configColorBits = 16;
        fullscreen = 1;
        isEnglish = 1;
        StartFolder folder(c.initText);
        ASSERT_TRUE(platform::startVideo());
        pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        testing::internal::CaptureStderr();
        const int exitCode = appMain();
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(fullscreen, 0);
        EXPECT_EQ(configWidth, c.width);
        EXPECT_EQ(scene, nullptr);
        EXPECT_EQ(mainWindow, nullptr);
        if (c.question) {
            EXPECT_NE(messages.find(c.question), std::string::npos) << messages;
        } else {
            EXPECT_EQ(messages.find("?"), std::string::npos) << messages;
        }
        keys[vk::Escape] = 0;
        drain();
    }
    isEnglish = 1;
}

}  // namespace
