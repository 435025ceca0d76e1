// The whole-model sphere queries: one face test, run over every face.
#include "model/model.h"
#include "physics/collision.h"
#include "physics/face_test_local.h"
#include "physics/geometry.h"
#include "math/vector.h"

#include <cmath>

namespace {

// simpleCollision tests edges with half the sphere radius: a sphere that only
// grazes a triangle's rim is not pushed, so walking past a doorway corner does
// not snag.
constexpr float kSimpleEdgeRadiusFactor = 0.5f;

// Calls visit(n, A, B, C) with the normal and corners of every face that can
// be tested, in object and face order.
template <typename Visit>
void forEachFace(Model& model, Visit visit) {
    for (GeomObject& object : model.objects) {
        Mesh& mesh = object.mesh;
        if (!mesh.faceNormals) {
            // Tested from the next call on; this one goes on with the next object.
            computeNormals(object);
            continue;
        }
        if (!mesh.vertices || !mesh.faces) continue;
        for (int32_t j = 0; j < mesh.faceCount; ++j) {
            const Face& f = mesh.faces[j];
            visit(mesh.faceNormals[j], mesh.vertices[f.a], mesh.vertices[f.b], mesh.vertices[f.c]);
        }
    }
}

}  // namespace

bool faceHit(const Vec3& n, const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& p, float r, float e) {
    const float D = -dot(n, A);
    const float dist = dot(n, p) + D;
    if (std::fabs(dist) >= r) return false;
    const Vec3 q = p - dist * n;  // p dropped into the plane
    return pointInTriangle(q, A, B, C) || sphereTouchesEdge(p, e, A, B, C);
}

Vec3 simpleCollision(Model& model, const Vec3& centre, float r) {
    Vec3 p = centre;
    const float e = r * kSimpleEdgeRadiusFactor;
    forEachFace(model, [&](const Vec3& n, const Vec3& A, const Vec3& B, const Vec3& C) {
        if (!faceHit(n, A, B, C, p, r, e)) return;
        const float d = dot(p, n) - dot(n, A);
        if (d > 0.0f)
            p = p + (r - d) * n;
        else
            p = p - (d + r) * n;
    });
    return p;
}

void gatherTriangles(Model& model, std::vector<CollisionTriangle>& list, const Vec3& centre, float r) {
    forEachFace(model, [&](const Vec3& n, const Vec3& A, const Vec3& B, const Vec3& C) {
        if (faceHit(n, A, B, C, centre, r, r)) list.push_back(CollisionTriangle{A, B, C, n});
    });
}
