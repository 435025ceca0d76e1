// An object too large for one atlas becomes several objects, each with its
// own lightmap: the program draws one lightmap per object (its material's
// second part), so pieces need nothing new of its draw path.
//
// An object is cut in two across the longest side of its extent, whole
// charts on either side where it has more than one (a cut through a chart
// would add a seam inside it), the faces themselves where it is one chart;
// the two halves hold about equal surface, so that each needs about half
// the atlas.
#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>

#include "bake_job.h"
#include "model/model.h"

namespace bake {

namespace {

struct FacePlace {
    Vec3 middle;
    double area = 0.0;
};

std::vector<FacePlace> facePlaces(const Mesh& m) {
    std::vector<FacePlace> places(static_cast<size_t>(m.faceCount));
    for (int f = 0; f < m.faceCount; ++f) {
        const Face& face = m.faces[f];
        const Vec3 a = m.vertices[face.a], b = m.vertices[face.b], c = m.vertices[face.c];
        places[f].middle = (a + b + c) * (1.0f / 3.0f);
        places[f].area = 0.5 * length(cross(b - a, c - a));
    }
    return places;
}

float along(Vec3 p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

// Groups (lists of faces) in the order of their middles along `axis`, cut
// where half the surface lies behind: the faces of the first part.
std::vector<char> cutGroups(const std::vector<std::vector<int>>& groups, const std::vector<FacePlace>& places, int axis,
                            size_t faceCount) {
    std::vector<float> key(groups.size());
    std::vector<double> area(groups.size(), 0.0);
    double total = 0.0;
    for (size_t g = 0; g < groups.size(); ++g) {
        double sum = 0.0, weight = 0.0;
        for (int f : groups[g]) {
            const double w = places[f].area + 1e-12;
            sum += along(places[f].middle, axis) * w;
            weight += w;
            area[g] += places[f].area;
        }
        key[g] = static_cast<float>(sum / weight);
        total += area[g];
    }
    std::vector<size_t> order(groups.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key[a] < key[b]; });
    std::vector<char> first(faceCount, 0);
    double behind = 0.0;
    for (size_t k = 0; k + 1 < order.size(); ++k) {
        // The first group always goes first, the last never: both parts hold some.
        if (k > 0 && behind + area[order[k]] * 0.5 > total * 0.5) break;
        behind += area[order[k]];
        for (int f : groups[order[k]]) first[f] = 1;
    }
    return first;
}

// The faces of `o` marked (or not) as one new object of the same material.
GeomObject piece(const GeomObject& o, const std::vector<char>& first, char side) {
    const Mesh& m = o.mesh;
    GeomObject p;
    std::copy(std::begin(o.name), std::end(o.name), std::begin(p.name));
    p.materialRef = o.materialRef;
    std::copy(std::begin(o.rotation), std::end(o.rotation), std::begin(p.rotation));
    std::vector<int> faces;
    for (int f = 0; f < m.faceCount; ++f)
        if (first[f] == side) faces.push_back(f);
    // Each corner list (positions, and each channel's texture vertices)
    // keeps the entries its faces use, in their order.
    auto remap = [&](const Face* list, int count, std::vector<int>& kept) {
        std::vector<int> to(static_cast<size_t>(count), -1);
        std::vector<Face> out;
        for (int f : faces) {
            uint16_t c[3] = {list[f].a, list[f].b, list[f].c};
            for (uint16_t& k : c) {
                if (to[k] < 0) {
                    to[k] = static_cast<int>(kept.size());
                    kept.push_back(k);
                }
                k = static_cast<uint16_t>(to[k]);
            }
            out.push_back(Face{c[0], c[1], c[2]});
        }
        return out;
    };
    auto faceArray = [](const std::vector<Face>& faces) {
        Face* a = new Face[faces.size()];
        std::copy(faces.begin(), faces.end(), a);
        return a;
    };
    Mesh& n = p.mesh;
    std::vector<int> verts;
    const std::vector<Face> vf = remap(m.faces, m.vertexCount, verts);
    n.faceCount = static_cast<int32_t>(faces.size());
    n.faces = faceArray(vf);
    n.vertexCount = static_cast<int32_t>(verts.size());
    n.vertices = new Vec3[verts.size()];
    for (size_t i = 0; i < verts.size(); ++i) n.vertices[i] = m.vertices[verts[i]];
    if (m.vertexNormals) {
        n.vertexNormals = new Vec3[verts.size()];
        for (size_t i = 0; i < verts.size(); ++i) n.vertexNormals[i] = m.vertexNormals[verts[i]];
    }
    if (m.faceNormals) {
        n.faceNormals = new Vec3[faces.size()];
        for (size_t i = 0; i < faces.size(); ++i) n.faceNormals[i] = m.faceNormals[faces[i]];
    }
    auto channel = [&](const TexVert* tverts, const Face* tfaces, int count, TexVert*& outVerts, Face*& outFaces,
                       int32_t& outCount) {
        if (!tverts || !tfaces) return;
        std::vector<int> kept;
        outFaces = faceArray(remap(tfaces, count, kept));
        outVerts = new TexVert[std::max<size_t>(1, kept.size())];
        for (size_t i = 0; i < kept.size(); ++i) outVerts[i] = tverts[kept[i]];
        outCount = static_cast<int32_t>(kept.size());
    };
    channel(m.tverts0, m.tfaces0, m.tvertCount0, n.tverts0, n.tfaces0, n.tvertCount0);
    channel(m.tverts1, m.tfaces1, m.tvertCount1, n.tverts1, n.tfaces1, n.tvertCount1);
    return p;
}

}  // namespace

bool splitObject(Model& model, CornerNormals& normals, size_t index, const ObjectCharts& charts) {
    GeomObject& o = model.objects[index];
    const Mesh& m = o.mesh;
    if (m.faceCount < 2 || !m.faces || !m.vertices) return false;
    const std::vector<FacePlace> places = facePlaces(m);
    Vec3 lo = places[0].middle, hi = lo;
    for (const FacePlace& p : places) {
        lo = {std::min(lo.x, p.middle.x), std::min(lo.y, p.middle.y), std::min(lo.z, p.middle.z)};
        hi = {std::max(hi.x, p.middle.x), std::max(hi.y, p.middle.y), std::max(hi.z, p.middle.z)};
    }
    const Vec3 size = hi - lo;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
    // Whole charts where there are several; faces where one chart is all.
    std::map<int, std::vector<int>> byChart;
    for (int f = 0; f < m.faceCount; ++f)
        byChart[f < static_cast<int>(charts.faces.size()) ? charts.faces[f].patch : -1].push_back(f);
    std::vector<std::vector<int>> groups;
    if (byChart.size() > 1)
        for (auto& [chart, faces] : byChart) groups.push_back(std::move(faces));
    else
        for (int f = 0; f < m.faceCount; ++f) groups.push_back({f});
    const std::vector<char> first = cutGroups(groups, places, axis, static_cast<size_t>(m.faceCount));
    if (index < normals.size() && !normals[index].empty()) {
        std::vector<Vec3> halves[2];
        for (int f = 0; f < m.faceCount; ++f)
            for (int k = 0; k < 3; ++k)
                halves[first[f] ? 0 : 1].push_back(normals[index][static_cast<size_t>(f) * 3 + k]);
        normals[index] = std::move(halves[0]);
        normals.insert(normals.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(halves[1]));
    } else if (index < normals.size()) {
        normals.insert(normals.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::vector<Vec3>());
    }
    GeomObject a = piece(o, first, 1), b = piece(o, first, 0);
    releaseMesh(o.mesh);
    model.objects[index] = a;
    model.objects.insert(model.objects.begin() + static_cast<std::ptrdiff_t>(index) + 1, b);
    return true;
}

}  // namespace bake
