/*
 * Writes a room as a 3ds Max ASCII export and chooses the lightmap file names it refers to.
 * writeAse() emits the scene header, the material list, one mesh per object and, on request, the
 * lights, all through Out, which indents each line with tabs. Objects, materials, atlases and
 * lightmaps are tied together only by position: index i means the same object in each list.
 * Positions and directions are turned from y-up to z-up on their way out, while the room itself
 * stays unchanged.
 */
#include "ase_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "tvert_table.h"

namespace roomgen {

namespace {

// Borrows the stream; writeAse() owns and closes it.
struct Out {
    FILE* f;
    // The attribute has the compiler check arguments against the format; the positions are 3 and 4
    // because the implicit this counts as the first.
    void line(int indent, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
};

void Out::line(int indent, const char* fmt, ...) {
    for (int i = 0; i < indent; ++i) std::fputc('\t', f);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(f, fmt, ap);
    va_end(ap);
    std::fputc('\n', f);
}

// Turns y-up into z-up: (1, 2, 3) becomes (1, -3, 2) before scaling. This is a rotation, not a
// mirroring, so triangles keep their winding and can be written in their original corner order.
V3 filePos(V3 p) { return {p.x * kFileUnitsPerMetre, -p.z * kFileUnitsPerMetre, p.y * kFileUnitsPerMetre}; }
// The same rotation without the scale, so unit vectors stay unit length.
V3 fileDir(V3 n) { return {n.x, -n.z, n.y}; }

// Writes only the properties; the caller opens and closes the enclosing block, which leaves room
// for diffuseMap() to add a map inside it.
void standardMaterial(Out& o, int in, const std::string& name, float selfIllum) {
    o.line(in, "*MATERIAL_NAME \"%s\"", name.c_str());
    o.line(in, "*MATERIAL_CLASS \"Standard\"");
    o.line(in, "*MATERIAL_AMBIENT 0.6000\t0.6000\t0.6000");
    o.line(in, "*MATERIAL_DIFFUSE 1.0000\t1.0000\t1.0000");
    o.line(in, "*MATERIAL_SPECULAR 0.9000\t0.9000\t0.9000");
    o.line(in, "*MATERIAL_SHINE 0.1000");
    o.line(in, "*MATERIAL_SHINESTRENGTH 0.0000");
    o.line(in, "*MATERIAL_TRANSPARENCY 0.0000");
    o.line(in, "*MATERIAL_WIRESIZE 1.0000");
    o.line(in, "*MATERIAL_SHADING Blinn");
    o.line(in, "*MATERIAL_XP_FALLOFF 0.0000");
    o.line(in, "*MATERIAL_SELFILLUM %.4f", selfIllum);
    o.line(in, "*MATERIAL_FALLOFF In");
    o.line(in, "*MATERIAL_XP_TYPE Filter");
}

// A node's transform: its axes (rows 0 to 2) and its position.
void nodeTransform(Out& o, const char* name, V3 x, V3 y, V3 z, V3 pos) {
    o.line(1, "*NODE_TM {");
    o.line(2, "*NODE_NAME \"%s\"", name);
    o.line(2, "*INHERIT_POS 0 0 0");
    o.line(2, "*INHERIT_ROT 0 0 0");
    o.line(2, "*INHERIT_SCL 0 0 0");
    o.line(2, "*TM_ROW0 %.4f\t%.4f\t%.4f", x.x, x.y, x.z);
    o.line(2, "*TM_ROW1 %.4f\t%.4f\t%.4f", y.x, y.y, y.z);
    o.line(2, "*TM_ROW2 %.4f\t%.4f\t%.4f", z.x, z.y, z.z);
    // The position goes out twice, as the matrix's last row and as TM_POS, and the two must agree.
    o.line(2, "*TM_ROW3 %.4f\t%.4f\t%.4f", pos.x, pos.y, pos.z);
    o.line(2, "*TM_POS %.4f\t%.4f\t%.4f", pos.x, pos.y, pos.z);
    o.line(2, "*TM_ROTAXIS 0.0000\t0.0000\t0.0000");
    o.line(2, "*TM_ROTANGLE 0.0000");
    o.line(2, "*TM_SCALE 1.0000\t1.0000\t1.0000");
    o.line(2, "*TM_SCALEAXIS 0.0000\t0.0000\t0.0000");
    o.line(2, "*TM_SCALEAXISANG 0.0000");
    o.line(1, "}");
}

void diffuseMap(Out& o, int in, int mapNo, const std::string& bitmap) {
    o.line(in, "*MAP_DIFFUSE {");
    o.line(in + 1, "*MAP_NAME \"Map #%d\"", mapNo);
    o.line(in + 1, "*MAP_CLASS \"Bitmap\"");
    o.line(in + 1, "*MAP_SUBNO 1");
    o.line(in + 1, "*MAP_AMOUNT 1.0000");
    o.line(in + 1, "*BITMAP \"%s\"", bitmap.c_str());
    o.line(in + 1, "*MAP_TYPE Screen");
    o.line(in + 1, "*UVW_U_OFFSET 0.0000");
    o.line(in + 1, "*UVW_V_OFFSET 0.0000");
    o.line(in + 1, "*UVW_U_TILING 1.0000");
    o.line(in + 1, "*UVW_V_TILING 1.0000");
    o.line(in + 1, "*UVW_ANGLE 0.0000");
    o.line(in + 1, "*UVW_BLUR 1.0000");
    o.line(in + 1, "*UVW_BLUR_OFFSET 0.0000");
    o.line(in + 1, "*UVW_NOUSE_AMT 1.0000");
    o.line(in + 1, "*UVW_NOISE_SIZE 1.0000");
    o.line(in + 1, "*UVW_NOISE_LEVEL 1");
    o.line(in + 1, "*UVW_NOISE_PHASE 0.0000");
    o.line(in + 1, "*BITMAP_FILTER Pyramidal");
    o.line(in, "}");
}

using TVertTable = lightbake::TexVertTable;

// Serves both texture channels, which differ only in indentation and data. Each face holds three
// indices into table.verts, not into the mesh's vertex list.
void tvertBlock(Out& o, int in, const TVertTable& table, const std::vector<std::array<int, 3>>& faces) {
    o.line(in, "*MESH_NUMTVERTEX %d", static_cast<int>(table.verts.size()));
    o.line(in, "*MESH_TVERTLIST {");
    for (size_t i = 0; i < table.verts.size(); ++i)
        o.line(in + 1, "*MESH_TVERT %d\t%.6f\t%.6f\t0.0000", static_cast<int>(i), table.verts[i].x,
               table.verts[i].y);
    o.line(in, "}");
    o.line(in, "*MESH_NUMTVFACES %d", static_cast<int>(faces.size()));
    o.line(in, "*MESH_TFACELIST {");
    for (size_t i = 0; i < faces.size(); ++i)
        o.line(in + 1, "*MESH_TFACE %d\t%d\t%d\t%d", static_cast<int>(i), faces[i][0], faces[i][1],
               faces[i][2]);
    o.line(in, "}");
}

// Merges all patches of one object into a single mesh. Vertices are not shared between patches, so
// each keeps its own normal and lightmap position along a seam.
void geomObject(Out& o, const Room& room, int obj, const Atlas& atlas) {
    const std::string& name = room.objects[obj].name;
    // These point into the room's patches, which stay unchanged while the object is written.
    std::vector<const Vertex*> verts;
    std::vector<std::array<int, 3>> faces;
    for (const Patch& p : room.patches) {
        if (p.object != obj) continue;
        // Patch triangles count from their own first vertex, so they are shifted by what is
        // already there: after a patch of 4 vertices, {0, 1, 2} becomes {4, 5, 6}.
        const int base = static_cast<int>(verts.size());
        for (const Vertex& v : p.verts) verts.push_back(&v);
        for (const auto& t : p.tris) faces.push_back({base + t[0], base + t[1], base + t[2]});
    }
    // The pivot sits at the centre of the object's bounds, as modelling leaves it.
    V3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    // Bounds are taken after conversion because filePos() negates one axis, which would exchange
    // its minimum and maximum. With no vertices the huge start values cancel and the pivot is the
    // origin.
    for (const Vertex* v : verts) {
        mn = vmin(mn, filePos(v->pos));
        mx = vmax(mx, filePos(v->pos));
    }
    const V3 pivot = (mn + mx) * 0.5f;

    o.line(0, "*GEOMOBJECT {");
    o.line(1, "*NODE_NAME \"%s\"", name.c_str());
    nodeTransform(o, name.c_str(), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, pivot);
    o.line(1, "*MESH {");
    o.line(2, "*TIMEVALUE 0");
    o.line(2, "*MESH_NUMVERTEX %d", static_cast<int>(verts.size()));
    o.line(2, "*MESH_NUMFACES %d", static_cast<int>(faces.size()));
    o.line(2, "*MESH_VERTEX_LIST {");
    for (size_t i = 0; i < verts.size(); ++i) {
        // Vertices are written in scene coordinates, not relative to the pivot, so moving the
        // pivot alone would not move the mesh.
        const V3 p = filePos(verts[i]->pos);
        o.line(3, "*MESH_VERTEX %4d\t%.4f\t%.4f\t%.4f", static_cast<int>(i), p.x, p.y, p.z);
    }
    o.line(2, "}");
    o.line(2, "*MESH_FACE_LIST {");
    for (size_t i = 0; i < faces.size(); ++i)
        o.line(3, "*MESH_FACE %4d:    A: %4d B: %4d C: %4d AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0",
               static_cast<int>(i), faces[i][0], faces[i][1], faces[i][2]);
    o.line(2, "}");

    // Each channel has its own vertex list and face indices, since corners that share a base
    // coordinate may have different lightmap coordinates.
    TVertTable base, light;
    std::vector<std::array<int, 3>> baseFaces, lightFaces;
    // Lightmap positions are in texels and the file wants fractions of the atlas: texel 4 of an
    // 8-texel side becomes 0.5. The atlas sides must therefore not be zero.
    const float invW = 1.0f / static_cast<float>(atlas.width), invH = 1.0f / static_cast<float>(atlas.height);
    for (const auto& f : faces) {
        std::array<int, 3> b{}, l{};
        for (int k = 0; k < 3; ++k) {
            const Vertex* v = verts[f[k]];
            b[k] = base.add(v->uv);
            l[k] = light.add({v->lm.x * invW, v->lm.y * invH});
        }
        baseFaces.push_back(b);
        lightFaces.push_back(l);
    }
    tvertBlock(o, 2, base, baseFaces);
    o.line(2, "*MESH_NUMCVERTEX 0");
    // The base texture uses the mesh's default channel; the lightmap goes in channel 3.
    o.line(2, "*MESH_MAPPINGCHANNEL 3 {");
    tvertBlock(o, 3, light, lightFaces);
    o.line(2, "}");
    o.line(2, "*MESH_NORMALS {");
    for (size_t i = 0; i < faces.size(); ++i) {
        const V3 a = verts[faces[i][0]]->pos, b = verts[faces[i][1]]->pos, c = verts[faces[i][2]]->pos;
        // The face normal follows from the corner order by the right-hand rule. Computing it
        // before the rotation gives the same result as after.
        const V3 fn = fileDir(normalize(cross(b - a, c - a)));
        o.line(3, "*MESH_FACENORMAL %d\t%.4f\t%.4f\t%.4f", static_cast<int>(i), fn.x, fn.y, fn.z);
        for (int k = 0; k < 3; ++k) {
            // Normals are listed per face corner, so a vertex used by several faces is repeated
            // under each.
            const V3 vn = fileDir(verts[faces[i][k]]->normal);
            o.line(4, "*MESH_VERTEXNORMAL %d\t%.4f\t%.4f\t%.4f", faces[i][k], vn.x, vn.y, vn.z);
        }
    }
    o.line(2, "}");
    o.line(1, "}");
    o.line(1, "*PROP_MOTIONBLUR 0");
    o.line(1, "*PROP_CASTSHADOW 1");
    o.line(1, "*PROP_RECVSHADOW 1");
    // Works as a reference because writeAse() lists one material per object in the same order.
    o.line(1, "*MATERIAL_REF %d", obj);
    o.line(0, "}");
}

// A spot's cone as the exporter writes it: full angles in degrees.
struct Cone {
    float hotspot = 0.0f, falloff = 0.0f;
};

// A light object as the exporter writes it; colour and intensity split so
// that the brightest channel of the colour is 1. Spots and directional
// lights shine along their negative z axis.
void lightObject(Out& o, const char* name, const char* type, V3 pos, V3 axisZ, V3 power,
                 const Cone* cone = nullptr) {
    // The small floor keeps a black light from dividing by zero. A power of (2, 1, 0.5) gives
    // intensity 2 and colour (1, 0.5, 0.25).
    const float m = std::max({power.x, power.y, power.z, 1e-6f});
    const V3 z = normalize(axisZ);
    // Builds a right-handed frame around z. The helper axis changes when z is close to vertical,
    // because the cross product of nearly parallel vectors is too short to give a reliable
    // direction.
    const V3 x = normalize(cross(std::fabs(z.z) < 0.9f ? V3{0, 0, 1} : V3{1, 0, 0}, z)), y = cross(z, x);
    o.line(0, "*LIGHTOBJECT {");
    o.line(1, "*NODE_NAME \"%s\"", name);
    o.line(1, "*LIGHT_TYPE %s", type);
    nodeTransform(o, name, x, y, z, pos);
    o.line(1, "*LIGHT_SHADOWS Raytraced");
    o.line(1, "*LIGHT_USELIGHT 1");
    o.line(1, "*LIGHT_SETTINGS {");
    o.line(2, "*TIMEVALUE 0");
    o.line(2, "*LIGHT_COLOR %.4f\t%.4f\t%.4f", power.x / m, power.y / m, power.z / m);
    o.line(2, "*LIGHT_INTENS %.4f", m);
    // Callers pass a cone only for spots, so other lights get no angle lines.
    if (cone) {
        o.line(2, "*LIGHT_HOTSPOT %.4f", cone->hotspot);
        o.line(2, "*LIGHT_FALLOFF %.4f", cone->falloff);
    }
    o.line(1, "}");
    o.line(0, "}");
}

}  // namespace

// Returns one entry per object, in object order, as writeAse() looks them up by index. Emissive
// objects all share a single white bitmap.
std::vector<LightmapFile> lightmapFiles(const Room& room) {
    std::vector<LightmapFile> files;
    for (size_t i = 0; i < room.objects.size(); ++i) {
        const BakeObject& def = room.objects[i];
        if (def.emissive) {
            files.push_back({"lm_white.bmp", "D:\\bake\\room027\\lm_white.bmp"});
            continue;
        }
        // Formats and path styles alternate by object index: even ones get a .bmp with a full
        // drive path, odd ones a .tga with a bare name. Emissive objects take up an index too, so
        // inserting or removing an object changes the names of those after it.
        const bool bmp = (i % 2) == 0;
        const std::string name = "lm_" + def.name + (bmp ? ".bmp" : ".tga");
        files.push_back({name, bmp ? "D:\\bake\\room027\\" + name : name});
    }
    return files;
}

// atlases, lightmaps and room.looks need an entry for every object, as they are indexed without
// checks. Returns false if the file can't be opened or a write fails, in which case a partial file
// may remain.
bool writeAse(const std::string& path, const Room& room, const std::vector<Atlas>& atlases,
              const std::vector<BaseTexture>& textures, const std::vector<LightmapFile>& lightmaps,
              bool lightObjects) {
    // Binary mode keeps line ends as a single newline on every platform. The deleter closes the
    // file on any early exit.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    Out o{file.get()};
    o.line(0, "*3DSMAX_ASCIIEXPORT\t200");
    o.line(0, "*COMMENT \"AsciiExport Version  2,00 - lumivar-roomgen\"");
    o.line(0, "*SCENE {");
    o.line(1, "*SCENE_FILENAME \"room027.max\"");
    o.line(1, "*SCENE_FIRSTFRAME 0");
    o.line(1, "*SCENE_LASTFRAME 100");
    o.line(1, "*SCENE_FRAMESPEED 30");
    o.line(1, "*SCENE_TICKSPERFRAME 160");
    o.line(1, "*SCENE_BACKGROUND_STATIC 0.0000\t0.0000\t0.0000");
    o.line(1, "*SCENE_AMBIENT_STATIC 0.0000\t0.0000\t0.0000");
    o.line(0, "}");
    o.line(0, "*MATERIAL_LIST {");
    o.line(1, "*MATERIAL_COUNT %d", static_cast<int>(room.objects.size()));
    // Map numbers run on across materials: object i gets 2i + 1 for its base texture and 2i + 2
    // for its lightmap.
    int mapNo = 1;
    for (size_t i = 0; i < room.objects.size(); ++i) {
        const BakeObject& def = room.objects[i];
        const float selfIllum = def.emissive ? 1.0f : 0.0f;
        o.line(1, "*MATERIAL %d {", static_cast<int>(i));
        o.line(2, "*MATERIAL_NAME \"%s\"", def.name.c_str());
        o.line(2, "*MATERIAL_CLASS \"Multi/Sub-Object\"");
        o.line(2, "*MATERIAL_AMBIENT 0.6000\t0.6000\t0.6000");
        o.line(2, "*MATERIAL_DIFFUSE 1.0000\t1.0000\t1.0000");
        o.line(2, "*MATERIAL_SPECULAR 0.9000\t0.9000\t0.9000");
        o.line(2, "*MATERIAL_SHINE 0.1000");
        o.line(2, "*MATERIAL_SHINESTRENGTH 0.0000");
        o.line(2, "*MATERIAL_TRANSPARENCY 0.0000");
        o.line(2, "*MATERIAL_WIRESIZE 1.0000");
        o.line(2, "*MATERIAL_SELFILLUM %.4f", selfIllum);
        // Submaterial 0 carries the base texture and submaterial 1 the lightmap, both as diffuse
        // maps.
        o.line(2, "*NUMSUBMTLS 2");
        o.line(2, "*SUBMATERIAL 0 {");
        standardMaterial(o, 3, def.name + "_base", selfIllum);
        diffuseMap(o, 3, mapNo++, textures[static_cast<size_t>(room.looks[i].tex)].bitmapPath);
        o.line(2, "}");
        o.line(2, "*SUBMATERIAL 1 {");
        standardMaterial(o, 3, def.name + "_lightmap", selfIllum);
        diffuseMap(o, 3, mapNo++, lightmaps[i].bitmapPath);
        o.line(2, "}");
        o.line(1, "}");
    }
    o.line(0, "}");
    for (size_t i = 0; i < room.objects.size(); ++i) geomObject(o, room, static_cast<int>(i), atlases[i]);
    if (lightObjects) {
        for (size_t i = 0; i < room.lamps.size(); ++i) {
            const SphereLight& lamp = room.lamps[i];
            const std::string name = "Lamp" + std::to_string(i);
            if (!lamp.spot) {
                // An omni light shines equally in all directions, so any axis will do.
                lightObject(o, name.c_str(), "Omni", filePos(lamp.centre), {0, 0, 1}, lamp.intensity);
                continue;
            }
            // Turns the cosine of a half angle into a full angle in degrees: 0.5 means 60 degrees
            // either side, written as 120. Clamping guards against rounding just past 1, for which
            // acos gives NaN.
            auto degrees = [](float cosHalf) { return 2.0f * std::acos(std::clamp(cosHalf, -1.0f, 1.0f)) * 180.0f / kPi; };
            const Cone cone{degrees(lamp.cosHotspot), degrees(lamp.cosFalloff)};
            // The direction is negated because the node's z axis must point against the beam.
            lightObject(o, name.c_str(), "Free", filePos(lamp.centre), -fileDir(lamp.spotDirection), lamp.intensity,
                        &cone);
        }
        // A directional light shines along its negative z axis.
        for (size_t i = 0; i < room.suns.size(); ++i)
            lightObject(o, ("Sun" + std::to_string(i)).c_str(), "Directional", filePos(room.suns[i].toSun * 50.0f),
                        fileDir(room.suns[i].toSun), room.suns[i].irradiance);
    }
    // Single writes are not checked; the stream remembers an error until here. Closing flushes the
    // last buffer and can fail as well, so its result counts. release() keeps the deleter from
    // closing a second time; after a write error it is skipped and the deleter closes the file.
    return std::ferror(file.get()) == 0 && std::fclose(file.release()) == 0;
}

}  // namespace roomgen
