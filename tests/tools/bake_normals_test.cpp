// lumivar-bake shades with the scene's own normals: a smooth sphere bakes
// smooth (no step in level where two of its faces meet), --smooth-angle
// brings back facets where the normals turn further from their faces, and
// the ASCII export's hard edges keep each face's own normal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bake_run.h"
#include "image/image.h"
#include "model/model.h"
#include "scenefile/scene_file.h"
#include "support/temp_dir.h"

namespace {

using bakerun::BakeRun;
using bakerun::runBake;

// An OBJ sphere of radius r with `around` segments and `rings` rings, its
// normals the sphere's own at every vertex (a smooth surface, coarsely
// made: faces meet at 45 to 60 degrees).
std::string sphere(float r, int around, int rings) {
    std::string s = "o ball\n";
    char line[120];
    for (int j = 0; j <= rings; ++j)
        for (int i = 0; i < around; ++i) {
            const double lat = M_PI * j / rings, lon = 2 * M_PI * i / around;
            const double x = std::sin(lat) * std::cos(lon), y = std::cos(lat), z = -std::sin(lat) * std::sin(lon);
            std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\nvn %.6f %.6f %.6f\n", r * x, r * y + r + 0.5, r * z, x,
                          y, z);
            s += line;
        }
    auto at = [&](int j, int i) { return j * around + (i % around) + 1; };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < around; ++i) {
            const int a = at(j, i), b = at(j + 1, i), c = at(j + 1, i + 1), d = at(j, i + 1);
            // Counter-clockwise seen from outside; the poles' rows are triangles.
            if (j == 0)
                std::snprintf(line, sizeof line, "f %d//%d %d//%d %d//%d\n", a, a, b, b, c, c);
            else if (j == rings - 1)
                std::snprintf(line, sizeof line, "f %d//%d %d//%d %d//%d\n", a, a, b, b, d, d);
            else
                std::snprintf(line, sizeof line, "f %d//%d %d//%d %d//%d %d//%d\n", a, a, b, b, c, c, d, d);
            s += line;
        }
    return s;
}

struct P {
    float x, y, z;
    P(const Vec3& v) : x(v.x), y(v.y), z(v.z) {}
    P(float a, float b, float c) : x(a), y(b), z(c) {}
    P operator+(P o) const { return {x + o.x, y + o.y, z + o.z}; }
    P operator-(P o) const { return {x - o.x, y - o.y, z - o.z}; }
    P operator*(float k) const { return {x * k, y * k, z * k}; }
};

struct Lightmap {
    Image image;
    ~Lightmap() { std::free(image.pixels); }
    // The brightest channel's level at lightmap coordinates (u, v).
    int level(float u, float v) const {
        const int x = std::clamp(static_cast<int>(u * image.width), 0, image.width - 1);
        const int y = std::clamp(static_cast<int>(v * image.height), 0, image.height - 1);
        const unsigned char* p = image.pixels + (static_cast<size_t>(y) * image.width + x) * image.bytesPerPixel;
        return std::max({p[0], p[1], p[2]});
    }
};

