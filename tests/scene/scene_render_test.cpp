// Rendering through whole frames: the four channel paths, the motion-blur
// composite, and what a screenshot holds.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/globals.h"
#include "gl/extensions.h"
#include "platform/virtual_keys.h"
#include "scene/screenshot_file.h"
#include "scene_harness.h"

namespace {

// A wall 3 m ahead that fills the whole view, and a floor to stand on.
RoomSpec wallRoom() {
    RoomSpec room = floorRoom();
    room.quads.push_back(wallFacingPlusZ(-100, 100, -10, 20, -3));
    return room;
}

int channelProduct(int a, int b) { return (a * b + 127) / 255; }

void expectNear(Rgb got, Rgb want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

class SceneRender : public SceneHarness {
protected:
    // The centre of the window after one more frame, with the options given.
    Rgb draw(int base, int light, int multi) {
        scene_->baseTexture = base;
        scene_->lightmap = light;
        scene_->multitexturing = multi;
        frame();
        return windowPixel(windowWidth_() / 2, windowHeight_() / 2);
    }
    void startWall() {
        ASSERT_TRUE(start(wallRoom()));
        hideMenu();
        scene_->motionBlur = 1.0f;
    }
};

TEST_F(SceneRender, FourChannelPathsAgreeOnBaseTimesLightmap) {
    startWall();
    const RoomSpec room = wallRoom();
    const Rgb base = draw(1, 0, 0);
    const Rgb light = draw(0, 1, 0);
    expectNear(base, room.base, 2, "base texture only");
    expectNear(light, room.light, 2, "lightmap only");
    const Rgb product{channelProduct(base.r, light.r), channelProduct(base.g, light.g),
                      channelProduct(base.b, light.b)};
    if (ext::hasMultitexture) expectNear(draw(1, 1, 1), product, 2, "multitextured");
    expectNear(draw(1, 1, 0), product, 2, "two passes");
    expectNear(draw(0, 0, 0), Rgb{0, 0, 0}, 0, "neither: the black target");
}

TEST_F(SceneRender, MotionBlurBlendsTheNewFrameOverTheOld) {
    startWall();
    const Rgb base = draw(1, 0, 0);
    // At 0 the picture stands still whatever is drawn.
    scene_->motionBlur = 0.0f;
    for (int i = 0; i < 5; ++i) expectNear(draw(0, 1, 0), base, 0, "frozen");
    // At 1/2 each pixel is the mean of the old picture and the new frame.
    const RoomSpec room = wallRoom();
    scene_->motionBlur = 0.5f;
    const Rgb mixed = draw(0, 1, 0);
    expectNear(mixed, Rgb{(base.r + room.light.r) / 2, (base.g + room.light.g) / 2, (base.b + room.light.b) / 2}, 3,
               "half and half");
    // At 1 only the current frame shows.
    scene_->motionBlur = 1.0f;
    expectNear(draw(0, 1, 0), room.light, 2, "current frame only");
}

// With the default 0.18 an old picture fades out completely once the view
// stands still, instead of stopping a few steps short where one blend moves
// a pixel by less than half a step of an 8-bit surface (the menu closed
// with F1 would stay faintly burnt into a still picture).
TEST_F(SceneRender, MotionBlurFadesAnOldPictureOutCompletely) {
    startWall();
    const RoomSpec room = wallRoom();
    expectNear(draw(1, 0, 0), room.base, 2, "base texture only");
    scene_->motionBlur = 0.18f;
    Rgb now{};
    for (int i = 0; i < 80; ++i) now = draw(0, 1, 0);  // 0.82^80: far below a step
    expectNear(now, room.light, 1, "the lightmap alone, within rounding");
}

TEST_F(SceneRender, ScreenshotHoldsTheRoomButNotTheHelpPage) {
    startWall();
    const Rgb room = draw(1, 0, 0);
    keys[vk::letter('H')] = 1;  // help, held with the menu hidden
    keys[vk::F12] = 1;
    const Rgb shown = draw(1, 0, 0);
    const Rgb bottom = windowPixel(windowWidth_() / 2, 1);
    keys[vk::letter('H')] = 0;
    EXPECT_EQ(keys[vk::F12], 0) << "one press, one file";
    EXPECT_LT(shown.r, room.r - 50) << "the help page darkens the window";
    EXPECT_LT(bottom.r, room.r - 50) << "down to the bottom";

    const std::vector<uint8_t> file = dir.read("shots/screen000.bmp");
    const int w = windowWidth_(), h = windowHeight_(), stride = screenshotStride(w);
    ASSERT_EQ(file.size(), size_t(kBmpHeaderBytes + stride * h));
    const uint8_t* centre = &file[kBmpHeaderBytes + (h / 2) * stride + 3 * (w / 2)];
    expectNear(Rgb{centre[2], centre[1], centre[0]}, room, 1, "screenshot centre");
}

// The menu and the help page are seen over the picture but are no part of
// the picture that later frames blend over: at the default motion blur one
// drawn into it is burnt in after a while of standing still, shows in a
// screenshot and fades out over many frames once hidden. Here the room
// stands still, so the screenshots with and without them are the same.
TEST_F(SceneRender, MenuAndHelpPageShowButNeitherTrailNorAreInScreenshots) {
    int shots = 0;
    auto screenshot = [&] {
        keys[vk::F12] = 1;
        frame();
        char name[32];
        std::snprintf(name, sizeof name, "shots/screen%03d.bmp", shots++);
        return dir.read(name);
    };
    for (const bool menu : {true, false}) {
        SCOPED_TRACE(menu ? "menu" : "help page");
        ASSERT_TRUE(start(wallRoom()));
        ASSERT_NEAR(scene_->motionBlur, 0.18f, 1e-6f);
        if (!menu) {
            hideMenu();
            keys[vk::letter('H')] = 1;  // held
        }
        const int x = windowWidth_() / 2, y = windowHeight_() / 2;
        frame(60);  // 0.82^60: an overlay in the picture would be there in full
        const Rgb seen = windowPixel(x, y);
        const std::vector<uint8_t> shown = screenshot();

        if (menu)
            keys[vk::F1] = 1;
        else
            keys[vk::letter('H')] = 0;
        const std::vector<uint8_t> hidden = screenshot();
        const Rgb justAfter = windowPixel(x, y);
        frame(60);
        const Rgb room = windowPixel(x, y);

        EXPECT_GT(room.r + room.g + room.b, seen.r + seen.g + seen.b + 30) << "the overlay darkens what is seen";
        expectNear(justAfter, room, 1, "no trail on the first frame without the overlay");
        ASSERT_EQ(shown.size(), hidden.size());
        ASSERT_FALSE(shown.empty());
        const auto apart = std::mismatch(shown.begin(), shown.end(), hidden.begin(),
                                         [](uint8_t a, uint8_t b) { return std::abs(a - b) <= 1; });
        EXPECT_TRUE(apart.first == shown.end())
            << "the screenshots differ from byte " << (apart.first - shown.begin()) << " on";
        const uint8_t* centre = &shown[kBmpHeaderBytes + y * screenshotStride(windowWidth_()) + 3 * x];
        expectNear(Rgb{centre[2], centre[1], centre[0]}, room, 1, "the screenshot holds the room");
    }
}

TEST_F(SceneRender, ScreenshotsAreNumberedAndProbed) {
    startWall();
    for (int i = 0; i < 3; ++i) {
        keys[vk::F12] = 1;
        frame();
    }
    EXPECT_TRUE(dir.exists("shots/screen000.bmp"));
    EXPECT_TRUE(dir.exists("shots/screen002.bmp"));
    std::remove((dir.path() + "/shots/screen001.bmp").c_str());
    keys[vk::F12] = 1;
    frame();
    EXPECT_TRUE(dir.exists("shots/screen001.bmp"));
    EXPECT_FALSE(dir.exists("shots/screen003.bmp"));
}

TEST_F(SceneRender, ScreenshotIsTheSameWithAndWithoutBgrReading) {
    startWall();
    scene_->motionBlur = 1.0f;
    draw(1, 1, 0);
    const int offered = ext::hasBgra;
    for (int bgra : {1, 0}) {
        ext::hasBgra = bgra;
        keys[vk::F12] = 1;
        draw(1, 1, 0);
    }
    ext::hasBgra = offered;
    const std::vector<uint8_t> a = dir.read("shots/screen000.bmp");
    const std::vector<uint8_t> b = dir.read("shots/screen001.bmp");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

// Four pixels to a text row, and a font whose every glyph is a white
// square, so that each printed cell shows where it is.
class SceneTextRows : public SceneRender {
protected:
    int windowWidth_() const override { return 200; }
    int windowHeight_() const override { return 150; }
    bool startWithWhiteFont() {
        if (!start(wallRoom())) return false;
        const int side = 128, stride = screenshotStride(side);
        const std::vector<uint8_t> white(static_cast<size_t>(stride) * side, 255);
        writeScreenshotFile(fontPath.c_str(), white.data(), side, side);
        if (!rebuild()) return false;
        hideMenu();
        return true;
    }
};

// The print-out belongs to the picture (it fades with the motion blur, and
// screenshots hold it); the frame rate in the row above is only seen, even
// after a while of standing still at the default motion blur.
TEST_F(SceneTextRows, ScreenshotHoldsThePrintOutButNotTheFrameRate) {
    ASSERT_TRUE(startWithWhiteFont());
    scene_->printVariables = 1;
    const int x = 2, rateY = 148, printOutY = 144;  // column 0 of rows 0 and 1
    frame(60);
    keys[vk::F12] = 1;
    frame();
    const Rgb rateSeen = windowPixel(x, rateY);
    EXPECT_GT(rateSeen.r + rateSeen.g + rateSeen.b, 3 * 250) << "the frame rate is seen";

    const std::vector<uint8_t> file = dir.read("shots/screen000.bmp");
    const int stride = screenshotStride(windowWidth_());
    ASSERT_EQ(file.size(), size_t(kBmpHeaderBytes + stride * windowHeight_()));
    auto filePixel = [&](int px, int py) {
        const uint8_t* p = &file[kBmpHeaderBytes + py * stride + 3 * px];
        return Rgb{p[2], p[1], p[0]};
    };
    const Rgb room = filePixel(windowWidth_() / 2, windowHeight_() / 2);
    expectNear(filePixel(x, rateY), room, 1, "no frame rate in the screenshot");
    const Rgb printOut = filePixel(x, printOutY);
    EXPECT_GT(std::abs(printOut.r - room.r) + std::abs(printOut.g - room.g) + std::abs(printOut.b - room.b), 30)
        << "the print-out is in the screenshot";
}

// A window 802 pixels wide: rows of 2406 bytes padded to 2408.
class SceneWideWindow : public SceneRender {
protected:
    int windowWidth_() const override { return 802; }
    int windowHeight_() const override { return 20; }
};

TEST_F(SceneWideWindow, ScreenshotHeaderAndStride) {
    startWall();
    keys[vk::F12] = 1;
    draw(1, 0, 0);
    const std::vector<uint8_t> file = dir.read("shots/screen000.bmp");
    ASSERT_EQ(file.size(), size_t(54 + 2408 * 20));
    auto u32 = [&](int at) { return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24; };
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(u32(2), 54u + 2408u * 20u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(18), 802u);
    EXPECT_EQ(u32(22), 20u);
    EXPECT_EQ(u32(34), 2408u * 20u);
    EXPECT_EQ(file[28], 24);
    // The last pixel of the first row is the room's colour, not padding.
    const RoomSpec room = wallRoom();
    const uint8_t* last = &file[54 + 10 * 2408 + 3 * 801];
    EXPECT_NEAR(last[2], room.base.r, 2);
    EXPECT_NEAR(last[0], room.base.b, 2);
}

}  // namespace
