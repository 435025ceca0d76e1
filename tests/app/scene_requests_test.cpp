// F5, a file dropped on the window and --watch, through the same event queue
// real input arrives on (SDL's offscreen driver), in rooms the test writes.
#include "app/app.h"
#include "base/globals.h"
#include "app/scene_requests.h"
#include "camera/camera.h"
#include "image/texture.h"
#include "menu/menu.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"
#include "scene/scene.h"
#include "scene/screenshot_file.h"
#include "shell_state.h"
#include "support/fake_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// One floor quad named `object`, textured with `texture` (relative: beside the scene).
std::string roomText(const char* object, const char* texture) {
    std::string s =
        "*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"floor\"\n"
        "\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"";
    s += texture;
    s += "\"\n\t\t}\n\t}\n}\n*GEOMOBJECT {\n\t*NODE_NAME \"";
    s += object;
    s += "\"\n\t*MESH {\n\t\t*MESH_NUMVERTEX 4\n\t\t*MESH_NUMFACES 2\n\t\t*MESH_VERTEX_LIST {\n"
         "\t\t\t*MESH_VERTEX 0\t-50\t-50\t0\n\t\t\t*MESH_VERTEX 1\t50\t-50\t0\n"
         "\t\t\t*MESH_VERTEX 2\t50\t50\t0\n\t\t\t*MESH_VERTEX 3\t-50\t50\t0\n\t\t}\n"
         "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0:\tA:\t0 B:\t1 C:\t2\n\t\t\t*MESH_FACE 1:\tA:\t0 B:\t2 C:\t3\n"
         "\t\t}\n\t}\n\t*MATERIAL_REF 0\n}\n";
    return s;
}

class SceneRequests : public ::testing::Test {
protected:
    void SetUp() override {
        resetShellState(160, 120);
        dir_ = testing::TempDir() + "lumivar-requests-" + std::to_string(getpid());
        std::filesystem::create_directories(dir_ + "/maps");
        write("room.ase", roomText("First", "maps/tiles.bmp"));
        writeTexture("maps/tiles.bmp", 200);
        if (!createWindow(kWindowTitle, configWidth, configHeight, configColorBits, 0,
                          programScenePaths("data", path("room.ase"))))
            GTEST_SKIP() << "no OpenGL window on this machine";
    }
    void TearDown() override {
        watchSceneFiles(false);
        delete scene;
        scene = nullptr;
        destroyWindow();
        platform::Message message;
        while (platform::peekMessage(message)) {
        }
        std::memset(keys, 0, sizeof keys);
        isEnglish = 1;
        std::filesystem::remove_all(dir_);
    }

public:
    // This and the two writers are public because the lambdas in FailedReloadKeepsThePreviousRoom
    // call them through a SceneRequests reference, which protected access would not allow from a
    // derived test class.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        FILE* f = std::fopen(path(name).c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    void writeTexture(const std::string& name, unsigned char red) const {
        std::vector<unsigned char> pixels(static_cast<size_t>(screenshotStride(4)) * 4, 0);
        // Sets the third byte of each three-byte pixel. Four pixels take 12 bytes, already a
        // multiple of four, so no row padding shifts the step of 3 from one row to the next.
        for (size_t i = 2; i < pixels.size(); i += 3) pixels[i] = red;
        writeScreenshotFile(path(name).c_str(), pixels.data(), 4, 4);
    }

protected:
    // Needs the OpenGL context to be current: the window is found through it, and the events are
    // addressed to that window.
    static Uint32 windowId() { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }
    static void pushKey(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = windowId();
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }
    static void pushDrop(const std::string& file) {
        SDL_Event event{};
        event.type = SDL_DROPFILE;
        event.drop.windowID = windowId();
        // SDL expects the receiver of a drop event to free the name with SDL_free, so the event
        // gets its own copy from SDL's allocator.
        event.drop.file = SDL_strdup(file.c_str());
        SDL_PushEvent(&event);
    }
    // One pass of the loop, with what it printed.
    LoopStep iterate(std::string* messages = nullptr) {
        // Only one capture of stderr can be active at a time, so a test must not start its own
        // around this call. Without a messages pointer the captured text is discarded.
        testing::internal::CaptureStderr();
        const LoopStep step = runLoopIteration();
        const std::string printed = testing::internal::GetCapturedStderr();
        if (messages) *messages = printed;
        return step;
    }
    // Needs a scene; an empty model gives an empty name, which matches none of the names the tests
    // expect.
    std::string objectName() const { return scene->model.objects.empty() ? "" : scene->model.objects[0].name; }

    // After a request that opened nothing: still running the first room,
    // with no start-up failure left behind, having said each of `said`.
    void expectFirstRoomKept(const LoopStep& step, const std::string& messages,
                             std::initializer_list<const char*> said) {
        EXPECT_FALSE(step.ended);
        // A failed ASSERT leaves only this helper, not the test that called it; it keeps the lines
        // below from using a null scene.
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(objectName(), "First");
        EXPECT_EQ(sceneFailed, 0);
        for (const char* text : said) EXPECT_NE(messages.find(text), std::string::npos) << messages;
        // One more pass shows that the loop still draws after the failed request.
        EXPECT_TRUE(iterate().framed);
    }

    std::string dir_;
};

