// lumivar-bake on scenes of every format the program reads: a room Blender
// wrote as glTF comes out as glTF with its lightmaps (TEXCOORD_1 and
// MOZ_lightmap), the same room as OBJ as the ASCII export, each format as
// the other when --format asks; the scene layer and the inspector load
// every result again, its objects with their lightmaps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bake_fixture.h"
#include "bake_run.h"
#include "model/model.h"
#include "scenefile/scene_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Files Blender 3.4's exporters wrote (tests/scenefile/fixtures/README.md).
const std::string kFixtures = "tests/scenefile/fixtures/";

// The text between the brackets after "extensionsUsed".
std::string extensionsUsed(const std::string& json) {
    const size_t at = json.find("\"extensionsUsed\"");
    if (at == std::string::npos) return "";
    const size_t open = json.find('[', at), close = json.find(']', at);
    return open == std::string::npos || close == std::string::npos ? "" : json.substr(open, close - open + 1);
}

TEST(BakeFormats, EachRoomIsWrittenWithItsLightmapsAndLoadsAgain) {
    const struct Case {
        const char* what;
        std::string input;    // a fixture, or "" for the box room in the ASCII export
        const char* args;     // after IN and OUT
        const char* written;  // the scene file in OUT
        bool embeddedBase;    // the input holds its base texture itself: it stays in the .bin
    } cases[] = {
        {"OBJ with the default light", kFixtures + "blender_room/room.obj", "", "room.ase", false},
        {"OBJ as glTF", kFixtures + "blender_room/room.obj", "--format gltf", "room.gltf", false},
        {"glTF as the ASCII export", kFixtures + "blender_room.glb", "--format ase --sun 1,2,1,2,2,2",
         "blender_room.ase", false},
        {"glTF with its own lights and a sun", kFixtures + "blender_room.gltf", "--sun 1,2,1,2,2,2",
         "blender_room.gltf", false},
        {"glTF binary under a sky", kFixtures + "blender_room.glb", "--sky 0.5,0.5,0.6", "blender_room.gltf", true},
        {"the ASCII export as glTF", "", "--format gltf", "in.gltf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string omni = bakefixture::light(bakefixture::lightAt("Omni01", "Omni", {0, 0, 25}));
        const std::string in =
            c.input.empty() ? dir.write("in.ase", bakefixture::boxRoom(omni)) : fs::absolute(c.input).string();
        const bakerun::BakeRun r =
            bakerun::runBake(dir, in + " " + dir.file("out") + " --texel 0.25 --threads 2 " + c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string out = dir.file(std::string("out/") + c.written);
        const std::string text = bakerun::fileBytes(out);
        if (fs::path(out).extension() == ".gltf") {
            EXPECT_NE(extensionsUsed(text).find("\"MOZ_lightmap\""), std::string::npos) << text.substr(0, 400);
        }
        EXPECT_EQ(text.find(dir.path()), std::string::npos) << "every file is named relative to the scene";
        if (c.embeddedBase) {
            EXPECT_NE(text.find("\"bufferView\""), std::string::npos) << "the base image stays in the .bin";
        }

        Model model, input;
        scenefile::SceneInfo info, inputInfo;
        ASSERT_EQ(scenefile::readScene(out.c_str(), scenefile::ReadOptions{}, model, info), 1) << model.lastError;
        ASSERT_EQ(scenefile::readScene(in.c_str(), scenefile::ReadOptions{}, input, inputInfo), 1);
        ASSERT_EQ(info.lights.size(), inputInfo.lights.size()) << "the scene's lights are kept";
        for (size_t i = 0; i < info.lights.size(); ++i) {
            const scenefile::SceneLight &a = inputInfo.lights[i], &b = info.lights[i];
            SCOPED_TRACE("light " + a.name);
            EXPECT_EQ(b.kind, a.kind);
            EXPECT_NEAR(b.position.x, a.position.x, 1e-3f);
            EXPECT_NEAR(b.position.y, a.position.y, 1e-3f);
            EXPECT_NEAR(b.position.z, a.position.z, 1e-3f);
            if (a.kind == scenefile::SceneLight::Kind::Point) continue;
            EXPECT_NEAR(b.direction.x, a.direction.x, 1e-3f);
            EXPECT_NEAR(b.direction.y, a.direction.y, 1e-3f);
            EXPECT_NEAR(b.direction.z, a.direction.z, 1e-3f);
        }
        ASSERT_FALSE(model.objects.empty());
        for (const GeomObject& o : model.objects) {
            SCOPED_TRACE(o.name);
            EXPECT_TRUE(o.mesh.tverts1 && o.mesh.tfaces1 && o.mesh.tvertCount1 > 0) << "lightmap coordinates";
            ASSERT_TRUE(o.materialRef >= 0 && o.materialRef < static_cast<int>(model.materials.size()));
            const Material& m = model.materials[o.materialRef];
            ASSERT_GE(m.subMaterialCount, 2);
            const int32_t lightmap = m.subMaterials[1].textureIndex;
            ASSERT_GE(lightmap, 0) << "the material names a lightmap";
            EXPECT_FALSE(m.noLightmap);
            EXPECT_TRUE(fs::is_regular_file(model.textureNames[lightmap])) << model.textureNames[lightmap];
            EXPECT_EQ(fs::path(model.textureNames[lightmap]).parent_path(), fs::path(dir.file("out")));
            const int32_t base = m.subMaterials[0].textureIndex;
            // An untextured base gets a picture of its colour: the program's
            // two-texture path draws base x lightmap, and without a base it
            // showed the colour alone, unlit.
            EXPECT_GE(base, 0) << "object \"" << o.name << "\" has a base texture to draw its light over";
            EXPECT_TRUE(o.mesh.tverts0 && o.mesh.tfaces0) << "base coordinates";
            const bool fromFile =
                base >= 0 && (static_cast<size_t>(base) >= model.textureData.size() || model.textureData[base].empty());
            if (fromFile) {
                EXPECT_EQ(fs::path(model.textureNames[base]).parent_path(), fs::path(dir.file("out")))
                    << "the base texture is copied beside the scene";
            }
        }
#ifdef LUMIVAR_INSPECT
        const std::string inspect = std::string(LUMIVAR_INSPECT) + " " + out + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(inspect.c_str()), 0) << "the inspector loads the result";
#endif
    }
}

}  // namespace
