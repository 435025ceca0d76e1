/*
 * Builds whole scenes as text in the ASCII export's layout, which the tests then write to disk
 * themselves. boxRoom and openGround join a header, a material list and the objects; box supplies
 * the quads that object turns into vertices and triangles. A light is made separately, from
 * LightText through light, and handed to boxRoom as the text to append. The material number given
 * to object must match the number its material was written with.
 */
#include "bake_fixture.h"

#include <cstdio>
#include <vector>

namespace bakefixture {

namespace {

struct P {
    float x, y, z;
};

// The format must take floats only and at most three of them. Surplus arguments are ignored, so
// callers with fewer values pad with 0. Text beyond 127 characters would be cut off.
std::string num(const char* fmt, float a, float b, float c) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// Quads (corners counter-clockwise from the front) as one object.
std::string object(const char* name, const std::vector<std::vector<P>>& quads, int material) {
    std::string s = std::string("*GEOMOBJECT {\n\t*NODE_NAME \"") + name + "\"\n";
    s += "\t*NODE_TM {\n\t\t*NODE_NAME \"" + std::string(name) +
         "\"\n\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n"
         "\t\t*TM_ROW1 0.0000\t1.0000\t0.0000\n\t\t*TM_ROW2 0.0000\t0.0000\t1.0000\n\t\t*TM_ROW3 "
         "0.0000\t0.0000\t0.0000\n\t}\n";
    s += "\t*MESH {\n\t\t*TIMEVALUE 0\n";
    // Quads share no vertices: each brings four of its own and two triangles, so a box has 24
    // vertices and 12 faces.
    s += "\t\t*MESH_NUMVERTEX " + std::to_string(quads.size() * 4) + "\n";
    s += "\t\t*MESH_NUMFACES " + std::to_string(quads.size() * 2) + "\n\t\t*MESH_VERTEX_LIST {\n";
    int v = 0;
    for (const auto& q : quads)
        for (const P& p : q)
            s += "\t\t\t*MESH_VERTEX " + std::to_string(v++) + num("\t%.4f\t%.4f\t%.4f\n", p.x, p.y, p.z);
    s += "\t\t}\n\t\t*MESH_FACE_LIST {\n";
    for (size_t i = 0; i < quads.size(); ++i) {
        // First vertex of quad i. For i = 2 it is 8, giving face 4 as 8, 9, 10 and face 5 as 8,
        // 10, 11; both keep the quad's winding and so face the same way.
        const int b = static_cast<int>(i) * 4;
        s += "\t\t\t*MESH_FACE " + std::to_string(2 * i) + ":    A: " + std::to_string(b) +
             " B: " + std::to_string(b + 1) + " C: " + std::to_string(b + 2) +
             " AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0\n";
        s += "\t\t\t*MESH_FACE " + std::to_string(2 * i + 1) + ":    A: " + std::to_string(b) +
             " B: " + std::to_string(b + 2) + " C: " + std::to_string(b + 3) +
             " AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0\n";
    }
    s += "\t\t}\n\t}\n\t*MATERIAL_REF " + std::to_string(material) + "\n}\n";
    return s;
}

// The six sides of the box [a, b] as quads facing in (inward) or out.
std::vector<std::vector<P>> box(P a, P b, bool inward) {
    // The order of corners decides which way a side faces, and the directions noted hold only
    // while a is below b on every axis.
    std::vector<std::vector<P>> q = {
        {{a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, a.y, a.z}},  // bottom, facing down
        {{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}},  // top, facing up
        {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}},  // y = a.y, facing -y
        {{b.x, b.y, a.z}, {a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}},  // y = b.y, facing +y
        {{a.x, b.y, a.z}, {a.x, a.y, a.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z}},  // x = a.x, facing -x
        {{b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}},  // x = b.x, facing +x
    };
    // Swapping the second and fourth corners turns 0, 1, 2, 3 into 0, 3, 2, 1, which reverses the
    // winding and so the facing without moving a side.
    if (inward)
        for (auto& quad : q) std::swap(quad[1], quad[3]);
    return q;
}

std::string material(int n, const char* name, float selfIllum) {
    return "\t*MATERIAL " + std::to_string(n) + " {\n\t\t*MATERIAL_NAME \"" + name +
           "\"\n\t\t*MATERIAL_CLASS \"Standard\"\n\t\t*MATERIAL_DIFFUSE 0.8000\t0.8000\t0.8000\n" +
           num("\t\t*MATERIAL_SELFILLUM %.4f\n", selfIllum, 0, 0) + "\t}\n";
}

}  // namespace

