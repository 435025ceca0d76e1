// Charts for the bake: the scene's own second channel where it has one and
// --unwrap is not given, otherwise charts made from the geometry. An earlier
// bake's made charts are made again, so that baking a baked scene gives what
// baking the scene it came from gives.
//
// Made charts grow from a seed face over shared edges while a face's normal
// stays within kChartCone of the seed's, and lie projected on the seed's
// plane: every face of a chart then faces the same side of that plane, so a
// chart never folds over itself, and stretching stays below 1 / cos(cone).
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

#include "bake_job.h"
#include "charts_local.h"
#include "model/model.h"

namespace bake {

namespace {

using lightbake::Patch;
using lightbake::Vertex;

// cos 40 degrees: a cylinder of 16 sides or more lies in four or five
// charts, a box in one per side.
constexpr float kChartCone = 0.766f;
// Computed normals (the scene gave none) are the mean of the faces at a
// vertex, hard edges or not: one this far from its face's (cos 30 degrees)
// leans across a hard edge, and the face's own normal serves instead.
constexpr float kComputedSmooth = 0.866f;
// The scene's own normals are kept unless they face behind their face (a
// flipped normal would shade the front as its back, black).
constexpr float kGivenSmooth = 1e-3f;
// Atlases for given coordinates hold about this share of covered texels.
constexpr float kGivenFill = 0.5f;

Vec3 faceNormalOf(const Mesh& m, int f) {
    const Face& face = m.faces[f];
    const Vec3 a = m.vertices[face.a], b = m.vertices[face.b], c = m.vertices[face.c];
    return lightbake::unitByReciprocal(cross(b - a, c - a));
}

int cornerOf(const Face& f, int k) { return k == 0 ? f.a : (k == 1 ? f.b : f.c); }

// How far a corner's normal may turn from its face's (a cosine) before the
// face's own serves: --smooth-angle where given, otherwise by where the
// normals come from.
float smoothLimit(const Options& options, bool given) {
    if (options.smoothAngle >= 0.0f) return std::cos(options.smoothAngle * 3.14159265f / 180.0f);
    return given ? kGivenSmooth : kComputedSmooth;
}

// The normal corner k of face f shades with: the scene's (`given`, three a
// face) or the Model's vertex normal, unless it turns too far from the face.
Vec3 cornerNormal(const Mesh& m, const std::vector<Vec3>& given, int f, int k, Vec3 faceNormal, float limit) {
    Vec3 n;
    if (!given.empty())
        n = given[static_cast<size_t>(f) * 3 + k];
    else if (m.vertexNormals)
        n = lightbake::unitByReciprocal(m.vertexNormals[cornerOf(m.faces[f], k)]);
    else
        return faceNormal;
    return dot(n, faceNormal) >= limit ? n : faceNormal;
}

// In-plane axes for a chart facing n: u level where the plane is not.
void chartAxes(Vec3 n, Vec3& u, Vec3& v) {
    const Vec3 ref = std::fabs(n.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{0, 0, -1};
    u = lightbake::unitByReciprocal(cross(ref, n));
    v = cross(n, u);
}

// Positions closer than this (metres) are one point.
constexpr float kWeldDistance = 1e-4f;

// For each vertex, the first vertex at the same place.
std::vector<int> weldedVertices(const Mesh& m) {
    std::map<std::array<long long, 3>, int> first;
    std::vector<int> weld(static_cast<size_t>(m.vertexCount));
    for (int i = 0; i < m.vertexCount; ++i) {
        const Vec3& p = m.vertices[i];
        const std::array<long long, 3> key = {std::llround(p.x / kWeldDistance), std::llround(p.y / kWeldDistance),
                                              std::llround(p.z / kWeldDistance)};
        weld[i] = first.try_emplace(key, i).first->second;
    }
    return weld;
}

void makeCharts(const Mesh& m, int object, const std::vector<Vec3>& given, float limit, lightbake::BakeScene& scene,
                ObjectCharts& out) {
    const int n = m.faceCount;
    std::vector<Vec3> normals(n);
    for (int f = 0; f < n; ++f) normals[f] = faceNormalOf(m, f);
    // Faces meet where their corners meet in space: exporters split vertices
    // along texture seams and smoothing groups, which are no chart seams.
    const std::vector<int> weld = weldedVertices(m);
    auto edgeKey = [&](int a, int b) { return std::make_pair(std::min(weld[a], weld[b]), std::max(weld[a], weld[b])); };
    std::map<std::pair<int, int>, std::vector<int>> edgeFaces;
    for (int f = 0; f < n; ++f)
        for (int k = 0; k < 3; ++k)
            edgeFaces[edgeKey(cornerOf(m.faces[f], k), cornerOf(m.faces[f], (k + 1) % 3))].push_back(f);
    std::vector<int> chartOf(n, -1);
    for (int seed = 0; seed < n; ++seed) {
        if (chartOf[seed] >= 0 || length(normals[seed]) == 0.0f) continue;
        const Vec3 n0 = normals[seed];
        const int patchIndex = static_cast<int>(scene.patches.size());
        scene.patches.emplace_back();
        Patch& p = scene.patches.back();
        p.object = object;
        Vec3 u, v;
        chartAxes(n0, u, v);
        // Scene vertex and its normal -> patch vertex: corners at one vertex
        // with normals of their own (a hard edge inside the chart) keep them.
        std::map<std::tuple<int, float, float, float>, int> local;
        std::vector<int> queue{seed};
        chartOf[seed] = patchIndex;
        for (size_t q = 0; q < queue.size(); ++q) {
            const int f = queue[q];
            CornerPlace& place = out.faces[f];
            place.patch = patchIndex;
            std::array<int, 3> tri{};
            for (int k = 0; k < 3; ++k) {
                const int vi = cornerOf(m.faces[f], k);
                const Vec3 normal = cornerNormal(m, given, f, k, normals[f], limit);
                auto [it, fresh] = local.try_emplace(std::make_tuple(vi, normal.x, normal.y, normal.z),
                                                     static_cast<int>(p.verts.size()));
                if (fresh) {
                    Vertex vx;
                    vx.pos = m.vertices[vi];
                    vx.normal = normal;
                    vx.chart = {dot(vx.pos, u), dot(vx.pos, v)};
                    p.verts.push_back(vx);
                }
                tri[k] = place.vertex[k] = it->second;
                for (int g : edgeFaces[edgeKey(vi, cornerOf(m.faces[f], (k + 1) % 3))]) {
                    if (chartOf[g] >= 0 || dot(normals[g], n0) < kChartCone) continue;
                    chartOf[g] = patchIndex;
                    queue.push_back(g);
                }
            }
            p.tris.push_back(tri);
        }
        ++out.charts;
    }
}

int find(std::vector<int>& parent, int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

int powerOfTwoAtLeast(double n, int limit) {
    int side = 16;
    while (side < limit && side < n) side *= 2;
    return side;
}

// The scene's own lightmap coordinates: one patch per island of connected
// texture faces, in an atlas sized from their layout (givenAtlasSize), at
// least as large as the texel size asked for needs.
void givenCharts(const Mesh& m, int object, const Options& options, const std::vector<Vec3>& given, float limit,
                 lightbake::BakeScene& scene, lightbake::BakeObject& def, ObjectCharts& out) {
    double area = 0.0;
    for (int f = 0; f < m.faceCount; ++f) {
        const Face& face = m.faces[f];
        const Vec3 a = m.vertices[face.a], b = m.vertices[face.b], c = m.vertices[face.c];
        area += 0.5 * length(cross(b - a, c - a));
    }
    const double texels = area / (options.texel * options.texel) / kGivenFill;
    std::vector<int> parent(static_cast<size_t>(m.tvertCount1));
    std::iota(parent.begin(), parent.end(), 0);
    for (int f = 0; f < m.faceCount; ++f) {
        const Face& t = m.tfaces1[f];
        parent[find(parent, t.b)] = find(parent, t.a);
        parent[find(parent, t.c)] = find(parent, t.a);
    }
    std::vector<int> islandOf(parent.size());
    for (size_t i = 0; i < parent.size(); ++i) islandOf[i] = find(parent, static_cast<int>(i));
    const long long least = 1LL * powerOfTwoAtLeast(std::sqrt(texels), options.maxAtlas) *
                            powerOfTwoAtLeast(std::sqrt(texels), options.maxAtlas);
    const auto [width, height] = givenAtlasSize(m, islandOf, least, options.maxAtlas);
    def.fixedWidth = width;
    def.fixedHeight = height;
    std::map<int, int> patchOfIsland;
    for (int f = 0; f < m.faceCount; ++f) {
        const int island = find(parent, m.tfaces1[f].a);
        auto [it, fresh] = patchOfIsland.try_emplace(island, static_cast<int>(scene.patches.size()));
        if (fresh) {
            scene.patches.emplace_back();
            Patch& p = scene.patches.back();
            p.object = object;
            // Texels anywhere in the atlas may belong to it.
            p.texW = width;
            p.texH = height;
            ++out.charts;
        }
        Patch& p = scene.patches[it->second];
        const Vec3 fn = faceNormalOf(m, f);
        std::array<int, 3> tri{};
        for (int k = 0; k < 3; ++k) {
            Vertex vx;
            const int vi = cornerOf(m.faces[f], k);
            const TexVert& tv = m.tverts1[cornerOf(m.tfaces1[f], k)];
            vx.pos = m.vertices[vi];
            vx.normal = cornerNormal(m, given, f, k, fn, limit);
            vx.lm = {tv.u * static_cast<float>(width), tv.v * static_cast<float>(height)};
            tri[k] = out.faces[f].vertex[k] = static_cast<int>(p.verts.size());
            p.verts.push_back(vx);
        }
        out.faces[f].patch = it->second;
        p.tris.push_back(tri);
    }
}

}  // namespace

const Material* baseMaterial(const Model& model, const GeomObject& object) {
    if (object.materialRef < 0 || object.materialRef >= static_cast<int>(model.materials.size())) return nullptr;
    const Material& m = model.materials[object.materialRef];
    return m.subMaterialCount > 0 && m.subMaterials ? &m.subMaterials[0] : &m;
}

std::vector<ObjectCharts> chartScene(const Model& model, const Options& options, lightbake::BakeScene& scene,
                                     const CornerNormals& normals) {
    std::vector<ObjectCharts> out(model.objects.size());
    static const std::vector<Vec3> none;
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const GeomObject& o = model.objects[i];
        const std::vector<Vec3>& given =
            i < normals.size() && normals[i].size() == static_cast<size_t>(o.mesh.faceCount) * 3 ? normals[i] : none;
        const float limit = smoothLimit(options, !given.empty());
        const Mesh& m = o.mesh;
        lightbake::BakeObject def;
        def.name = o.name;
        def.texelsPerMetre = 1.0f / options.texel;
        const Material* base = baseMaterial(model, o);
        def.emissive = base && base->selfIllum > 0.0f;
        out[i].faces.resize(static_cast<size_t>(std::max(0, m.faceCount)));
        const bool hasFaces = m.faceCount > 0 && m.faces && m.vertices;
        const int index = static_cast<int>(i);
        if (hasFaces && !options.unwrap && m.tverts1 && m.tfaces1 && !lightmapOfOurs(model, o)) {
            givenCharts(m, index, options, given, limit, scene, def, out[i]);
        } else if (hasFaces) {
            out[i].madeHere = true;
            makeCharts(m, index, given, limit, scene, out[i]);
        }
        scene.objects.push_back(def);
    }
    return out;
}

}  // namespace bake
