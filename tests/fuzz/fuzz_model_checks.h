// What every scene fuzz target checks of a Model that loaded: the mesh
// contract the program draws and collides by. Each target adds the rules of
// its own format (materials, empty objects) around these.
#pragma once

#include <cmath>
#include <cstdint>

#include "fuzz_support.h"
#include "model/model.h"

namespace fuzz {

inline bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline void checkTextureNames(const Model& model) {
    for (const char* name : model.textureNames)
        if (!name) broken("a null texture name");
    if (!model.textureData.empty() && model.textureData.size() != model.textureNames.size())
        broken("textureData neither empty nor one entry per texture");
}

// An object with faces: its vertices, normals and both texture channels
// index within their arrays; every array is read, so AddressSanitizer checks
// their sizes too.
inline void checkMeshWithFaces(const Mesh& mesh) {
    if (mesh.vertexCount < 0 || mesh.faceCount < 0 || mesh.tvertCount0 < 0 || mesh.tvertCount1 < 0)
        broken("a negative count");
    if (mesh.vertexCount > kMaxObjectVertices) broken("more vertices than 16-bit faces address");
    if (!mesh.faces || !mesh.vertices) broken("faces without their vertices");
    if (mesh.vertexCount > 0 && (!mesh.faceNormals || !mesh.vertexNormals)) broken("an object without normals");
    for (int32_t i = 0; i < mesh.vertexCount; ++i)
        if (!finite(mesh.vertices[i])) broken("a vertex that is not finite");
    const struct {
        const TexVert* tverts;
        int32_t count;
        const Face* tfaces;
    } channels[] = {{mesh.tverts0, mesh.tvertCount0, mesh.tfaces0}, {mesh.tverts1, mesh.tvertCount1, mesh.tfaces1}};
    for (int32_t f = 0; f < mesh.faceCount; ++f) {
        const Face& face = mesh.faces[f];
        if (face.a >= mesh.vertexCount || face.b >= mesh.vertexCount || face.c >= mesh.vertexCount)
            broken("a face corner outside the vertices");
        if (mesh.vertexCount > 0) {
            volatile float n = mesh.faceNormals[f].x + mesh.vertexNormals[face.a].y + mesh.vertexNormals[face.c].z;
            (void)n;
        }
        for (const auto& c : channels) {
            if (!c.tverts || !c.tfaces) continue;
            const Face& t = c.tfaces[f];
            if (t.a >= c.count || t.b >= c.count || t.c >= c.count)
                broken("a texture face corner outside its texture vertices");
            volatile float u = c.tverts[t.a].u + c.tverts[t.c].v;
            (void)u;
        }
    }
}

}  // namespace fuzz
