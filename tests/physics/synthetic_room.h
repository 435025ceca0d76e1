// Small rooms built in the test: triangles with their normals, as collision
// triangles or as the objects of a Model.
#pragma once

#include <cmath>
#include <vector>

#include "model/model.h"
#include "physics/collision.h"
#include "math/vector.h"

namespace room {

struct Triangle {
    Vec3 a, b, c;
    Vec3 normal;
};

// The triangle abc with its counter-clockwise normal.
inline Triangle triangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 n = cross(b - a, c - a);
    normalize(n);
    return Triangle{a, b, c, n};
}

// A large triangle lying in the plane through `point` with unit normal
// `normal` (counter-clockwise about it); it covers the disc of radius
// size / 2 around the point.
inline Triangle planeTriangle(const Vec3& point, Vec3 normal, float size = 40.0f) {
    normalize(normal);
    const Vec3 helper = std::fabs(normal.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    Vec3 u = cross(normal, helper);
    normalize(u);
    const Vec3 v = cross(normal, u);
    Vec3 corners[3];
    for (int k = 0; k < 3; ++k) {
        const float angle = 2.0943951f * static_cast<float>(k);
        corners[k] = point + size * (std::cos(angle) * u + std::sin(angle) * v);
    }
    return Triangle{corners[0], corners[1], corners[2], normal};
}

inline CollisionTriangle collision(const Triangle& t) { return CollisionTriangle{t.a, t.b, t.c, t.normal}; }

inline std::vector<CollisionTriangle> collisionList(const std::vector<Triangle>& triangles) {
    std::vector<CollisionTriangle> list;
    for (const Triangle& t : triangles) list.push_back(collision(t));
    return list;
}

// Appends one object holding the triangles, three vertices each, with face
// normals unless asked to leave them out.
inline void addObject(Model& model, const std::vector<Triangle>& triangles, bool withFaceNormals = true) {
    GeomObject object;
    Mesh& mesh = object.mesh;
    const int count = static_cast<int>(triangles.size());
    mesh.faceCount = count;
    mesh.vertexCount = 3 * count;
    mesh.faces = new Face[count];
    mesh.vertices = new Vec3[3 * count];
    if (withFaceNormals) mesh.faceNormals = new Vec3[count];
    for (int i = 0; i < count; ++i) {
        const uint16_t first = static_cast<uint16_t>(3 * i);
        mesh.vertices[first] = triangles[i].a;
        mesh.vertices[first + 1] = triangles[i].b;
        mesh.vertices[first + 2] = triangles[i].c;
        mesh.faces[i] = Face{first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)};
        if (withFaceNormals) mesh.faceNormals[i] = triangles[i].normal;
    }
    model.objects.push_back(object);
}

}  // namespace room
