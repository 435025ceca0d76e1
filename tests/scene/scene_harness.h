// A Scene on the offscreen driver, in a small room written by the test:
// a real platform window and context, a fake clock that advances a fixed
// frame time, a fake desktop, scripted keys. The room is given as quads in
// world metres (y up); the harness writes them as a scene file in the
// file's own convention (z up, tenths of a metre) beside a black font and
// two one-colour textures (base and lightmap).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "math/vec3.h"
#include "scene/scene.h"
#include "support/temp_dir.h"

namespace platform {
struct Window;
struct Context;
}  // namespace platform

struct Quad {
    Vec3 corners[4];  // counter-clockwise seen from the front
};

// Builders for the usual pieces (world metres).
Quad floorQuad(float x0, float z0, float x1, float z1, float y);        // facing up
Quad wallFacingPlusZ(float x0, float x1, float y0, float y1, float z);  // facing the start point from -z

struct Rgb {
    int r, g, b;
};

struct RoomSpec {
    std::vector<Quad> quads;
    Rgb base{200, 100, 50};
    Rgb light{128, 255, 64};
};

// The room most cases walk in: a floor of 40 x 40 m at height 0 around the
// start point.
RoomSpec floorRoom();

// The scene file text of a room: one object, one material with the base
// texture as sub-material 0 and the lightmap as sub-material 1.
std::string aseText(const std::vector<Quad>& quads, const char* baseFile, const char* lightFile);

class SceneHarness : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    virtual int windowWidth_() const { return 64; }
    virtual int windowHeight_() const { return 48; }

    // Writes the room's files and constructs the Scene; false when the
    // context or the Scene could not be made.
    bool start(const RoomSpec& room);
    bool startShippedRoom();  // the program's own data files
    // Destroys and rebuilds the Scene on the same files, as a display-mode
    // switch does.
    bool rebuild();

    // Advances the fake clock by dt, runs one frame and swaps.
    void frame(int count = 1);
    void hideMenu();  // F1 once: menu hidden, mouse look on

    // One pixel of the window's current picture, as RGB.
    Rgb windowPixel(int x, int y);

    Vec3& position();

    float dt = 0.01f;
    FakeClock clock;
    FakeDesktop desktop;
    TempDir dir;
    std::unique_ptr<Scene> scene_;
    ScenePaths paths;
    std::string fontPath, modelPath, screenshotPrefix;
    platform::Window* window = nullptr;
    platform::Context* context = nullptr;

private:
    std::unique_ptr<ScopedClock> scopedClock_;
    std::unique_ptr<ScopedDesktop> scopedDesktop_;
};
