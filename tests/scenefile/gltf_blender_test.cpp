// Files Blender 3.4's own glTF exporter wrote: blender_room.glb (GLB) and
// blender_room.gltf + .bin + checker.png (glTF Separate), the room that
// tests/scenefile/fixtures/make_gltf_fixtures.py builds (`blender -b
// --factory-startup -P` it from the repository root), read at the program's
// scale (a 2 m cube is 2 m).
#include <algorithm>
#include <cstring>

#include "scenefile/gltf_fixture.h"

namespace {

// The path is relative, so these tests must run with the repository root as the working directory.
const std::string kFixtures = "tests/scenefile/fixtures/";

// Gives a pointer into model.objects, or null when no object has the name; of two objects with the
// same name the first wins. The pointer must not be used once the model is cleared or read into
// again.
const GeomObject* objectNamed(const Model& model, const char* name) {
    for (const GeomObject& o : model.objects)
        if (std::strcmp(o.name, name) == 0) return &o;
    return nullptr;
}

}  // namespace

TEST_F(GltfTest, BlenderExportsReadAtTheRightScale) {
    for (const char* file : {"blender_room.glb", "blender_room.gltf"}) {
        const std::string path = kFixtures + file;
        // Both files are read into the fixture's one model, so the first file's objects must be
        // gone before the second file's are counted.
        model.clear();
        ASSERT_EQ(readPath(path), 1) << file << ": " << model.lastError;
        EXPECT_EQ(info.swapAxes, 0);
        EXPECT_EQ(info.scale, 1.0f);
        ASSERT_EQ(model.objects.size(), 2u) << file;
        const GeomObject* cube = objectNamed(model, "cube");
        const GeomObject* floor = objectNamed(model, "floor");
        ASSERT_TRUE(cube && floor) << file;
        // The box starts from a real vertex and not from zero: a box begun at the origin would
        // always contain the origin and could hide a cube that landed elsewhere.
        Vec3 lo = cube->mesh.vertices[0], hi = lo;
        for (int32_t i = 0; i < cube->mesh.vertexCount; ++i) {
            const Vec3& v = cube->mesh.vertices[i];
            lo = Vec3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
            hi = Vec3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
        }
        // Standing on the floor (y up), 2 m along every axis.
        EXPECT_NEAR(hi.x - lo.x, 2.0, 1e-5) << file;
        EXPECT_NEAR(hi.y - lo.y, 2.0, 1e-5) << file;
        EXPECT_NEAR(hi.z - lo.z, 2.0, 1e-5) << file;
        EXPECT_NEAR(lo.y, 0.0, 1e-5) << file;
        // Six sides of two triangles each.
        EXPECT_EQ(cube->mesh.faceCount, 12) << file;
        ASSERT_NE(cube->mesh.vertexNormals, nullptr);
        ASSERT_NE(cube->mesh.tverts0, nullptr);
        EXPECT_NEAR(info.bounds.hi.x - info.bounds.lo.x, 4.0, 1e-5) << file << ": the 4 m floor";

        // A negative materialRef becomes a huge size_t here, so at() throws and the test fails
        // instead of reading outside the vector.
        const Material& checker = model.materials.at(static_cast<size_t>(cube->materialRef));
        EXPECT_STREQ(checker.name, "checker");
        EXPECT_EQ(checker.doubleSided, 1);
        ASSERT_GE(checker.subMaterials[0].textureIndex, 0) << file;
        const std::string texture = model.textureNames.at(static_cast<size_t>(checker.subMaterials[0].textureIndex));
        EXPECT_EQ(checker.subMaterials[1].textureIndex, -1) << file << ": no lightmap";
        // An image packed inside the GLB has no path of its own. Its name is the file's name
        // without the directory, then '#' and the image's name, and its bytes lie in textureData,
        // which runs parallel to textureNames.
        if (std::strstr(file, ".glb")) {
            EXPECT_EQ(texture, "blender_room.glb#checker");
            ASSERT_EQ(model.textureData.size(), model.textureNames.size());
            EXPECT_GT(model.textureData[0].size(), 8u);
            EXPECT_TRUE(info.files.empty());
        } else {
            EXPECT_EQ(texture, kFixtures + "checker.png");
            EXPECT_TRUE(model.textureData.empty());
            // The vectors are compared whole, so the order counts too: the .bin comes before the
            // image.
            EXPECT_EQ(info.files,
                      (std::vector<std::string>{kFixtures + "blender_room.bin", kFixtures + "checker.png"}));
        }

        ASSERT_EQ(info.cameras.size(), 1u) << file;
        EXPECT_EQ(info.cameras[0].name, "door");
        EXPECT_NEAR(info.cameras[0].position.y, 1.7, 1e-5);
        EXPECT_NEAR(info.cameras[0].position.z, 6.0, 1e-5);
        EXPECT_NEAR(info.cameras[0].forward.z, -1.0, 1e-5);
        ASSERT_EQ(info.lights.size(), 2u) << file;
        EXPECT_EQ(info.lights[0].kind, scenefile::SceneLight::Kind::Point);
        EXPECT_NEAR(info.lights[0].position.y, 2.5, 1e-5);
        EXPECT_EQ(info.lights[1].kind, scenefile::SceneLight::Kind::Spot);
        EXPECT_NEAR(info.lights[1].direction.y, -1.0, 1e-5) << "Blender's spot points down";
        EXPECT_NEAR(info.lights[1].falloffDegrees, 60.0, 1e-3);
        EXPECT_NEAR(info.lights[1].hotspotDegrees, 45.0, 1e-3);
    }
}
