// The formats read through assimp, on files Blender's own exporters wrote
// (fixtures/README.md): metres and y up whatever the file's own convention,
// the material's texture, the light and the camera in the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/model.h"
#include "scenefile/scene_file.h"
#include "support/temp_dir.h"

namespace {

const std::string kFixtures = "tests/scenefile/fixtures/";

bool near(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

TEST(AssimpScene, BlenderExportsInTheProgramsWorld) {
    std::string why;
    if (!scenefile::assimpAvailable()) GTEST_SKIP() << "built without assimp";
    const struct {
        const char* file;
        Vec3 lo, hi;
        bool texture, lightAndCamera;
        scenefile::UpAxis up = scenefile::UpAxis::Y;
    } cases[] = {
        // The floor spans 4 m, the 2 m door stands on it: 2 m high when walking.
        {"door_room.dae", {-2, 0, -2}, {2, 2, 2}, true, true},
        {"door_room.fbx", {-2, 0, -2}, {2, 2, 2}, false, true},
        {"door.ply", {-0.5f, 0, -1.55f}, {0.5f, 2, -1.45f}, false, false},
        // PLY says nothing of its axes: --up z turns it as it turns OBJ files.
        {"door.ply", {-0.5f, -1.55f, -2}, {0.5f, -1.45f, 0}, false, false, scenefile::UpAxis::Z},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = kFixtures + c.file;
        EXPECT_EQ(scenefile::detectFormat(path.c_str(), why), scenefile::Format::Assimp);
        Model model;
        scenefile::SceneInfo info;
        scenefile::ReadOptions options;
        options.objUp = c.up;
        ASSERT_EQ(scenefile::readScene(path.c_str(), options, model, info), 1) << model.lastError;
        EXPECT_EQ(info.format, scenefile::Format::Assimp);
        EXPECT_FALSE(info.bounds.empty);
        const Vec3 &lo = info.bounds.lo, &hi = info.bounds.hi;
        EXPECT_TRUE(near(lo, c.lo)) << lo.x << " " << lo.y << " " << lo.z;
        EXPECT_TRUE(near(hi, c.hi)) << hi.x << " " << hi.y << " " << hi.z;
        ASSERT_FALSE(model.objects.empty());
        for (const GeomObject& o : model.objects) {
            EXPECT_LE(o.mesh.vertexCount, kMaxObjectVertices);
            EXPECT_NE(o.mesh.faceNormals, nullptr);
            EXPECT_NE(o.mesh.vertexNormals, nullptr);
            EXPECT_NE(o.mesh.tverts0, nullptr) << "Blender writes the UV map";
        }
        // Two sub-materials, the second without a lightmap.
        ASSERT_FALSE(model.materials.empty());
        for (const Material& m : model.materials) {
            ASSERT_EQ(m.subMaterialCount, 2);
            EXPECT_EQ(m.subMaterials[1].textureIndex, -1);
            EXPECT_EQ(m.noLightmap, 1);
        }
        if (c.texture) {
            ASSERT_EQ(model.textureNames.size(), 1u);
            EXPECT_EQ(std::string(model.textureNames[0]), kFixtures + "wood.bmp");
            EXPECT_EQ(model.materials[0].subMaterials[0].textureIndex, 0);
            EXPECT_NE(std::find(info.files.begin(), info.files.end(), kFixtures + "wood.bmp"), info.files.end());
        }
        if (c.lightAndCamera) {
            // Blender's (0.5, -0.5, 1.8), z up, is (0.5, 1.8, 0.5) here.
            ASSERT_EQ(info.lights.size(), 1u);
            EXPECT_EQ(info.lights[0].kind, scenefile::SceneLight::Kind::Point);
            EXPECT_TRUE(near(info.lights[0].position, {0.5f, 1.8f, 0.5f}));
            // The camera at Blender's (0, -1.8, 1.6) looks along its +y, at the door.
            ASSERT_EQ(info.cameras.size(), 1u);
            const scenefile::SceneCamera& cam = info.cameras[0];
            EXPECT_TRUE(near(cam.position, {0, 1.6f, 1.8f}));
            EXPECT_TRUE(near(cam.forward, {0, 0, -1}));
            EXPECT_TRUE(near(cam.up, {0, 1, 0}));
            // 50 mm on a 36 mm sensor at 16:9: 22.9 degrees high.
            EXPECT_NEAR(cam.yfov, 0.3997f, 2e-3f);
        }
    }
}

// A lightmap through assimp: a COLLADA file that assimp's own exporter wrote
// (fixtures/README.md) with the base texture on UV channel 0 and the
// lightmap on channel 1. The Model gets the second channel as its lightmap
// coordinates and the lightmap as sub-material 1's texture; asked to leave
// lightmaps out, it registers no lightmap texture.
TEST(AssimpScene, ALightmapOnTheSecondChannelReachesTheModel) {
    if (!scenefile::assimpAvailable()) GTEST_SKIP() << "built without assimp";
    const std::string path = kFixtures + "assimp_lightmap.dae";
    for (const int loadLightmaps : {1, 0}) {
        SCOPED_TRACE(loadLightmaps ? "with lightmaps" : "lightmaps left out");
        Model model;
        scenefile::SceneInfo info;
        scenefile::ReadOptions options;
        options.loadLightmaps = loadLightmaps;
        ASSERT_EQ(scenefile::readScene(path.c_str(), options, model, info), 1) << model.lastError;
        EXPECT_EQ(info.format, scenefile::Format::Assimp);
        ASSERT_EQ(model.objects.size(), 1u);
        const Mesh& m = model.objects[0].mesh;
        ASSERT_EQ(m.faceCount, 2);
        ASSERT_TRUE(m.tverts0 && m.tfaces0 && m.tverts1 && m.tfaces1);
        // Each corner's base coordinates tile the floor twice (0 or 2); its
        // lightmap coordinates are the image's middle (0.25 or 0.75).
        for (int32_t f = 0; f < m.faceCount; ++f)
            for (const auto& pick : {&Face::a, &Face::b, &Face::c}) {
                const TexVert base = m.tverts0[m.tfaces0[f].*pick], light = m.tverts1[m.tfaces1[f].*pick];
                for (const float t : {base.u, base.v}) EXPECT_TRUE(t == 0.0f || t == 2.0f) << t;
                for (const float t : {light.u, light.v}) EXPECT_TRUE(t == 0.25f || t == 0.75f) << t;
            }
        ASSERT_EQ(model.materials.size(), 1u);
        const Material& top = model.materials[0];
        ASSERT_EQ(top.subMaterialCount, 2);
        ASSERT_GE(top.subMaterials[0].textureIndex, 0);
        EXPECT_EQ(std::string(model.textureNames[top.subMaterials[0].textureIndex]), kFixtures + "wood.bmp");
        const int32_t light = top.subMaterials[1].textureIndex;
        if (!loadLightmaps) {
            EXPECT_EQ(light, -1);
            continue;
        }
        ASSERT_GE(light, 0);
        EXPECT_EQ(std::string(model.textureNames[light]), kFixtures + "checker.png");
        EXPECT_EQ(top.noLightmap, 0);
        EXPECT_NE(std::find(info.files.begin(), info.files.end(), kFixtures + "checker.png"), info.files.end());
    }
}

// What assimp refuses comes back as one line naming the file, never a throw.
TEST(AssimpScene, DamagedFilesFailWithAReason) {
    if (!scenefile::assimpAvailable()) GTEST_SKIP() << "built without assimp";
    TempDir dir;
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"cut.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nend_header\n1\n"},
        {"empty.dae", ""},
        {"junk.fbx", std::string(200, '\x7f')},
        {"nan.ply",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 1\nproperty list uchar int vertex_indices\nend_header\nnan 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.name, c.text);
        Model model;
        scenefile::SceneInfo info;
        EXPECT_EQ(scenefile::readScene(path.c_str(), {}, model, info), 0);
        EXPECT_EQ(std::string(model.lastError).rfind(path, 0), 0u) << model.lastError;
        EXPECT_EQ(std::string(model.lastError).find('\n'), std::string::npos) << model.lastError;
    }
}

}  // namespace
