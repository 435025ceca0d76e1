// lumivar-bake's light reading as a function: each kind of light object,
// the room generator's light objects read back, the defaults and a scene
// without lights.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "room_export.h"
#include "bake_fixture.h"
#include "bake_job.h"
#include "charts.h"
#include "room.h"
#include "textures.h"
#include "model/model.h"
#include "scenefile/scene_file.h"
#include "support/temp_dir.h"

namespace {

using bakefixture::LightText;

// Compares componentwise with an absolute tolerance of 1e-4. The checks are EXPECTs, so one call
// reports each axis that is off and the test goes on; `what` tells the calls apart in the output.
void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// The scene's lights as the bake sees them.
struct Lights {
    bool ok = false;
    // Filled by addLights alone: when the scene file can't be read, ok is false and this stays
    // empty.
    std::string error;
    // What the bake tells the user about its lights; the tests below count these lines exactly, so
    // an additional note fails them.
    std::vector<std::string> notes;
    lightbake::BakeScene scene;
};

// Runs the steps of a bake up to its lights, without baking: the box room with the given light
// text goes to in.ase, is read back, charted and lit. An empty text gives the room without light
// objects. The file name is fixed, so two calls with one TempDir share it.
Lights readLights(const TempDir& dir, const std::string& lights, bake::Options options = {}) {
    dir.write("in.ase", bakefixture::boxRoom(lights));
    Lights out;
    scenefile::SceneInfo info;
    Model model;
    const std::string path = dir.path() + "/in.ase";
    if (!scenefile::readScene(path.c_str(), scenefile::ReadOptions{}, model, info)) return out;
    // The geometry goes into the scene first, then addLights works on that same scene and puts the
    // lamps and suns beside it.
    bake::chartScene(model, options, out.scene);
    out.ok = bake::addLights(info, model, options, bake::objectAlbedo(model), out.scene, out.notes, out.error);
    return out;
}

// Five light objects go in; three lamps and one sun come out. The lamps keep the file's order with
// the sun and the switched-off light left out, which is what the indices 0 to 2 below rely on.
TEST(BakeLights, EachKindOfLightObjectBecomesItsLightInTheProgramsWorld) {
    TempDir dir;
    // File (x, y, z) is world (x, z, -y) / 10. The free spot and the
    // directional light shine along their negative z axis, here turned to
    // file -y (world +z) by their rows.
    const std::string towardsMinusY =
        "\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n\t\t*TM_ROW1 0.0000\t0.0000\t-1.0000\n\t\t*TM_ROW2 "
        "0.0000\t1.0000\t0.0000\n";
    LightText omni = bakefixture::lightAt("Omni01", "Omni", {10, 20, 25});
    LightText target = bakefixture::lightAt("Spot01", "Target", {0, 0, 25});
    target.target = true;
    target.targetPos[2] = 0;  // straight down
    LightText freeSpot = bakefixture::lightAt("Spot02", "Free", {0, 0, 20}, towardsMinusY);
    freeSpot.shadows = "Off";
    LightText sun = bakefixture::lightAt("Sun01", "Directional", {0, 0, 100}, towardsMinusY);
    LightText off = bakefixture::lightAt("Omni02", "Omni", {0, 0, 10});
    off.on = 0;
    const Lights l =
        readLights(dir, bakefixture::light(omni) + bakefixture::light(target) + bakefixture::light(freeSpot) +
                            bakefixture::light(sun) + bakefixture::light(off));
    ASSERT_TRUE(l.ok) << l.error;
    // Fatal, as the counts guard the indexing below.
    ASSERT_EQ(l.scene.lamps.size(), 3u);
    ASSERT_EQ(l.scene.suns.size(), 1u);
    const lightbake::SphereLight& o = l.scene.lamps[0];
    // File (10, 20, 25) divided by 10 is (1, 2, 2.5); the height moves to y and the file's y,
    // negated, to z, giving (1, 2.5, -2).
    expectNear(o.centre, {1.0f, 2.5f, -2.0f}, "omni position");
    expectNear(o.intensity, {2.0f, 1.0f, 0.5f}, "colour x intensity");
    EXPECT_FALSE(o.spot);
    EXPECT_TRUE(o.castsShadows);
    const lightbake::SphereLight& t = l.scene.lamps[1];
    EXPECT_TRUE(t.spot);
    // The lamp hangs at file height 25 over a target at height 0, so it aims along file -z, which
    // is world -y.
    expectNear(t.spotDirection, {0, -1, 0}, "target spot towards its target");
    // The lamp holds cosines of half angles: a whole cone of 30 degrees is compared as cos 15, and
    // one of 50 degrees as cos 25.
    EXPECT_NEAR(t.cosHotspot, std::cos(15.0f * 3.14159265f / 180.0f), 1e-4f) << "hotspot is the whole cone angle";
    EXPECT_NEAR(t.cosFalloff, std::cos(25.0f * 3.14159265f / 180.0f), 1e-4f);
    const lightbake::SphereLight& f = l.scene.lamps[2];
    // The last row is the light's z axis, file (0, 1, 0). Its negative, (0, -1, 0), becomes world
    // (0, 0, 1), since world z is minus file y.
    expectNear(f.spotDirection, {0, 0, 1}, "free spot along its negative z");
    EXPECT_FALSE(f.castsShadows);
    // The rows are those of the free spot, but a sun stores the way back to the light, hence the
    // opposite sign. Its position at height 100 has no part in the expected value.
    expectNear(l.scene.suns[0].toSun, {0, 0, -1}, "towards the sun: against its shine");
    expectNear(l.scene.suns[0].irradiance, {2.0f, 1.0f, 0.5f}, "sun irradiance");
    ASSERT_EQ(l.notes.size(), 1u);
    EXPECT_NE(l.notes[0].find("Omni02"), std::string::npos) << "the switched-off light is named";
}

// The room generator writes its lamps and sun as light objects so that the
// room can be baked again from its scene file: each must read back as the
// light it was, a spot as a spot with its aim and cone.
TEST(BakeLights, TheRoomsLightObjectsReadBackAsTheRoomsLights) {
    TempDir dir;
    roomgen::Room room = roomgen::buildRoom();  // packing places its charts
    const std::string path = dir.path() + "/room.ase";
    ASSERT_TRUE(roomgen::writeAse(path, room, lightbake::packCharts(room).atlases, roomgen::describeTextures(),
                                  roomgen::lightmapFiles(room), true));
    scenefile::SceneInfo info;
    Model model;
    std::string error;
    ASSERT_EQ(scenefile::readScene(path.c_str(), scenefile::ReadOptions{}, model, info), 1) << model.lastError;
    const bake::Options options;
    lightbake::BakeScene scene;
    std::vector<std::string> notes;
    bake::chartScene(model, options, scene);
    ASSERT_TRUE(bake::addLights(info, model, options, bake::objectAlbedo(model), scene, notes, error)) << error;
    // Equal counts let one index serve both lists; the lights must also come back in the room's
    // order, since nothing here searches for a match.
    ASSERT_EQ(scene.lamps.size(), room.lamps.size());
    ASSERT_EQ(scene.suns.size(), room.suns.size());
    int spots = 0;
    for (size_t i = 0; i < room.lamps.size(); ++i) {
        SCOPED_TRACE("lamp " + std::to_string(i));
        const lightbake::SphereLight &want = room.lamps[i], &got = scene.lamps[i];
        expectNear(got.centre, want.centre, "position");
        expectNear(got.intensity, want.intensity, "colour x intensity");
        // Fatal, because the aim and cone are compared only when both sides agree that the lamp is
        // a spot.
        ASSERT_EQ(got.spot, want.spot);
        if (!want.spot) continue;
        ++spots;
        expectNear(got.spotDirection, want.spotDirection, "aim");
        EXPECT_NEAR(got.cosHotspot, want.cosHotspot, 1e-4f);
        EXPECT_NEAR(got.cosFalloff, want.cosFalloff, 1e-4f);
    }
    // Without a spot in the room the aim and cone checks above would be skipped for every lamp and
    // the test would still pass.
    EXPECT_GT(spots, 0) << "the pendant is a spot";
    for (size_t i = 0; i < room.suns.size(); ++i) {
        expectNear(scene.suns[i].toSun, room.suns[i].toSun, "towards the sun");
        expectNear(scene.suns[i].irradiance, room.suns[i].irradiance, "sun irradiance");
    }
}

TEST(BakeLights, DefaultsAndTheSceneWithoutLights) {
    TempDir dir;
    {
        const Lights l = readLights(dir, "");
        ASSERT_TRUE(l.ok) << l.error;
        // The lamp and the note are both read by index below, so a missing one has to end the test
        // here.
        ASSERT_EQ(l.scene.lamps.size(), 1u) << "one default light";
        ASSERT_EQ(l.notes.size(), 1u) << "and one line that says so";
        EXPECT_NE(l.notes[0].find("no lights"), std::string::npos);
        const Vec3 c = l.scene.lamps[0].centre;
        // Only a region is asked for, so the default light may move within it: less than 2 from
        // the middle in x and z, and between 1.5 and 3 high.
        EXPECT_TRUE(std::fabs(c.x) < 2 && c.y > 1.5f && c.y < 3 && std::fabs(c.z) < 2) << "inside the room, high up";
    }
    {
        bake::Options options;
        options.skyGiven = true;
        options.sky = {0.1f, 0.2f, 0.3f};
        // The light text is empty as in the first block, so it is the sky options that keep the
        // default lamp away.
        const Lights l = readLights(dir, "", options);
        ASSERT_TRUE(l.ok);
        EXPECT_TRUE(l.scene.lamps.empty()) << "a sky is light enough: no default";
        expectNear(l.scene.sky, {0.1f, 0.2f, 0.3f}, "sky");
    }
}

}  // namespace
