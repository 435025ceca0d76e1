// The ASCII export writer, checked by reading what it wrote back through the
// layer: scenes Blender wrote as glTF and OBJ come back with the same
// corners, base colours and textures, and lights, in the program's world.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/model.h"
#include "scenefile/ase_writer.h"
#include "scenefile/scene_file.h"
#include "support/temp_dir.h"

namespace {

// Makes a round trip: readScene reads a glTF or OBJ scene, writeAseScene writes it as an ASCII
// export, and readScene reads that file back. Both models are then in the program's world, so
// geometry, materials and lights are compared directly, object by object in the same order.
// Numbers pass through text on the way, hence tolerances instead of exact equality. The fixture
// path is relative, so the test has to run from the folder that holds tests.
const std::string kFixtures = "tests/scenefile/fixtures/";

void expectNear(const Vec3& a, const Vec3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The base is the first sub-material where there are any, otherwise the material itself, so two
// models may keep it at different levels and still compare. A materialRef of -1 turns into a huge
// index, and at() throws instead of reading outside the list.
const Material& baseOf(const Model& model, const GeomObject& o) {
    const Material& m = model.materials.at(static_cast<size_t>(o.materialRef));
    return m.subMaterialCount > 0 ? m.subMaterials[0] : m;
}

TEST(AseWriter, ScenesOfOtherFormatsReadBackAsTheyWereRead) {
    for (const char* file : {"blender_room.gltf", "blender_room/room.obj"}) {
        SCOPED_TRACE(file);
        TempDir temp;
        Model source, written;
        scenefile::SceneInfo sourceInfo, writtenInfo;
        ASSERT_EQ(scenefile::readScene((kFixtures + file).c_str(), {}, source, sourceInfo), 1) << source.lastError;
        // A name the format would end early: the quote goes, the rest stays.
        std::snprintf(source.objects[0].name, sizeof source.objects[0].name, "say \"floor\"");
        const std::string out = temp.file("scene.ase");
        std::string error;
        // The lights are not part of the Model, so the scene info goes to the writer along with
        // it.
        ASSERT_EQ(scenefile::writeAseScene(out.c_str(), source, {}, &sourceInfo, error), 1) << error;
        ASSERT_EQ(scenefile::readScene(out.c_str(), {}, written, writtenInfo), 1) << written.lastError;
        EXPECT_EQ(writtenInfo.format, scenefile::Format::Ase);
        // The message is built only when the check fails, that is when there is a first warning to
        // show.
        EXPECT_TRUE(writtenInfo.warnings.empty()) << writtenInfo.warnings.front();
        EXPECT_STREQ(written.objects[0].name, "say 'floor'");

        ASSERT_EQ(written.objects.size(), source.objects.size());
        for (size_t i = 0; i < source.objects.size(); ++i) {
            const GeomObject &a = source.objects[i], &b = written.objects[i];
            SCOPED_TRACE(a.name);
            ASSERT_EQ(b.mesh.faceCount, a.mesh.faceCount);
            ASSERT_EQ(b.mesh.vertexCount, a.mesh.vertexCount);
            ASSERT_EQ(b.mesh.tverts0 != nullptr, a.mesh.tverts0 != nullptr);
            for (int32_t f = 0; f < a.mesh.faceCount; ++f) {
                const Face &fa = a.mesh.faces[f], &fb = b.mesh.faces[f];
                for (int k = 0; k < 3; ++k) {
                    // Each side uses its own face's indices, so the check is on where a corner
                    // lies and not on its vertex number.
                    const uint16_t va = k == 0 ? fa.a : k == 1 ? fa.b : fa.c, vb = k == 0 ? fb.a : k == 1 ? fb.b : fb.c;
                    expectNear(b.mesh.vertices[vb], a.mesh.vertices[va], 1e-5f, "corner position");
                    expectNear(b.mesh.vertexNormals[vb], a.mesh.vertexNormals[va], 1e-4f, "corner normal");
                }
                // Without texture vertices there is nothing to look up below.
                if (!a.mesh.tverts0) continue;
                // Texture corners have their own index list, tfaces0; the position indices in
                // faces need not fit tverts0.
                const TexVert ta = a.mesh.tverts0[a.mesh.tfaces0[f].a], tb = b.mesh.tverts0[b.mesh.tfaces0[f].a];
                EXPECT_NEAR(tb.u, ta.u, 1e-5f);
                EXPECT_NEAR(tb.v, ta.v, 1e-5f);
            }
            const Material &ma = baseOf(source, a), &mb = baseOf(written, b);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(mb.diffuse[k], ma.diffuse[k], 1e-4f);
            // A negative index means no texture. Both sides have to agree before either index is
            // used.
            ASSERT_EQ(mb.textureIndex >= 0, ma.textureIndex >= 0);
            if (ma.textureIndex >= 0) {
                // Only the file names are compared, since the folder part may differ for an export
                // written to a scratch folder.
                EXPECT_EQ(std::filesystem::path(written.textureNames[mb.textureIndex]).filename(),
                          std::filesystem::path(source.textureNames[ma.textureIndex]).filename());
            }
        }
        ASSERT_EQ(writtenInfo.lights.size(), sourceInfo.lights.size());
        for (size_t i = 0; i < sourceInfo.lights.size(); ++i) {
            const scenefile::SceneLight &a = sourceInfo.lights[i], &b = writtenInfo.lights[i];
            SCOPED_TRACE(a.name);
            EXPECT_EQ(b.kind, a.kind);
            EXPECT_NEAR(b.intensity, a.intensity, 1e-2f);
            expectNear(b.position, a.position, 1e-4f, "position");
            expectNear(b.colour, a.colour, 1e-5f, "colour");
            // A point light shines in every direction, so its aim is left out; the cone angles
            // below matter for spots alone.
            if (a.kind != scenefile::SceneLight::Kind::Point) expectNear(b.direction, a.direction, 1e-4f, "aim");
            if (a.kind == scenefile::SceneLight::Kind::Spot) {
                EXPECT_NEAR(b.hotspotDegrees, a.hotspotDegrees, 1e-3f);
                EXPECT_NEAR(b.falloffDegrees, a.falloffDegrees, 1e-3f);
            }
        }
    }
}

}  // namespace
