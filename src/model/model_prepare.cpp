// The geometric half of preparation: normals where the file gave none, the
// file's z-up axes turned to the program's y-up, and the scale to metres.
// Normals are computed from the positions as read, then turned with them;
// the uniform scale leaves their directions alone.
#include <cmath>
#include <cstdio>
#include <new>

#include "model/model.h"
#include "math/vector.h"

namespace {

Vec3 faceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 n = cross(subtract(b, a), subtract(c, a));
    normalize(n);
    return n;
}

void swapVector(Vec3& v) { v = Vec3(v.x, v.z, -v.y); }

}  // namespace

void computeNormals(GeomObject& object) {
    Mesh& m = object.mesh;
    // Faces without their vertices cannot give normals (a loaded model never
    // has them; the reader refuses such objects).
    if (m.faceCount > 0 && (!m.faces || !m.vertices)) return;
    if (!m.faceNormals && m.faceCount > 0) m.faceNormals = new (std::nothrow) Vec3[m.faceCount]();
    if (!m.faceNormals) return;
    if (!m.vertexNormals && m.vertexCount > 0) m.vertexNormals = new (std::nothrow) Vec3[m.vertexCount]();
    if (!m.vertexNormals) return;
    int32_t* uses = new (std::nothrow) int32_t[m.vertexCount]();
    if (!uses) {
        // Out of memory: leave the vertex normals absent rather than half made.
        delete[] m.vertexNormals;
        m.vertexNormals = nullptr;
        return;
    }

    for (int32_t f = 0; f < m.faceCount; ++f) {
        const Face& face = m.faces[f];
        m.faceNormals[f] = faceNormal(m.vertices[face.a], m.vertices[face.b], m.vertices[face.c]);
    }

    // Each face counts once for each distinct corner it has.
    Vec3* sums = m.vertexNormals;
    for (int32_t i = 0; i < m.vertexCount; ++i) sums[i] = Vec3();
    for (int32_t f = 0; f < m.faceCount; ++f) {
        const Face& face = m.faces[f];
        const uint16_t corners[3] = {face.a, face.b, face.c};
        for (int k = 0; k < 3; ++k) {
            const uint16_t v = corners[k];
            if ((k >= 1 && v == corners[0]) || (k == 2 && v == corners[1])) continue;
            addTo(sums[v], m.faceNormals[f]);
            ++uses[v];
        }
    }
    for (int32_t i = 0; i < m.vertexCount; ++i) {
        if (uses[i] == 0) {
            sums[i] = Vec3();
            continue;
        }
        sums[i] = divide(sums[i], static_cast<float>(uses[i]));
        normalize(sums[i]);
    }
    delete[] uses;
}

void Model::swapAxes() {
    for (GeomObject& object : objects) {
        Mesh& m = object.mesh;
        if (m.vertices)
            for (int32_t i = 0; i < m.vertexCount; ++i) swapVector(m.vertices[i]);
        if (m.vertexNormals)
            for (int32_t i = 0; i < m.vertexCount; ++i) swapVector(m.vertexNormals[i]);
        if (m.faceNormals)
            for (int32_t i = 0; i < m.faceCount; ++i) swapVector(m.faceNormals[i]);
    }
}

void Model::scaleVertices(float factor) {
    for (GeomObject& object : objects) {
        Mesh& m = object.mesh;
        if (!m.vertices) continue;
        for (int32_t i = 0; i < m.vertexCount; ++i) {
            Vec3& v = m.vertices[i];
            v = scale(factor, v);
        }
    }
}

int Model::prepareGeometry(int swap, float scale) {
    for (GeomObject& object : objects) {
        Mesh& m = object.mesh;
        if (m.faceNormals && m.vertexNormals) continue;
        computeNormals(object);
        if (m.vertexCount > 0 && m.faceCount > 0 && (!m.faceNormals || !m.vertexNormals)) {
            std::snprintf(lastError, sizeof lastError, "out of memory for the normals of object \"%s\"", object.name);
            showModelMessage(lastError, "Error");
            return 0;
        }
    }
    if (swap != 0) swapAxes();
    if (scale != 1.0f) scaleVertices(scale);
    return 1;
}

int Model::loadWithoutTextures(const char* path, int swap, float scale, int loadLightmapsFlag) {
    if (!readFile(path, loadLightmapsFlag)) return 0;
    return prepareGeometry(swap, scale);
}