LightText lightAt(const std::string& name, const std::string& type, const std::array<float, 3>& pos,
                  const std::string& rows) {
    // Fields not set here keep the defaults of LightText; callers change them afterwards, before
    // calling light.
    LightText l;
    l.name = name;
    l.type = type;
    for (int k = 0; k < 3; ++k) l.pos[k] = pos[k];
    l.rows = rows;
    return l;
}

std::string light(const LightText& l) {
    std::string s = "*LIGHTOBJECT {\n\t*NODE_NAME \"" + l.name + "\"\n\t*LIGHT_TYPE " + l.type + "\n";
    s += "\t*NODE_TM {\n\t\t*NODE_NAME \"" + l.name + "\"\n";
    // Given rows replace the identity rotation as they stand, so they must bring their own tabs
    // and line ends. The position row follows in either case.
    s += l.rows.empty() ? "\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n\t\t*TM_ROW1 0.0000\t1.0000\t0.0000\n\t\t*TM_ROW2 "
                          "0.0000\t0.0000\t1.0000\n"
                        : l.rows;
    s += num("\t\t*TM_ROW3 %.4f\t%.4f\t%.4f\n", l.pos[0], l.pos[1], l.pos[2]) + "\t}\n";
    // The target is a second *NODE_TM in the same light object, told apart by its name and holding
    // a position only.
    if (l.target)
        s += "\t*NODE_TM {\n\t\t*NODE_NAME \"" + l.name + ".Target\"\n" +
             num("\t\t*TM_ROW3 %.4f\t%.4f\t%.4f\n", l.targetPos[0], l.targetPos[1], l.targetPos[2]) + "\t}\n";
    s += "\t*LIGHT_SHADOWS " + l.shadows + "\n\t*LIGHT_USELIGHT " + std::to_string(l.on) + "\n";
    s += "\t*LIGHT_SETTINGS {\n\t\t*TIMEVALUE 0\n\t\t*LIGHT_COLOR " + l.colour + "\n\t\t*LIGHT_INTENS " + l.intensity +
         "\n";
    // One call fills two lines; the third argument is padding.
    s += num("\t\t*LIGHT_HOTSPOT %.4f\n\t\t*LIGHT_FALLOFF %.4f\n", l.hotspot, l.falloff, 0) + "\t}\n}\n";
    return s;
}

std::string boxRoom(const std::string& after, bool glowingBlock) {
    std::string s = "*3DSMAX_ASCIIEXPORT\t200\n*MATERIAL_LIST {\n\t*MATERIAL_COUNT 2\n";
    // The count of 2 above must agree with the materials written here, whose numbers the objects
    // below refer to.
    s += material(0, "walls", 0.0f) + material(1, "block", glowingBlock ? 1.0f : 0.0f) + "}\n";
    // Facing inward, since the room is seen and lit from inside; the block faces outward and its
    // underside lies in the floor plane at z = 0.
    s += object("room", box({-20, -20, 0}, {20, 20, 30}, true), 0);
    s += object("block", box({-5, -5, 0}, {5, 5, 10}, false), 1);
    return s + after;
}

std::string openGround() {
    std::string s = "*3DSMAX_ASCIIEXPORT\t200\n*MATERIAL_LIST {\n\t*MATERIAL_COUNT 2\n";
    s += material(0, "ground", 0.0f) + material(1, "block", 0.0f) + "}\n";
    // Counter-clockwise seen from above, so the ground faces up. It runs from -40 to 40 in tenths
    // of a metre, which is 8 m.
    s += object("ground", {{{-40, -40, 0}, {40, -40, 0}, {40, 40, 0}, {-40, 40, 0}}}, 0);
    s += object("block", box({-5, -5, 0}, {5, 5, 10}, false), 1);
    return s;
}

}  // namespace bakefixture
