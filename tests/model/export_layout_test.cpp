// A scene in the layout a 3ds Max export writes reads with the figures the
// exporter put in it.
#include <string>

#include "ase_fixture.h"
#include "export_layout.h"

namespace {

// Loads the whole export-shaped scene once, with the axis turn on and a scale of 0.1, then
// compares the resulting model with the scene's known figures. The checks go from objects and mesh
// counts to turned positions and normals, then to materials and texture names.
TEST_F(AseTest, ReadsA3dsMaxExportLayout) {
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(load(maxExportScene(), 1, 0.1f), 1) << model.lastError;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // no tab warning

    // The loop and the later checks index objects 0 to 2, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(model.objects.size(), static_cast<size_t>(kExportObjects));
    const char* names[] = {"Box01", "Box02", "Room"};
    const int refs[] = {1, 1, 0};
    for (int i = 0; i < kExportObjects; ++i) {
        SCOPED_TRACE(names[i]);
        const GeomObject& o = model.objects[i];
        EXPECT_STREQ(o.name, names[i]);
        EXPECT_EQ(o.materialRef, refs[i]);
        EXPECT_EQ(o.mesh.vertexCount, kExportVerticesPerBox);
        EXPECT_EQ(o.mesh.faceCount, kExportFacesPerBox);
        EXPECT_EQ(o.mesh.tvertCount0, kExportTVertsPerBox);
        ASSERT_NE(o.mesh.tfaces0, nullptr);
        EXPECT_EQ(o.mesh.tfaces0[0].a, 9);
        EXPECT_EQ(o.mesh.faces[11].c, 2);
    }
    const Mesh& room = model.objects[2].mesh;
    EXPECT_EQ(room.tvertCount1, 4);
    ASSERT_NE(room.tfaces1, nullptr);
    // The last corner of the second channel's sixth face uses 3, the highest index its four
    // coordinates allow.
    EXPECT_EQ(room.tfaces1[5].c, 3);
    EXPECT_EQ(model.objects[0].mesh.tverts1, nullptr);

    // Positions turned to y-up and scaled; the file's normals turned with them.
    EXPECT_FLOAT_EQ(room.vertices[4].x, -0.1f);
    // The file's (-1, -1, 2) becomes (x, z, -y) times 0.1, hence (-0.1, 0.2, 0.1).
    EXPECT_FLOAT_EQ(room.vertices[4].y, 0.2f);
    EXPECT_FLOAT_EQ(room.vertices[4].z, 0.1f);
    EXPECT_FLOAT_EQ(room.faceNormals[0].y, -1.0f);  // the floor's (0, 0, -1)
    EXPECT_FLOAT_EQ(room.vertexNormals[7].y, 0.0f);

    ASSERT_EQ(model.materials.size(), static_cast<size_t>(kExportMaterials));
    const Material& walls = model.materials[0];
    EXPECT_STREQ(walls.name, "Walls");
    ASSERT_EQ(walls.subMaterialCount, kExportSubMaterials);
    EXPECT_STREQ(walls.subMaterials[1].name, "Wall lightmap");
    EXPECT_FLOAT_EQ(walls.specular[0], 0.9f);
    // The parent has no bitmap of its own; its sub-materials carry them.
    EXPECT_EQ(walls.textureIndex, -1);
    ASSERT_EQ(model.textureNames.size(), static_cast<size_t>(kExportTextures));
    EXPECT_EQ(model.textureNames[0], dir() + "wall.bmp");
    EXPECT_EQ(model.textureNames[1], dir() + "wall_lm.tga");
    EXPECT_EQ(model.textureNames[2], dir() + "floor.jpg");
    EXPECT_EQ(walls.subMaterials[1].textureIndex, 1);
    EXPECT_EQ(model.materials[1].textureIndex, 2);
}

}  // namespace
