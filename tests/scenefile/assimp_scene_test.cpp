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