// F5 reads the scene and its textures again; the view and every setting stay.
TEST_F(SceneRequests, F5ReloadsAndKeepsCameraAndSettings) {
    iterate();
    Scene* const before = scene;
    scene->collision = 0;  // nothing moves the camera in the frames below
    // Unlike the 0.18 a rebuilt scene starts with, so a value that survives the reload can be told
    // from a fresh one.
    scene->motionBlur = 0.5f;
    scene->wireFrame = 1;
    scene->camera->position = Vec3(1.0f, 2.0f, 3.0f);
    // The new object name is the proof of the reload: Second can only come from reading the file
    // again.
    write("room.ase", roomText("Second", "maps/tiles.bmp"));
    pushKey(SDLK_F5);
    const LoopStep step = iterate();
    EXPECT_FALSE(step.ended);
    EXPECT_EQ(scene, before) << "the Scene stays; only its room is new";
    EXPECT_EQ(objectName(), "Second");
    EXPECT_EQ(scene->camera->position.x, 1.0f);
    EXPECT_EQ(scene->camera->position.y, 2.0f);
    EXPECT_EQ(scene->camera->position.z, 3.0f);
    EXPECT_EQ(scene->motionBlur, 0.5f);
    EXPECT_EQ(scene->wireFrame, 1);
    // No release event was pushed, so a 0 here means that handling the press cleared the key.
    EXPECT_EQ(keys[0x74], 0) << "F5 acts once per press";
    EXPECT_TRUE(iterate().framed);
}

