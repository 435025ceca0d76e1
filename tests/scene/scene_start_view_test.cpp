// Where a Scene starts: the shipped rules for the program's own room, the
// start view for a scene opened by name (its camera, else the framing view,
// gravitation off over nothing), the framing key, and the textures a named
// scene cannot read.
#include <cstdio>

#include "base/globals.h"
#include "math/vector.h"
#include "camera/camera.h"
#include "platform/virtual_keys.h"
#include "scene/start_view.h"
#include "scene_harness.h"

namespace {

class SceneStartView : public SceneHarness {
protected:
    bool startNamed(const RoomSpec& room) {
        paths.namedScene = 1;
        return start(room);
    }
    // Enough frames for the motion blur to settle on the picture.
    void settle() { frame(60); }
    bool middleIsLit() {
        const Rgb p = windowPixel(windowWidth_() / 2, windowHeight_() / 2);
        return p.r + p.g + p.b > 30;
    }
    void expectAtFramingView() {
        const scenefile::SceneBounds& b = scene_->sceneInfo.bounds;
        const StartView v = framingView(b.lo, b.hi, kFieldOfViewDegrees, 800.0f / 600.0f);
        EXPECT_EQ(scene_->camera->position, v.position);
        // The frame's camera update renormalises the view frame.
        EXPECT_NEAR(length(scene_->camera->forward - v.forward), 0.0f, 1e-6f);
    }
};

// A wall of 2 x 2 m, 250 m away from the origin, and nothing else.
RoomSpec farWall() {
    RoomSpec room;
    room.quads = {wallFacingPlusZ(249, 251, 0, 2, -250)};
    return room;
}

TEST_F(SceneStartView, TheProgramsOwnRoomKeepsItsStart) {
    ASSERT_TRUE(start(farWall()));
    EXPECT_EQ(position(), Vec3(0, 0.5f, 0));
    EXPECT_EQ(scene_->gravitation, 1);
    EXPECT_EQ(scene_->farPlane, 100.0f);
    EXPECT_EQ(scene_->camera->speedScale, 1.0f);
}

TEST_F(SceneStartView, AFarSceneWithoutFloorIsSeenAtOnceAndFloats) {
    ASSERT_TRUE(startNamed(farWall()));
    expectAtFramingView();
    EXPECT_EQ(scene_->gravitation, 0) << "nothing lies under the framing view";
    settle();
    EXPECT_TRUE(middleIsLit());
    // The viewer floats where it started, menu shown or hidden.
    const Vec3 before = position();
    hideMenu();
    frame(30);
    EXPECT_EQ(position(), before);
}

TEST_F(SceneStartView, TheFramingKeyBringsTheSceneBackFromAnywhere) {
    ASSERT_TRUE(startNamed(farWall()));
    hideMenu();
    keys[vk::Right] = 1;  // turn away
    keys[vk::letter('W')] = 1;
    frame(100);
    keys[vk::Right] = keys[vk::letter('W')] = 0;
    frame(60);
    EXPECT_FALSE(middleIsLit()) << "walked and turned away from the wall";
    keys[vk::F2] = 1;
    frame();
    EXPECT_EQ(keys[vk::F2], 0) << "one press, once";
    expectAtFramingView();
    settle();
    EXPECT_TRUE(middleIsLit());
    // With the menu shown too.
    keys[vk::F1] = 1;
    frame();
    position() = Vec3(0, 0, 0);
    keys[vk::F2] = 1;
    frame();
    expectAtFramingView();
}

TEST_F(SceneStartView, ALargeSceneGetsItsFarPlaneAndSpeed) {
    RoomSpec ground;
    ground.quads = {floorQuad(-250, -250, 250, 250, 0)};
    ASSERT_TRUE(startNamed(ground));
    EXPECT_GT(scene_->farPlane, 1000.0f);
    EXPECT_FLOAT_EQ(scene_->camera->speedScale, 500.0f / kLargestRoom);
    EXPECT_EQ(scene_->gravitation, 0);
    settle();
    EXPECT_TRUE(middleIsLit()) << "the whole ground within the far plane";
}

TEST_F(SceneStartView, TheScenesFirstCameraIsTheStart) {
    ASSERT_TRUE(startNamed(floorRoom()));
    struct Case {
        const char* name;
        Vec3 position, forward;
        int wantGravitation;
    } cases[] = {
        {"over the floor", {1, 1.7f, 2}, {0, -0.5f, -1}, 1},
        {"over nothing", {100, 5, 100}, {-1, 0, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenefile::SceneCamera camera;
        camera.position = c.position;
        camera.forward = c.forward;
        scenefile::SceneCamera second;
        scene_->sceneInfo.cameras = {camera, second};
        scene_->gravitation = 1;
        scene_->startAtSceneView();
        EXPECT_EQ(position(), c.position);
        EXPECT_EQ(scene_->camera->previousPosition, c.position);
        const Vec3 want = normalized(c.forward);
        EXPECT_NEAR(scene_->camera->forward.x, want.x, 1e-6f);
        EXPECT_NEAR(scene_->camera->forward.y, want.y, 1e-6f);
        EXPECT_NEAR(scene_->camera->forward.z, want.z, 1e-6f);
        EXPECT_NEAR(scene_->camera->right.y, 0.0f, 1e-6f);
        EXPECT_EQ(scene_->gravitation, c.wantGravitation);
    }
}

TEST_F(SceneStartView, TexturesANamedSceneCannotReadAreNamedAndTheSceneOpens) {
    ASSERT_TRUE(startNamed(floorRoom()));
    std::remove(dir.file("data/room/base.bmp").c_str());
    dir.write("data/room/light.dds", std::string("DDS |not an image the program reads"));
    dir.write("data/room/room.ase", aseText(floorRoom().quads, "base.bmp", "light.dds"));
    ASSERT_TRUE(rebuild());
    const std::vector<std::string>& unread = scene_->model.unreadableTextures;
    ASSERT_EQ(unread.size(), 2u);
    EXPECT_NE(unread[0].find("base.bmp: "), std::string::npos) << unread[0];
    EXPECT_NE(unread[1].find("light.dds: "), std::string::npos) << unread[1];
    EXPECT_EQ(unread[1].find("no such file"), std::string::npos) << "it is there: " << unread[1];
    EXPECT_EQ(unread[1].find("not found"), std::string::npos) << "it is there: " << unread[1];
    settle();
    EXPECT_TRUE(middleIsLit()) << "drawn in the material's colour";

    // The program's own room keeps its rule: the start fails.
    paths.namedScene = 0;
    EXPECT_FALSE(rebuild());
}

}  // namespace
