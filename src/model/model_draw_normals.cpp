// The normal-vector overlay: yellow segments along the normals that lighting
// uses, face normals from each face's centre or vertex normals from each
// vertex. The depth test stays as the caller set it.
#include <GL/gl.h>

#include "model/model.h"
#include "math/vector.h"

namespace {
// The centre is (A + B + C) times the float nearest 1/3, not divided by 3.
constexpr float kOneThird = 0.33333334f;
}  // namespace

void Model::drawNormals(float length, int flat) {
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT);
    glDisable(GL_TEXTURE_2D);
    glColor3ub(255, 255, 0);
    glDisable(GL_LIGHTING);
    for (const GeomObject& object : objects) {
        const Mesh& m = object.mesh;
        if (!m.vertices) continue;
        if (flat) {
            if (!m.faceNormals || (m.faceCount > 0 && !m.faces)) continue;
            glBegin(GL_LINES);
            for (int32_t f = 0; f < m.faceCount; ++f) {
                const Face& face = m.faces[f];
                const Vec3 centre = ((m.vertices[face.a] + m.vertices[face.b]) + m.vertices[face.c]) * kOneThird;
                const Vec3 tip = centre + length * m.faceNormals[f];
                glVertex3fv(&centre.x);
                glVertex3fv(&tip.x);
            }
            glEnd();
        } else {
            if (!m.vertexNormals) continue;
            glBegin(GL_LINES);
            for (int32_t v = 0; v < m.vertexCount; ++v) {
                const Vec3 tip = m.vertices[v] + length * m.vertexNormals[v];
                glVertex3fv(&m.vertices[v].x);
                glVertex3fv(&tip.x);
            }
            glEnd();
        }
    }
    glColor3ub(255, 255, 255);
    glPopAttrib();
}