// A reload that fails keeps the room on screen, says why, and never ends the
// program or spoils a later F4.
TEST_F(SceneRequests, FailedReloadKeepsThePreviousRoom) {
    const struct {
        const char* name;
        void (*breakIt)(SceneRequests&);
        const char* why;  // in the loader's box line
    } cases[] = {
        {"scene removed", [](SceneRequests& t) { std::filesystem::remove(t.path("room.ase")); },
         "Unable to find the file"},
        {"scene cut short",
         [](SceneRequests& t) { t.write("room.ase", "*GEOMOBJECT {\n\t*NODE_NAME \"Cut\"\n\t*MESH {\n"); }, "room.ase"},
        // Files that read as a scene of nothing: the picture would go black.
        {"scene emptied", [](SceneRequests& t) { t.write("room.ase", ""); }, "yields no geometry"},
        {"scene of NUL bytes", [](SceneRequests& t) { t.write("room.ase", std::string(1 << 20, '\0')); },
         "yields no geometry"},
        {"scene of one word", [](SceneRequests& t) { t.write("room.ase", "hello\n"); }, "yields no geometry"},
        {"scene of objects without faces",
         [](SceneRequests& t) { t.write("room.ase", "*GEOMOBJECT {\n\t*NODE_NAME \"Bare\"\n}\n"); },
         "yields no geometry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("room.ase", roomText("First", "maps/tiles.bmp"));
        writeTexture("maps/tiles.bmp", 200);
        c.breakIt(*this);
        pushKey(SDLK_F5);
        std::string messages;
        const LoopStep step = iterate(&messages);
        expectFirstRoomKept(step, messages, {c.why, "was not reloaded", "the previous scene stays"});
    }
}

// A texture of a named scene gone: the reload still opens the scene, names
// the texture in its warning, and draws that surface without it.
TEST_F(SceneRequests, ReloadWithoutATextureOpensAndNamesIt) {
    write("room.ase", roomText("Second", "maps/tiles.bmp"));
    std::filesystem::remove(path("maps/tiles.bmp"));
    pushKey(SDLK_F5);
    std::string messages;
    const LoopStep step = iterate(&messages);
    EXPECT_FALSE(step.ended);
    EXPECT_EQ(objectName(), "Second");
    EXPECT_EQ(sceneFailed, 0);
    EXPECT_NE(messages.find("Textures not read: 1 texture"), std::string::npos) << messages;
    EXPECT_NE(messages.find("tiles.bmp: no such file"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("was not reloaded"), std::string::npos) << messages;
    EXPECT_TRUE(iterate().framed);
}

// A dropped scene replaces the room as F4 rebuilds it, in the same window:
// language and hot keys stay, the camera is at the start; F4 afterwards
// keeps the dropped scene.
TEST_F(SceneRequests, DroppedSceneRebuildsInTheSameWindow) {
    // Lies in the same folder as the first room, so its relative texture path finds the same
    // bitmap.
    write("other.ase", roomText("Dropped", "maps/tiles.bmp"));
    iterate();
    const platform::Window* window = mainWindow;
    // Copied before the camera is moved, to compare with the rebuilt camera later.
    const Vec3 start = scene->camera->position;
    scene->camera->position = Vec3(4.0f, 5.0f, 6.0f);
    // The blur and the camera position must be lost in the rebuild, while the hot key and the
    // language set next must survive it.
    scene->motionBlur = 0.5f;
    scene->menuEnglish->items[2].hotKey = 'Z';
    isEnglish = 0;
    pushDrop(path("other.ase"));
    const LoopStep step = iterate();
    EXPECT_FALSE(step.ended);
    EXPECT_EQ(mainWindow, window);
    EXPECT_EQ(objectName(), "Dropped");
    EXPECT_EQ(isEnglish, 0);
    EXPECT_EQ(scene->menuEnglish->items[2].hotKey, 'Z');
    EXPECT_EQ(scene->camera->position.x, start.x);
    EXPECT_EQ(scene->camera->position.y, start.y);
    EXPECT_EQ(scene->camera->position.z, start.z);
    EXPECT_FLOAT_EQ(scene->motionBlur, 0.18f) << "settings start afresh, as after F4";

    // The rebuild must use the dropped file; going back to the file chosen in SetUp would show
    // First.
    pushKey(SDLK_F4);
    iterate();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(objectName(), "Dropped");
}

// A drop is read by its content, whatever its name, and with the command
// line's reading options (--up z), which F5 and F4 keep as well.
TEST_F(SceneRequests, DropByContentKeepsTheReadingOptions) {
    delete scene;
    scene = nullptr;
    destroyWindow();
    ASSERT_TRUE(createWindow(kWindowTitle, configWidth, configHeight, configColorBits, 0,
                             programScenePaths("data", path("room.ase"), true)));
    write("export.txt", roomText("Dropped", "maps/tiles.bmp"));
    pushDrop(path("export.txt"));
    iterate();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(objectName(), "Dropped");
    EXPECT_EQ(scene->files().readOptions.objUp, scenefile::UpAxis::Z);
    for (SDL_Keycode key : {SDLK_F5, SDLK_F4}) {
        pushKey(key);
        iterate();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(objectName(), "Dropped");
        EXPECT_EQ(scene->files().readOptions.objUp, scenefile::UpAxis::Z);
    }
}

TEST_F(SceneRequests, DropsThatOpenNothing) {
    write("broken.ase", "*GEOMOBJECT {\n\t*MESH {\n");
    write("notes.txt", "not a scene");
    write("empty.ase", "");
    const struct {
        const char* name;
        std::string file;
        const char* said;
    } cases[] = {
        {"not a scene file", path("notes.txt"), "is not a scene file (the formats read are "},
        {"a scene that does not load", path("broken.ase"), "could not be opened; back to"},
        {"a scene that is not there", path("gone.ase"), "Unable to find the file"},
        {"a scene of nothing", path("empty.ase"), "yields no geometry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pushDrop(c.file);
        std::string messages;
        const LoopStep step = iterate(&messages);
        expectFirstRoomKept(step, messages, {c.said});
    }
}

// --watch: a burst of saves is one reload, once the saving has stopped.
TEST_F(SceneRequests, WatchReloadsOnceAfterABurstOfSaves) {
    // Declared before the ScopedClock that points to it, so it is destroyed after it. The test
    // moves time by hand and never waits.
    FakeClock clock;
    ScopedClock scopedClock(&clock);
    watchSceneFiles(true);
    iterate();
    // The revision stands for the loaded model: unchanged means no reload, a new value means one
    // took place.
    const uint64_t revision = scene->model.revision;
    // Saves fall at 0, 0.1 and 0.2 s and the passes at 0.1, 0.2 and 0.3 s, so each pass finds a
    // save newer than the last one. The red value changes too, so each save has different content.
    for (int save = 0; save < 3; ++save) {
        writeTexture("maps/tiles.bmp", static_cast<unsigned char>(50 + save));
        clock.advance(0.1);
        iterate();
        EXPECT_EQ(scene->model.revision, revision) << "no reload while the saves go on";
    }
    // Half a second passes without a save, which is long enough for the burst to count as over.
    clock.advance(0.5);
    iterate();
    const uint64_t reloaded = scene->model.revision;
    EXPECT_NE(reloaded, revision);
    // A further second without a save must not bring a second reload.
    clock.advance(1.0);
    iterate();
    EXPECT_EQ(scene->model.revision, reloaded) << "one burst, one reload";

    // A new file in the scene's folder is not one the scene uses, so it must not cause a reload.
    write("elsewhere.txt", "x");  // beside the watched files
    clock.advance(1.0);
    iterate();
    EXPECT_EQ(scene->model.revision, reloaded);
}

// --watch over a scene whose texture is not written yet: the reload opens
// it without the texture (a named scene draws that surface in its colour),
// the texture's file is watched, so writing it reloads the scene once, and
// the surface then has its texture.
TEST_F(SceneRequests, WatchReloadsOnceTheMissingTextureIsWritten) {
    FakeClock clock;
    ScopedClock scopedClock(&clock);
    watchSceneFiles(true);
    iterate();
    write("room.ase", roomText("Second", "maps/new.bmp"));
    iterate();
    clock.advance(0.5);
    std::string messages;
    iterate(&messages);
    EXPECT_EQ(objectName(), "Second");
    EXPECT_NE(messages.find("new.bmp"), std::string::npos) << messages;
    ASSERT_EQ(scene->model.textureNames.size(), 1u);
    ASSERT_NE(scene->model.textures, nullptr);
    EXPECT_EQ(scene->model.textures[0].textureName, 0u) << "drawn without its texture";
    const uint64_t opened = scene->model.revision;
    clock.advance(1.0);
    iterate();
    EXPECT_EQ(scene->model.revision, opened) << "no retries while nothing changes";

    writeTexture("maps/new.bmp", 90);
    iterate();
    clock.advance(0.5);
    iterate();
    EXPECT_NE(scene->model.revision, opened) << "the written texture reloads the scene";
    ASSERT_NE(scene->model.textures, nullptr);
    EXPECT_NE(scene->model.textures[0].textureName, 0u) << "the scene with its texture now shows";
    const uint64_t reloaded = scene->model.revision;
    EXPECT_TRUE(iterate().framed);
    clock.advance(1.0);
    iterate();
    EXPECT_EQ(scene->model.revision, reloaded) << "one reload";
}

// `lumivar SCENE.ase` from start to end: the scene given walks, one that
// cannot be read shows the loader's box, then the Scene's, and the program
// ends with status 1, so that a script learns the scene did not open.
TEST(SceneOnTheCommandLine, WalksOrEndsAsAFailedStart) {
    const std::string dir = testing::TempDir() + "lumivar-argument-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    FILE* f = std::fopen((dir + "/hall.ase").c_str(), "wb");
    std::fputs(roomText("Hall", "hall.bmp").c_str(), f);
    std::fclose(f);
    std::vector<unsigned char> pixels(static_cast<size_t>(screenshotStride(4)) * 4, 90);
    writeScreenshotFile((dir + "/hall.bmp").c_str(), pixels.data(), 4, 4);
    const struct {
        std::string scene;
        int status;
        std::vector<std::string> said;
    } cases[] = {
        {dir + "/hall.ase", 0, {}},
        {dir + "/missing.ase",
         1,
         {"Error: Unable to find the file: " + dir + "/missing.ase!\n", "ERROR: Chyba pri vytvarani sceny.\n",
          "lumivar: " + dir + "/missing.ase could not be opened\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        resetShellState(160, 120);
        ASSERT_TRUE(platform::startVideo());
        SDL_Event escape{};
        escape.type = SDL_KEYDOWN;
        escape.key.state = SDL_PRESSED;
        escape.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&escape);
        StartOptions options;
        options.scene = c.scene;
        testing::internal::CaptureStderr();
        const int status = appMain(options);
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(scene, nullptr);
        for (const std::string& text : c.said) EXPECT_NE(messages.find(text), std::string::npos) << messages;
        if (c.said.empty()) {
            EXPECT_EQ(messages.find("Error"), std::string::npos) << messages;
        }
        keys[vk::Escape] = 0;
        platform::Message message;
        while (platform::peekMessage(message)) {
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
