// What the OBJ and MTL tests share: a scene written into a temporary folder
// and read through the scene layer, as the program reads it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/model.h"
#include "scenefile/scene_file.h"
#include "support/temp_dir.h"

namespace objtest {

inline void quiet(const char*, const char*) {}

struct Loaded {
    int ok = 0;
    Model model;
    scenefile::SceneInfo info;
    std::string error() const { return model.lastError; }
};

// Reads `path` as the program does, with message boxes kept quiet.
inline void load(const std::string& path, Loaded& out, scenefile::UpAxis up = scenefile::UpAxis::Y) {
    setModelMessageBox(quiet);
    scenefile::ReadOptions options;
    options.objUp = up;
    out.ok = scenefile::readScene(path.c_str(), options, out.model, out.info);
}

inline long faceCount(const Model& m) {
    long n = 0;
    for (const GeomObject& o : m.objects) n += o.mesh.faceCount;
    return n;
}

// Twice the area of a triangle of an object, with its normal's sign along `axis`.
inline double signedArea2(const Mesh& m, const Face& f, int axis) {
    const Vec3& a = m.vertices[f.a];
    const Vec3& b = m.vertices[f.b];
    const Vec3& c = m.vertices[f.c];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    return n[axis];
}

}  // namespace objtest