// The largest step in level across the edges between faces of the baked
// object that face the sun (`toSun`): each face read 1.5 texels in from the
// middle of the edge. Faces turned from the sun are left out: the direct
// light takes a face turned away from a light as unlit whatever its
// normals say, so the shadow's edge follows the faces.
int largestStep(const Model& model, const std::string& folder, float texel, P toSun) {
    using Key = std::tuple<long, long, long>;
    auto key = [](P p) { return Key{std::lround(p.x * 1e3), std::lround(p.y * 1e3), std::lround(p.z * 1e3)}; };
    std::map<std::pair<Key, Key>, std::vector<int>> edges;
    for (const GeomObject& o : model.objects) {
        const Mesh& m = o.mesh;
        const Material& mat = model.materials[o.materialRef];
        Lightmap lm;
        const std::string file = model.textureNames[mat.subMaterials[1].textureIndex];
        lm.image = readImage((file[0] == '/' ? file : folder + "/" + file).c_str());
        if (!lm.image.pixels) ADD_FAILURE() << "no lightmap " << file;
        if (!lm.image.pixels) return 999;
        for (int f = 0; f < m.faceCount; ++f) {
            const uint16_t c[3] = {m.faces[f].a, m.faces[f].b, m.faces[f].c};
            const uint16_t t[3] = {m.tfaces1[f].a, m.tfaces1[f].b, m.tfaces1[f].c};
            const P fn = m.faceNormals[f];
            const bool facing = fn.x * toSun.x + fn.y * toSun.y + fn.z * toSun.z > 0.2f;
            const P middle = (P(m.vertices[c[0]]) + m.vertices[c[1]] + m.vertices[c[2]]) * (1.0f / 3.0f);
            for (int k = 0; k < 3; ++k) {
                const int a = k, b = (k + 1) % 3, other = (k + 2) % 3;
                const P mid = (P(m.vertices[c[a]]) + m.vertices[c[b]]) * 0.5f;
                const P in = middle - mid;
                const float s = std::min(0.5f, 1.5f * texel / std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z));
                const float wa = (1 - s) * 0.5f + s / 3, wo = s / 3;
                const float u = (m.tverts1[t[a]].u + m.tverts1[t[b]].u) * wa + m.tverts1[t[other]].u * wo;
                const float v = (m.tverts1[t[a]].v + m.tverts1[t[b]].v) * wa + m.tverts1[t[other]].v * wo;
                Key ka = key(m.vertices[c[a]]), kb = key(m.vertices[c[b]]);
                if (kb < ka) std::swap(ka, kb);
                edges[{ka, kb}].push_back(facing ? lm.level(u, v) : -1);
            }
        }
    }
    int step = 0;
    for (const auto& [edge, levels] : edges) {
        if (levels.size() != 2 || std::min(levels[0], levels[1]) < 0) continue;
        step = std::max(step, std::abs(levels[0] - levels[1]));
    }
    return step;
}

