// The room Blender 3.4's OBJ exporter wrote with its default options
// (fixtures/README.md says how): objects, materials, the texture, the scale
// and the up axis come out as the modeller made them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "obj_test_support.h"

namespace {

using objtest::Loaded;

const char kRoom[] = "tests/scenefile/fixtures/blender_room/room.obj";

const GeomObject* named(const Model& m, const char* name) {
    for (const GeomObject& o : m.objects)
        if (std::strcmp(o.name, name) == 0) return &o;
    return nullptr;
}

TEST(ObjBlender, RoomReadsAsModelled) {
    Loaded r;
    objtest::load(kRoom, r);
    ASSERT_EQ(r.ok, 1) << r.error();
    EXPECT_EQ(r.info.format, scenefile::Format::Obj);
    EXPECT_TRUE(r.info.warnings.empty());
    ASSERT_EQ(r.model.objects.size(), 4u);
    // Floor 2 triangles, walls 8, cube 12, the rug's six corners 4.
    EXPECT_EQ(objtest::faceCount(r.model), 2 + 8 + 12 + 4);

    // The 2 m cube stands on the floor: 2 m on every side, y up, in metres.
    const GeomObject* cube = named(r.model, "Cube");
    ASSERT_NE(cube, nullptr);
    Vec3 lo = cube->mesh.vertices[0], hi = lo;
    for (int32_t i = 0; i < cube->mesh.vertexCount; ++i) {
        const Vec3& v = cube->mesh.vertices[i];
        lo = Vec3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = Vec3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    EXPECT_NEAR(hi.x - lo.x, 2.0f, 1e-5);
    EXPECT_NEAR(hi.y - lo.y, 2.0f, 1e-5);
    EXPECT_NEAR(hi.z - lo.z, 2.0f, 1e-5);
    EXPECT_NEAR(lo.y, 0.0f, 1e-5);
    // Blender's (1, 1) on its floor is (1, -1) in y-up x-z.
    EXPECT_NEAR(lo.x, 0.0f, 1e-5);
    EXPECT_NEAR(hi.z, 0.0f, 1e-5);
    // The file's normals are kept: each cube vertex has one of its six sides'.
    ASSERT_NE(cube->mesh.vertexNormals, nullptr);
    EXPECT_EQ(cube->mesh.vertexCount, 24);
    EXPECT_NEAR(r.info.bounds.hi.y, 3.0f, 1e-5);
    EXPECT_NEAR(r.info.bounds.hi.x - r.info.bounds.lo.x, 6.0f, 1e-5);

    // The rug, one concave six-corner polygon, cut inside itself: its area
    // is the L's 4 m2, every triangle facing up.
    const GeomObject* rug = named(r.model, "Rug");
    ASSERT_NE(rug, nullptr);
    double area = 0;
    for (int32_t f = 0; f < rug->mesh.faceCount; ++f) {
        const double a = objtest::signedArea2(rug->mesh, rug->mesh.faces[f], 1) / 2;
        EXPECT_GT(a, 0.0);
        area += a;
    }
    EXPECT_NEAR(area, 4.0, 1e-4);

    // Materials: the floor's texture beside the scene, once, shared by the rug.
    ASSERT_EQ(r.model.materials.size(), 3u);
    ASSERT_EQ(r.model.textureNames.size(), 1u);
    EXPECT_NE(std::strstr(r.model.textureNames[0], "blender_room/tiles.png"), nullptr);
    const GeomObject* floor = named(r.model, "Floor");
    ASSERT_NE(floor, nullptr);
    const Material& floorMaterial = r.model.materials.at(size_t(floor->materialRef));
    EXPECT_STREQ(floorMaterial.name, "Floor");
    EXPECT_EQ(floorMaterial.subMaterials[0].textureIndex, 0);
    EXPECT_EQ(r.model.materials.at(size_t(rug->materialRef)).textureIndex, 0);
    const Material& box = r.model.materials.at(size_t(cube->materialRef));
    EXPECT_NEAR(box.diffuse[2], 0.8f, 1e-6);
    EXPECT_EQ(box.textureIndex, -1);
    ASSERT_NE(floor->mesh.tverts0, nullptr);
    EXPECT_EQ(r.info.files.size(), 2u);  // room.mtl and tiles.png
}

}  // namespace
