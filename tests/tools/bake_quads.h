// A lightbake world for the baker's tests of charts and lightmaps, made in
// code rather than read from a scene.
#pragma once

#include <utility>

#include "bake_scene.h"

namespace bakefixture {

// One object of two quads side by side in the plane y = 0 facing up: a
// width x depth one and a thin strip beside it.
inline lightbake::BakeScene twoQuads(float width, float depth, float strip) {
    lightbake::BakeScene world;
    lightbake::BakeObject def;
    def.name = "quads";
    world.objects.push_back(def);
    auto quad = [&](float x0, float x1, float z0, float z1) {
        lightbake::Patch p;
        for (auto [x, z] : {std::pair{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}}) {
            lightbake::Vertex v;
            v.pos = {x, 0, z};
            v.normal = {0, 1, 0};
            v.chart = {x, z};
            p.verts.push_back(v);
        }
        p.tris = {{0, 1, 2}, {0, 2, 3}};
        world.patches.push_back(p);
    };
    quad(0, width, 0, depth);
    quad(width, width + strip, 0, depth);
    return world;
}

}  // namespace bakefixture