TEST(BakeNormals, ASmoothSphereBakesSmoothAndSmoothAngleBringsBackFacets) {
    // Faces 45 to 60 degrees apart: each corner's normal turns more than 30
    // degrees from its face's.
    const struct Case {
        const char* what;
        const char* args;
        int least, most;  // of the largest step across an edge, in levels
    } cases[] = {
        {"the scene's normals", "", 0, 8},
        // As the baker once did every scene: facets.
        {"faces' normals beyond 30 degrees", "--smooth-angle 30", 20, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string in = dir.write("ball.obj", sphere(3.0f, 6, 4));
        const BakeRun r = runBake(
            dir, in + " " + dir.file("out") + " --texel 0.05 --threads 2 --sun 0.3,1,0.5,1.2,1.2,1.2 " + c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        Model out;
        scenefile::SceneInfo info;
        const std::string written = dir.file("out/ball.ase");
        ASSERT_EQ(scenefile::readScene(written.c_str(), scenefile::ReadOptions{}, out, info), 1) << out.lastError;
        const float k = 1.0f / std::sqrt(0.3f * 0.3f + 1.0f + 0.5f * 0.5f);
        const int step = largestStep(out, dir.file("out"), 0.05f, P(0.3f * k, k, 0.5f * k));
        EXPECT_GE(step, c.least);
        EXPECT_LE(step, c.most);
    }
}

// An open hexagonal tube in the ASCII export, 2 m across its corners and
// 3 m tall, its six sides meeting at hard edges: as 3ds Max writes one, its
// vertices are shared between the sides, and its normals are written per
// face corner, each side's corners with that side's normal.
std::string hardTube() {
    std::string v, f, n;
    char line[200];
    auto dir = [](double deg) {
        return P(static_cast<float>(std::cos(deg * M_PI / 180)), static_cast<float>(std::sin(deg * M_PI / 180)), 0.0f);
    };
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < 6; ++i) {
            const P d = dir(60.0 * i);
            std::snprintf(line, sizeof line, "\t\t\t*MESH_VERTEX %d\t%.4f\t%.4f\t%.4f\n", ring * 6 + i, 10 * d.x,
                          10 * d.y, ring * 30.0f);
            v += line;
        }
    int face = 0;
    for (int i = 0; i < 6; ++i) {
        const int b0 = i, b1 = (i + 1) % 6, t0 = 6 + i, t1 = 6 + (i + 1) % 6;
        const P out = dir(60.0 * i + 30.0);
        for (const auto& tri : {std::array<int, 3>{b0, b1, t1}, std::array<int, 3>{b0, t1, t0}}) {
            std::snprintf(line, sizeof line,
                          "\t\t\t*MESH_FACE %d:    A: %d B: %d C: %d AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING %d "
                          "\t*MESH_MTLID 0\n",
                          face, tri[0], tri[1], tri[2], i + 1);
            f += line;
            std::snprintf(line, sizeof line, "\t\t\t*MESH_FACENORMAL %d\t%.4f\t%.4f\t%.4f\n", face, out.x, out.y,
                          out.z);
            n += line;
            for (int c : tri) {
                std::snprintf(line, sizeof line, "\t\t\t\t*MESH_VERTEXNORMAL %d\t%.4f\t%.4f\t%.4f\n", c, out.x, out.y,
                              out.z);
                n += line;
            }
            ++face;
        }
    }
    return "*3DSMAX_ASCIIEXPORT\t200\n*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n"
           "\t\t*MATERIAL_NAME \"tube\"\n\t\t*MATERIAL_CLASS \"Standard\"\n"
           "\t\t*MATERIAL_DIFFUSE 0.8000\t0.8000\t0.8000\n\t}\n}\n"
           "*GEOMOBJECT {\n\t*NODE_NAME \"tube\"\n\t*MESH {\n\t\t*TIMEVALUE 0\n\t\t*MESH_NUMVERTEX 12\n"
           "\t\t*MESH_NUMFACES 12\n\t\t*MESH_VERTEX_LIST {\n" +
           v + "\t\t}\n\t\t*MESH_FACE_LIST {\n" + f + "\t\t}\n\t\t*MESH_NORMALS {\n" + n +
           "\t\t}\n\t}\n\t*MATERIAL_REF 0\n}\n";
}

TEST(BakeNormals, HardEdgesOfTheAsciiExportKeepEachFacesNormal) {
    // Read per vertex, the sides' shared corners would take a neighbour's
    // normal, 60 degrees off, and each side would shade as a slope.
    TempDir dir;
    const std::string in = dir.write("tube.ase", hardTube());
    const BakeRun r =
        runBake(dir, in + " " + dir.file("out") + " --texel 0.05 --threads 2 --sun 1,0.5,0.3,1.2,1.2,1.2");
    ASSERT_EQ(r.status, 0) << r.err;
    Model out;
    scenefile::SceneInfo info;
    const std::string written = dir.file("out/tube.ase");
    ASSERT_EQ(scenefile::readScene(written.c_str(), scenefile::ReadOptions{}, out, info), 1) << out.lastError;
    const GeomObject& o = out.objects.at(0);
    const Mesh& m = o.mesh;
    Lightmap lm;
    const std::string file = out.textureNames[out.materials[o.materialRef].subMaterials[1].textureIndex];
    lm.image = readImage((file[0] == '/' ? file : dir.file("out/" + file)).c_str());
    ASSERT_NE(lm.image.pixels, nullptr) << file;
    const float k = 1.0f / std::sqrt(1.0f + 0.25f + 0.09f);
    const P toSun(k, 0.5f * k, 0.3f * k);
    int lit = 0;
    for (int f = 0; f < m.faceCount; ++f) {
        const P fn = m.faceNormals[f];
        if (fn.x * toSun.x + fn.y * toSun.y + fn.z * toSun.z < 0.2f) continue;
        ++lit;
        SCOPED_TRACE("face " + std::to_string(f));
        const uint16_t t[3] = {m.tfaces1[f].a, m.tfaces1[f].b, m.tfaces1[f].c};
        int low = 255, high = 0;
        for (int c = 0; c < 3; ++c) {
            // Near each corner, a fifth of the way to the others.
            const float w[3] = {c == 0 ? 0.6f : 0.2f, c == 1 ? 0.6f : 0.2f, c == 2 ? 0.6f : 0.2f};
            const float u = w[0] * m.tverts1[t[0]].u + w[1] * m.tverts1[t[1]].u + w[2] * m.tverts1[t[2]].u;
            const float v = w[0] * m.tverts1[t[0]].v + w[1] * m.tverts1[t[1]].v + w[2] * m.tverts1[t[2]].v;
            low = std::min(low, lm.level(u, v));
            high = std::max(high, lm.level(u, v));
        }
        EXPECT_LE(high - low, 3) << "a flat side is as bright all over";
    }
    EXPECT_GE(lit, 4);
}

}  // namespace
