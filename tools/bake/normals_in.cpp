// The normals the scene gives each face corner, which the bake shades with.
//
// The ASCII export writes one normal per face corner, after its face's
// normal, naming the corner's vertex; vertices are shared across hard
// edges, so the Model, which keeps one normal per vertex (the last the file
// gives), holds the normal of a neighbour's face at every hard edge. The
// corners' own normals are read from the text here. The other formats
// split vertices where normals differ, so theirs are the Model's.
#include <cstdlib>
#include <cstring>

#include "bake_job.h"
#include "model/model.h"

namespace bake {

namespace {

// The rest of `line` after `key` (at its first non-blank), or null.
const char* after(const std::string& line, const char* key) {
    const size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, std::strlen(key), key) != 0) return nullptr;
    return line.c_str() + at + std::strlen(key);
}

bool readVector(const char* p, long& index, Vec3& v) {
    char* end = nullptr;
    index = std::strtol(p, &end, 10);
    if (end == p) return false;
    float n[3];
    for (float& x : n) {
        p = end;
        x = std::strtof(p, &end);
        if (end == p) return false;
    }
    v = {n[0], n[1], n[2]};
    return true;
}

// As the reader turns a file's normal into the program's world: by the
// object's rotation, then z up to y up.
Vec3 toWorld(const GeomObject& o, Vec3 n, bool swapAxes) {
    const float* m = o.rotation;
    Vec3 t{m[0] * n.x + m[1] * n.y + m[2] * n.z, m[3] * n.x + m[4] * n.y + m[5] * n.z,
           m[6] * n.x + m[7] * n.y + m[8] * n.z};
    if (swapAxes) t = {t.x, t.z, -t.y};
    return lightbake::unitByReciprocal(t);
}

// One object's corner normals from its mesh's lines; false when the text
// has none for some corner.
bool textNormals(const SceneText& text, const ObjectText& ot, const GeomObject& o, bool swapAxes,
                 std::vector<Vec3>& out) {
    const Mesh& m = o.mesh;
    out.assign(static_cast<size_t>(m.faceCount) * 3, Vec3{0, 0, 0});
    std::vector<char> set(out.size(), 0);
    long face = -1;
    for (int k = ot.mesh.begin + 1; k < ot.mesh.end; ++k) {
        const std::string& line = text.lines[static_cast<size_t>(k)];
        long index = -1;
        Vec3 n;
        if (const char* p = after(line, "*MESH_FACENORMAL")) {
            if (!readVector(p, index, n)) return false;
            face = index;
        } else if (const char* q = after(line, "*MESH_VERTEXNORMAL")) {
            if (!readVector(q, index, n) || face < 0 || face >= m.faceCount) continue;
            const Face& f = m.faces[face];
            const long corners[3] = {f.a, f.b, f.c};
            for (int c = 0; c < 3; ++c) {
                const size_t at = static_cast<size_t>(face) * 3 + c;
                if (corners[c] != index || set[at]) continue;
                out[at] = toWorld(o, n, swapAxes);
                set[at] = 1;
                break;
            }
        }
    }
    for (char s : set)
        if (!s) return false;
    return true;
}

}  // namespace

CornerNormals givenNormals(const Model& model, const scenefile::SceneInfo& info, const SceneText* text) {
    CornerNormals normals(model.objects.size());
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const GeomObject& o = model.objects[i];
        const Mesh& m = o.mesh;
        if (m.faceCount <= 0 || !m.faces || !m.vertexNormals || i >= info.normalsGiven.size() || !info.normalsGiven[i])
            continue;
        if (text && i < text->objects.size() && text->objects[i].mesh.begin >= 0) {
            if (!textNormals(*text, text->objects[i], o, info.swapAxes != 0, normals[i])) normals[i].clear();
            continue;
        }
        normals[i].reserve(static_cast<size_t>(m.faceCount) * 3);
        for (int f = 0; f < m.faceCount; ++f)
            for (uint16_t v : {m.faces[f].a, m.faces[f].b, m.faces[f].c}) {
                const Vec3& n = m.vertexNormals[v];
                normals[i].push_back(lightbake::unitByReciprocal(n));
            }
    }
    return normals;
}

}  // namespace bake
