// The benchmarks' grids: a scene of any format read through the layer comes
// back from the grid's file as copies of itself, copy 0 where the source has
// it and every other copy moved sideways by whole room widths, never
// overlapping another.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/model.h"
#include "scene_grid.h"
#include "scenefile/scene_file.h"
#include "support/temp_dir.h"

namespace {

TEST(BenchgenGrid, CopiesOfTheSourceReadBackSideBySide) {
    for (const char* source : {"tests/scenefile/fixtures/blender_room.gltf", "data/027model/room.ase"}) {
        SCOPED_TRACE(source);
        benchgen::SourceScene scene;
        std::string reason;
        ASSERT_TRUE(benchgen::readSource(source, scene, reason)) << reason;
        TempDir temp;
        const std::string out = temp.file("grid.ase");
        const long written = benchgen::writeGrid(scene, 3 * scene.faces, out.c_str(), reason);
        ASSERT_EQ(written, 3 * scene.faces) << reason;

        Model grid;
        scenefile::SceneInfo info;
        ASSERT_EQ(scenefile::readScene(out.c_str(), {}, grid, info), 1) << grid.lastError;
        EXPECT_TRUE(info.warnings.empty()) << info.warnings.front();
        const Model& m = scene.model;
        size_t objects = 0;
        for (const GeomObject& o : m.objects) objects += o.mesh.faceCount > 0 ? 1 : 0;
        ASSERT_EQ(grid.objects.size(), 3 * objects);
        EXPECT_EQ(grid.materials.size(), m.materials.size());

        const scenefile::SceneBounds& b = scene.info.bounds;
        const float width = b.hi.x - b.lo.x, depth = b.hi.z - b.lo.z;
        // Two columns: copy 1 beside copy 0 along x, copy 2 behind it along -z.
        for (size_t g = 0; g < grid.objects.size(); ++g) {
            const size_t copy = g / objects, k = g % objects;
            const GeomObject& a = m.objects[k];
            const GeomObject& c = grid.objects[g];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(std::string(c.name), copy == 0 ? std::string(a.name) : a.name + ("_" + std::to_string(copy)));
            ASSERT_EQ(c.mesh.faceCount, a.mesh.faceCount);
            ASSERT_EQ(c.mesh.vertexCount, a.mesh.vertexCount);
            EXPECT_EQ(c.materialRef, a.materialRef);
            EXPECT_EQ(c.mesh.tverts1 != nullptr, a.mesh.tverts1 != nullptr);
            for (int32_t v = 0; v < a.mesh.vertexCount; ++v) {
                const Vec3 p = a.mesh.vertices[v], q = c.mesh.vertices[v];
                const float dx = q.x - p.x, dz = q.z - p.z;
                EXPECT_NEAR(q.y, p.y, 1e-4f);
                // Whole room widths and a gap: the copies never touch.
                EXPECT_NEAR(copy == 1 ? 0.0f : dx, 0.0f, 1e-4f) << "vertex " << v;
                EXPECT_NEAR(copy == 2 ? 0.0f : dz, 0.0f, 1e-4f) << "vertex " << v;
                if (copy == 1) {
                    EXPECT_GT(dx, width) << "vertex " << v;
                }
                if (copy == 2) {
                    EXPECT_LT(dz, -depth) << "vertex " << v;
                }
            }
        }
    }
}

}  // namespace
