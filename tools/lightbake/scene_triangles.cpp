/*
 * Appends one entry per triangle to each parallel list, so the index a ray hit returns finds that
 * triangle's data in all of them. Vertex data is copied: later changes to the scene do not reach
 * the result.
 */
#include "scene_triangles.h"

namespace lightbake {

SceneTriangles flattenScene(const BakeScene& world) {
    SceneTriangles s;
    for (size_t pi = 0; pi < world.patches.size(); ++pi) {
        const Patch& p = world.patches[pi];
        const BakeObject& def = world.objects[p.object];
        for (const auto& t : p.tris) {
            const Vertex& a = p.verts[t[0]];
            const Vertex& b = p.verts[t[1]];
            const Vertex& c = p.verts[t[2]];
            s.corners.push_back({a.pos, b.pos, c.pos, def.occluder && !def.emissive});
            s.object.push_back(p.object);
            s.patch.push_back(static_cast<int>(pi));
            s.lm.push_back({a.lm, b.lm, c.lm});
            s.uv.push_back({a.uv, b.uv, c.uv});
            s.normal.push_back({a.normal, b.normal, c.normal});
            // Follows the corners' winding; a triangle without area gets (0, 0, 0).
            s.faceNormal.push_back(unitByReciprocal(cross(b.pos - a.pos, c.pos - a.pos)));
        }
    }
    s.bvh.build(s.corners);
    return s;
}

}  // namespace lightbake
