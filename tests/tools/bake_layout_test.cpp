// lumivar-bake on a scene with its own lightmap coordinates: the atlas is
// sized from their layout, so that the narrowest gutter between two islands
// is two texels or more, of the shape that keeps the texels near square, and
// never smaller than the texel size asks for.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bake_run.h"
#include "support/temp_dir.h"

namespace {

using bakerun::BakeRun;
using bakerun::runBake;

// A floor quad in the ASCII export's file units (z up, tenths of a metre)
// with its corners' lightmap coordinates, counter-clockwise from above.
struct Quad {
    float x0, y0, x1, y1;  // file units
    float u0, v0, u1, v1;  // the lightmap rectangle it is laid on
};

// One object of floor quads with mapping channel 3 and a sun above.
std::string floorScene(const std::vector<Quad>& quads) {
    std::string v, f, tv, tf;
    char line[200];
    int n = 0;
    for (const Quad& q : quads) {
        const float xy[4][2] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}};
        const float uv[4][2] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
        for (int k = 0; k < 4; ++k) {
            std::snprintf(line, sizeof line, "\t\t\t*MESH_VERTEX %d\t%.4f\t%.4f\t0.0000\n", 4 * n + k, xy[k][0],
                          xy[k][1]);
            v += line;
            std::snprintf(line, sizeof line, "\t\t\t\t*MESH_TVERT %d\t%.6f\t%.6f\t0.0000\n", 4 * n + k, uv[k][0],
                          uv[k][1]);
            tv += line;
        }
        const int b = 4 * n;
        for (int t = 0; t < 2; ++t) {
            const int c1 = b + 1 + t, c2 = b + 2 + t;
            std::snprintf(line, sizeof line, "\t\t\t*MESH_FACE %d:    A: %d B: %d C: %d AB:    1 BC:    1 CA:    0\n",
                          2 * n + t, b, c1, c2);
            f += line;
            std::snprintf(line, sizeof line, "\t\t\t\t*MESH_TFACE %d\t%d\t%d\t%d\n", 2 * n + t, b, c1, c2);
            tf += line;
        }
        ++n;
    }
    const std::string count = std::to_string(4 * n), faces = std::to_string(2 * n);
    return "*3DSMAX_ASCIIEXPORT\t200\n*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n"
           "\t\t*MATERIAL_NAME \"floor\"\n\t\t*MATERIAL_CLASS \"Standard\"\n"
           "\t\t*MATERIAL_DIFFUSE 0.8000\t0.8000\t0.8000\n\t}\n}\n"
           "*GEOMOBJECT {\n\t*NODE_NAME \"floor\"\n\t*MESH {\n\t\t*TIMEVALUE 0\n\t\t*MESH_NUMVERTEX " +
           count + "\n\t\t*MESH_NUMFACES " + faces + "\n\t\t*MESH_VERTEX_LIST {\n" + v +
           "\t\t}\n\t\t*MESH_FACE_LIST {\n" + f + "\t\t}\n\t\t*MESH_MAPPINGCHANNEL 3 {\n\t\t\t*MESH_NUMTVERTEX " +
           count + "\n\t\t\t*MESH_TVERTLIST {\n" + tv + "\t\t\t}\n\t\t\t*MESH_NUMTVFACES " + faces +
           "\n\t\t\t*MESH_TFACELIST {\n" + tf + "\t\t\t}\n\t\t}\n\t}\n\t*MATERIAL_REF 0\n}\n";
}

TEST(BakeLayout, AtlasesForTheScenesOwnCoordinatesKeepTwoTexelGutters) {
    const struct Case {
        const char* what;
        std::vector<Quad> quads;
        int width, height;
    } cases[] = {
        // Two 1 m squares, 0.01 apart in u: 2.56 texels at 256 wide (the
        // surface alone asks for 64 x 64, where they were 0.64 apart).
        {"a narrow gutter",
         {{0, 0, 10, 10, 0.0f, 0.0f, 0.45f, 0.45f}, {20, 0, 30, 10, 0.46f, 0.0f, 0.91f, 0.45f}},
         256,
         128},
        // 0.1 apart: the texel size decides.
        {"a wide gutter",
         {{0, 0, 10, 10, 0.0f, 0.0f, 0.45f, 0.45f}, {20, 0, 30, 10, 0.55f, 0.0f, 1.0f, 0.45f}},
         64,
         64},
        // Two strips of 4 m x 0.45 m laid across the whole width, 0.02
        // apart in v: 128 high, and at least twice as wide, since texels
        // square on the surface would need four times.
        {"a layout made for 4:1",
         {{0, 0, 40, 4.5f, 0.0f, 0.0f, 1.0f, 0.45f}, {0, 10, 40, 14.5f, 0.0f, 0.47f, 1.0f, 0.92f}},
         256,
         128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string in = dir.write("in.ase", floorScene(c.quads));
        const BakeRun r = runBake(dir, in + " " + dir.file("out") + " --threads 2 --sun 0,1,0,1,1,1");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string report = bakerun::fileBytes(dir.file("out/in_bake.txt"));
        int w = 0, h = 0;
        const size_t at = report.find("atlas ", report.find("  floor "));
        ASSERT_NE(at, std::string::npos) << report;
        ASSERT_EQ(std::sscanf(report.c_str() + at, "atlas %d x %d", &w, &h), 2) << report;
        EXPECT_EQ(w, c.width) << report;
        EXPECT_EQ(h, c.height) << report;
        EXPECT_NE(report.find("the scene's own coordinates"), std::string::npos) << report;
    }
}

}  // namespace
