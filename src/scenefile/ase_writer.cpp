/*
 * Writes a Model, and the lights of a SceneInfo if one is given, as the text of the ASCII export.
 * writeAseScene first refuses what the layout cannot hold, then opens the file and runs one Writer
 * through header, materials, objects and lights, in the order of the file. The Writer turns world
 * values into the file's axes and units and hands each line to Out, which adds the tabs and the
 * line end. Objects and materials are tied by number alone, so the material list and the objects'
 * *MATERIAL_REF lines must choose their numbers by the same layout flag. Write errors are not
 * looked at line by line; the stream remembers them and writeAseScene asks once at the end.
 */
#include "scenefile/ase_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "model/model.h"

namespace scenefile {

namespace {

// The inverse of the reader's kAseScale (0.1). Change one without the other and a scene written
// and read back comes out at another size.
constexpr float kFileUnitsPerMetre = 10.0f;

// Undoes the reader's worldPoint: world (1, 2, 3) is written as (10, -30, 20), and the reader
// makes (1, 2, 3) of it again.
Vec3 filePoint(const Vec3& p) {
    return Vec3(p.x * kFileUnitsPerMetre, -p.z * kFileUnitsPerMetre, p.y * kFileUnitsPerMetre);
}
// The same turn as filePoint without the scale, so a unit vector stays one. It is a rotation, not
// a mirroring, so faces keep their winding.
Vec3 fileDirection(const Vec3& d) { return Vec3(d.x, -d.z, d.y); }

Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// A zero vector, or one whose length is not a number, gives Vec3() instead of a division by zero;
// the negated test is what catches the second case.
Vec3 normalised(const Vec3& a) {
    const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    if (!(l > 0.0f)) return Vec3();
    const float s = 1.0f / l;
    return Vec3(a.x * s, a.y * s, a.z * s);
}

// Names in quotes: the reader ends them at the next quote.
std::string quotable(std::string s) {
    // The limit counts bytes and holds for whatever is quoted: names, the comment and bitmap paths
    // alike.
    if (s.size() > 127) s.resize(127);
    // One character is put in for one, so the length stays. A line break would cut the line in
    // two, and a zero byte would end the text early, since callers pass it on through c_str().
    for (char& c : s)
        if (c == '"' || c == '\n' || c == '\r' || c == '\0') c = '\'';
    return s;
}

class Out {
public:
    // The file is opened in binary mode, so the end chosen here reaches the disk unchanged on
    // every platform.
    Out(std::FILE* f, bool crlf) : f_(f), end_(crlf ? "\r\n" : "\n") {}
    // The attribute counts the hidden `this` as argument 1, which makes fmt the third and the
    // first value the fourth. fmt carries no line break of its own; a failed write shows only in
    // the stream's error flag.
    void line(int indent, const char* fmt, ...) __attribute__((format(printf, 3, 4))) {
        for (int i = 0; i < indent; ++i) std::fputc('\t', f_);
        va_list ap;
        va_start(ap, fmt);
        std::vfprintf(f_, fmt, ap);
        va_end(ap);
        std::fputs(end_, f_);
    }

private:
    // Borrowed: writeAseScene opens and closes it, and must not close it while lines are still to
    // be written.
    std::FILE* f_;
    const char* end_;
};

// One Writer serves one file, since its map numbers run on from the first material to the last. It
// keeps references to the model, lightmaps and layout, so these must outlive it.
class Writer {
public:
    Writer(Out& out, const Model& model, const std::vector<std::string>& lightmaps, const std::string& folder,
           const AseLayout& layout)
        : o(out),
          model(model),
          lightmaps(lightmaps),
          folder(folder),
          layout(layout),
          decimals(layout.exporterFields ? 4 : 6),
          width(layout.exporterFields ? 4 : 0) {}

    void header() {
        o.line(0, "*3DSMAX_ASCIIEXPORT\t200");
        o.line(0, "*COMMENT \"%s\"", quotable(layout.comment).c_str());
        if (!layout.exporterFields) return;
        const std::string name = layout.sceneFileName.empty() ? "scene.max" : layout.sceneFileName;
        o.line(0, "*SCENE {");
        o.line(1, "*SCENE_FILENAME \"%s\"", quotable(name).c_str());
        o.line(1, "*SCENE_FIRSTFRAME 0");
        o.line(1, "*SCENE_LASTFRAME 100");
        o.line(1, "*SCENE_FRAMESPEED 30");
        o.line(1, "*SCENE_TICKSPERFRAME 160");
        o.line(1, "*SCENE_BACKGROUND_STATIC 0.0000\t0.0000\t0.0000");
        o.line(1, "*SCENE_AMBIENT_STATIC 0.0000\t0.0000\t0.0000");
        o.line(0, "}");
    }

    void materials() {
        o.line(0, "*MATERIAL_LIST {");
        // The numbers given out here are those object() refers to: the place in the Model's list
        // when materials go out as given, else the object's own index.
        if (layout.materialsAsGiven) {
            o.line(1, "*MATERIAL_COUNT %zu", model.materials.size());
            for (size_t k = 0; k < model.materials.size(); ++k) {
                o.line(1, "*MATERIAL %zu {", k);
                givenMaterial(2, model.materials[k]);
                o.line(1, "}");
            }
        } else {
            // Counts every object, also those objects() leaves out, so that material i stays
            // object i's. With three objects and no faces in the second, materials 0, 1 and 2 are
            // written and the objects refer to 0 and 2.
            o.line(1, "*MATERIAL_COUNT %zu", model.objects.size());
            for (size_t i = 0; i < model.objects.size(); ++i) objectMaterial(i);
        }
        o.line(0, "}");
    }

    void objects() {
        for (size_t i = 0; i < model.objects.size(); ++i) {
            const Mesh& m = model.objects[i].mesh;
            // The original index is passed on, not a count of objects written, because the
            // material numbers and lightmaps go by it.
            if (m.faceCount > 0 && m.vertexCount > 0 && m.faces && m.vertices) object(i);
        }
    }

    void lights(const SceneInfo& info) {
        for (const SceneLight& l : info.lights) light(l);
    }

private:
    std::string relative(const char* file) const {
        std::error_code ec;
        // A relative name is resolved against the working directory, not against the folder of the
        // file being written.
        const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
        if (ec) return file;
        // Works on the text of the paths alone, so the image need not exist. From folder /a/b,
        // /a/tex/x.png becomes ../tex/x.png. The result is empty when no relative path leads
        // there, as between two Windows drives; then the absolute path is written.
        const std::filesystem::path rel = absolute.lexically_relative(folder);
        return rel.empty() ? absolute.string() : rel.string();
    }

    std::string textureName(int32_t index) const {
        // An index outside the list, -1 among them, gives an empty name, which the callers take as
        // "no map".
        if (index < 0 || static_cast<size_t>(index) >= model.textureNames.size()) return "";
        return layout.materialsAsGiven ? std::string(model.textureNames[index]) : relative(model.textureNames[index]);
    }

    // A node's transform: axes (rows 0 to 2; null: the position alone) and position.
    void nodeTransform(const std::string& name, const Vec3* axes, const Vec3& pos, int places) {
        static const Vec3 identity[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
        const bool full = layout.exporterFields;
        // With the exporter's fields every node has all its rows, so a spot's target, which comes
        // without axes, gets the identity. Otherwise axes stay null and the loop below writes no
        // rows 0 to 2.
        if (full && !axes) axes = identity;
        o.line(1, "*NODE_TM {");
        o.line(2, "*NODE_NAME \"%s\"", quotable(name).c_str());
        if (full) {
            o.line(2, "*INHERIT_POS 0 0 0");
            o.line(2, "*INHERIT_ROT 0 0 0");
            o.line(2, "*INHERIT_SCL 0 0 0");
        }
        for (int r = 0; axes && r < 3; ++r)
            o.line(2, "*TM_ROW%d %.*f\t%.*f\t%.*f", r, places, axes[r].x, places, axes[r].y, places, axes[r].z);
        // The row the reader takes a position from, both for the light (first *NODE_TM) and for
        // its target (second), so it is written in every layout.
        o.line(2, "*TM_ROW3 %.*f\t%.*f\t%.*f", places, pos.x, places, pos.y, places, pos.z);
        if (full) {
            o.line(2, "*TM_POS %.*f\t%.*f\t%.*f", places, pos.x, places, pos.y, places, pos.z);
            o.line(2, "*TM_ROTAXIS 0.0000\t0.0000\t0.0000");
            o.line(2, "*TM_ROTANGLE 0.0000");
            o.line(2, "*TM_SCALE 1.0000\t1.0000\t1.0000");
            o.line(2, "*TM_SCALEAXIS 0.0000\t0.0000\t0.0000");
            o.line(2, "*TM_SCALEAXISANG 0.0000");
        }
        o.line(1, "}");
    }

    // A material's own fields; a Multi/Sub-Object one has no shading of its own.
    void fields(int in, const Material& m, const std::string& name, bool multi) {
        const bool full = layout.exporterFields && !multi;
        o.line(in, "*MATERIAL_NAME \"%s\"", quotable(name).c_str());
        o.line(in, "*MATERIAL_CLASS \"%s\"", multi ? "Multi/Sub-Object" : "Standard");
        o.line(in, "*MATERIAL_AMBIENT %.4f\t%.4f\t%.4f", m.ambient[0], m.ambient[1], m.ambient[2]);
        o.line(in, "*MATERIAL_DIFFUSE %.4f\t%.4f\t%.4f", m.diffuse[0], m.diffuse[1], m.diffuse[2]);
        o.line(in, "*MATERIAL_SPECULAR %.4f\t%.4f\t%.4f", m.specular[0], m.specular[1], m.specular[2]);
        o.line(in, "*MATERIAL_SHINE %.4f", m.shine);
        o.line(in, "*MATERIAL_SHINESTRENGTH %.4f", m.shineStrength);
        o.line(in, "*MATERIAL_TRANSPARENCY %.4f", m.transparency);
        o.line(in, "*MATERIAL_WIRESIZE 1.0000");
        if (full) {
            o.line(in, "*MATERIAL_SHADING Blinn");
            o.line(in, "*MATERIAL_XP_FALLOFF 0.0000");
        }
        o.line(in, "*MATERIAL_SELFILLUM %.4f", m.selfIllum);
        if (full) {
            o.line(in, "*MATERIAL_FALLOFF In");
            o.line(in, "*MATERIAL_XP_TYPE Filter");
        }
    }

    void map(int in, const std::string& bitmap) {
        o.line(in, "*MAP_DIFFUSE {");
        // Numbered through the whole file, so two maps never share a name, even when they show the
        // same bitmap.
        o.line(in + 1, "*MAP_NAME \"Map #%d\"", mapNumber++);
        o.line(in + 1, "*MAP_CLASS \"Bitmap\"");
        o.line(in + 1, "*MAP_SUBNO 1");
        o.line(in + 1, "*MAP_AMOUNT 1.0000");
        o.line(in + 1, "*BITMAP \"%s\"", quotable(bitmap).c_str());
        o.line(in + 1, "*MAP_TYPE Screen");
        if (layout.exporterFields) {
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
        }
        o.line(in, "}");
    }

    // A material of the Model's list with its sub-materials, nested.
    void givenMaterial(int in, const Material& m) {
        // Both are asked for: a count without an array would be read through a null pointer below.
        const bool subs = m.subMaterialCount > 0 && m.subMaterials;
        fields(in, m, m.name, subs);
        if (subs) {
            o.line(in, "*NUMSUBMTLS %d", m.subMaterialCount);
            for (int32_t j = 0; j < m.subMaterialCount; ++j) {
                o.line(in, "*SUBMATERIAL %d {", j);
                // Sub-materials may have their own, to any depth; each level is indented one tab
                // further.
                givenMaterial(in + 1, m.subMaterials[j]);
                o.line(in, "}");
            }
            // A material with sub-materials ends here, so a texture index of its own is not
            // written; maps belong to the innermost materials.
            return;
        }
        const std::string texture = textureName(m.textureIndex);
        if (!texture.empty()) map(in, texture);
    }

    // Object i's own material: its base, and its lightmap beside it.
    void objectMaterial(size_t i) {
        const GeomObject& obj = model.objects[i];
        // Made once and used twice: as the material of an object that has none, and as the body of
        // every lightmap sub-material.
        static const Material white = [] {
            Material m;
            for (float& d : m.diffuse) d = 1.0f;
            return m;
        }();
        // With two materials, a reference of 2 or of -1 is not valid and the object is written
        // white.
        const bool valid = obj.materialRef >= 0 && static_cast<size_t>(obj.materialRef) < model.materials.size();
        const Material& top = valid ? model.materials[obj.materialRef] : white;
        const bool subs = top.subMaterialCount > 0 && top.subMaterials;
        // Goes down one level only: the first sub-material is the base, whatever it may hold
        // itself.
        const Material& base = subs ? top.subMaterials[0] : top;
        // The list may be shorter than the objects; those past its end count as having an empty
        // entry. A name given here is written as it is, already relative to the file's folder.
        std::string lightmap = i < lightmaps.size() ? lightmaps[i] : "";
        // No lightmap was given, so the Model's own is kept: the texture of sub-material 1, which
        // exists only from two sub-materials on.
        if (lightmap.empty() && top.subMaterialCount >= 2 && top.subMaterials)
            lightmap = textureName(top.subMaterials[1].textureIndex);
        const std::string name = top.name[0] ? std::string(top.name) : "material " + std::to_string(i);
        o.line(1, "*MATERIAL %zu {", i);
        o.line(2, "*MATERIAL_NAME \"%s\"", quotable(name + " / " + obj.name).c_str());
        o.line(2, "*MATERIAL_CLASS \"Multi/Sub-Object\"");
        // Always two, also without a lightmap; sub-material 1 then simply has no map.
        o.line(2, "*NUMSUBMTLS 2");
        o.line(2, "*SUBMATERIAL 0 {");
        fields(3, base, name, false);
        const std::string texture = textureName(base.textureIndex);
        if (!texture.empty()) map(3, texture);
        o.line(2, "}");
        o.line(2, "*SUBMATERIAL 1 {");
        fields(3, white, name + " lightmap", false);
        if (!lightmap.empty()) map(3, lightmap);
        o.line(2, "}");
        o.line(1, "}");
    }

    void channel(int in, const TexVert* tverts, int32_t count, const Face* tfaces, int32_t faces) {
        // Used for the base coordinates and for the lightmap's. `faces` is the mesh's face count,
        // so tfaces must hold an entry for each of its faces. Coordinates keep six decimals in
        // either layout.
        o.line(in, "*MESH_NUMTVERTEX %d", count);
        o.line(in, "*MESH_TVERTLIST {");
        for (int32_t k = 0; k < count; ++k)
            o.line(in + 1, "*MESH_TVERT %d\t%.6f\t%.6f\t0.0000", k, tverts[k].u, tverts[k].v);
        o.line(in, "}");
        o.line(in, "*MESH_NUMTVFACES %d", faces);
        o.line(in, "*MESH_TFACELIST {");
        for (int32_t f = 0; f < faces; ++f)
            o.line(in + 1, "*MESH_TFACE %d\t%d\t%d\t%d", f, tfaces[f].a, tfaces[f].b, tfaces[f].c);
        o.line(in, "}");
    }

    // Where the object's node sits: the centre of its bounds, as modelling
    // leaves a pivot, with the exporter's fields; else the origin.
    Vec3 pivot(const Mesh& m) const {
        if (!layout.exporterFields) return Vec3();
        // The bounds start inside out, so the first vertex sets both ends. They are taken after
        // filePoint and are therefore in file units: world x from 1 to 3 gives 10 to 30 and a
        // pivot at 20.
        Vec3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (int32_t v = 0; v < m.vertexCount; ++v) {
            const Vec3 p = filePoint(m.vertices[v]);
            lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        return Vec3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
    }

    void object(size_t i) {
        static const Vec3 identity[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
        const GeomObject& obj = model.objects[i];
        const Mesh& m = obj.mesh;
        const int32_t vertices = m.vertices ? m.vertexCount : 0, faces = m.faces ? m.faceCount : 0;
        const int p = decimals, w = width;
        o.line(0, "*GEOMOBJECT {");
        o.line(1, "*NODE_NAME \"%s\"", quotable(obj.name).c_str());
        // The pivot only places the node. The vertices below are written in the scene's
        // coordinates, not relative to it.
        nodeTransform(obj.name, identity, pivot(m), 4);
        o.line(1, "*MESH {");
        o.line(2, "*TIMEVALUE 0");
        o.line(2, "*MESH_NUMVERTEX %d", vertices);
        o.line(2, "*MESH_NUMFACES %d", faces);
        o.line(2, "*MESH_VERTEX_LIST {");
        for (int32_t v = 0; v < vertices; ++v) {
            const Vec3 q = filePoint(m.vertices[v]);
            o.line(3, "*MESH_VERTEX %*d\t%.*f\t%.*f\t%.*f", w, v, p, q.x, p, q.y, p, q.z);
        }
        o.line(2, "}");
        o.line(2, "*MESH_FACE_LIST {");
        const int ca = layout.quadHalves ? 0 : 1;
        for (int32_t f = 0; f < faces; ++f)
            o.line(3,
                   "*MESH_FACE %*d:    A: %*d B: %*d C: %*d AB:    1 BC:    1 CA:    %d\t *MESH_SMOOTHING 1 \t"
                   "*MESH_MTLID 0",
                   w, f, w, m.faces[f].a, w, m.faces[f].b, w, m.faces[f].c, ca);
        o.line(2, "}");
        if (m.tverts0 && m.tfaces0) channel(2, m.tverts0, m.tvertCount0, m.tfaces0, faces);
        o.line(2, "*MESH_NUMCVERTEX 0");
        // Written only when the object has lightmap coordinates; writeAseScene has already refused
        // a given lightmap without them.
        if (m.tverts1 && m.tfaces1) {
            o.line(2, "*MESH_MAPPINGCHANNEL 3 {");
            channel(3, m.tverts1, m.tvertCount1, m.tfaces1, faces);
            o.line(2, "}");
        }
        if (m.faceNormals && m.vertexNormals) {
            o.line(2, "*MESH_NORMALS {");
            for (int32_t f = 0; f < faces; ++f) {
                const Vec3 n = fileDirection(m.faceNormals[f]);
                o.line(3, "*MESH_FACENORMAL %d\t%.*f\t%.*f\t%.*f", f, p, n.x, p, n.y, p, n.z);
                // Normals are listed by face corner, so a vertex shared by six faces has its one
                // normal written six times.
                for (uint16_t v : {m.faces[f].a, m.faces[f].b, m.faces[f].c}) {
                    const Vec3 vn = fileDirection(m.vertexNormals[v]);
                    o.line(4, "*MESH_VERTEXNORMAL %d\t%.*f\t%.*f\t%.*f", v, p, vn.x, p, vn.y, p, vn.z);
                }
            }
            o.line(2, "}");
        }
        o.line(1, "}");
        if (layout.exporterFields) {
            o.line(1, "*PROP_MOTIONBLUR 0");
            o.line(1, "*PROP_CASTSHADOW 1");
            o.line(1, "*PROP_RECVSHADOW 1");
        }
        // Must follow the same choice as materials(), or objects would point at other objects'
        // materials.
        if (layout.materialsAsGiven)
            o.line(1, "*MATERIAL_REF %d", obj.materialRef);
        else
            o.line(1, "*MATERIAL_REF %zu", i);
        o.line(0, "}");
    }

    // The axes of a light's node, z against where it shines.
    void lightAxes(const SceneLight& l, Vec3 axes[3]) const {
        Vec3& x = axes[0];
        Vec3& y = axes[1];
        Vec3& z = axes[2];
        // The aim is turned round because a node shines along its negative z. A light shining
        // straight down, world (0, -1, 0), gets z = (0, 0, 1), the file's up.
        z = fileDirection(Vec3(-l.direction.x, -l.direction.y, -l.direction.z));
        if (layout.exporterFields) {
            z = normalised(z);
            // The cross product of nearly parallel vectors is close to zero, so from 0.9 on,
            // within about 26 degrees of the vertical, the file's x axis stands in for up.
            x = normalised(cross(std::fabs(z.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0), z));
            y = cross(z, x);
            return;
        }
        const bool zUp = std::fabs(z.z) < 0.9f;
        // Either choice gives a zero dot product with z: -z.y * z.x + z.x * z.y, or z.z * z.y -
        // z.y * z.z. Here z keeps the length the direction came with, and only x is brought to
        // unit length.
        x = Vec3(zUp ? -z.y : 0.0f, zUp ? z.x : z.z, zUp ? 0.0f : -z.y);  // square to z
        const float lx = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
        // A direction of zero leaves x without a length; the file's x axis is taken so that
        // nothing is divided by zero.
        x = lx > 0.0f ? Vec3(x.x / lx, x.y / lx, x.z / lx) : Vec3(1, 0, 0);
        y = Vec3(z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x);
    }

    // A light's node shines along its negative z axis; a spot other than a
    // free one also gets a target a metre along it.
    void light(const SceneLight& l) {
        const bool spot = l.kind == SceneLight::Kind::Spot, freeSpot = spot && l.typeName == "Free";
        // The word comes from the kind, not from typeName: a light read as "TargetDirect" is
        // written as "Directional", which kindOf reads back as the same kind.
        const char* type = spot                                      ? (freeSpot ? "Free" : "Target")
                           : l.kind == SceneLight::Kind::Directional ? "Directional"
                           : l.kind == SceneLight::Kind::Point       ? "Omni"
                                                                     : nullptr;
        // A light of unknown kind is left out before its block is opened, so no half block
        // remains.
        if (!type) return;
        const int p = decimals;
        Vec3 axes[3];
        lightAxes(l, axes);
        o.line(0, "*LIGHTOBJECT {");
        o.line(1, "*NODE_NAME \"%s\"", quotable(l.name).c_str());
        o.line(1, "*LIGHT_TYPE %s", type);
        // Must come before the target's transform: readLightNode tells the two apart by their
        // order alone and keeps the first name it meets.
        nodeTransform(l.name, axes, filePoint(l.position), p);
        if (spot && !freeSpot) {
            // Added up in world metres and only then turned. A light at (0, 3, 0) shining down has
            // its target at (0, 2, 0), so the file holds heights of 30 and 20.
            const Vec3 t = filePoint(
                Vec3(l.position.x + l.direction.x, l.position.y + l.direction.y, l.position.z + l.direction.z));
            nodeTransform(l.name + ".Target", nullptr, t, p);
        }
        // readLightNode takes any word not beginning with "Off" as casting shadows.
        o.line(1, "*LIGHT_SHADOWS %s", l.castsShadows ? "Raytraced" : "Off");
        o.line(1, "*LIGHT_USELIGHT %d", l.on ? 1 : 0);
        o.line(1, "*LIGHT_SETTINGS {");
        o.line(2, "*TIMEVALUE 0");
        o.line(2, "*LIGHT_COLOR %.*f\t%.*f\t%.*f", p, l.colour.x, p, l.colour.y, p, l.colour.z);
        o.line(2, "*LIGHT_INTENS %.*f", p, l.intensity);
        if (spot) {
            o.line(2, "*LIGHT_HOTSPOT %.4f", l.hotspotDegrees);
            o.line(2, "*LIGHT_FALLOFF %.4f", l.falloffDegrees);
        }
        o.line(1, "}");
        o.line(0, "}");
    }

    Out& o;
    const Model& model;
    const std::vector<std::string>& lightmaps;
    std::filesystem::path folder;
    const AseLayout& layout;
    // A width of 0 means no padding: vertex 7 is written as "7", with the exporter's fields as "
    // 7".
    const int decimals, width;  // of positions, normals and lights; of vertex and face numbers
    int mapNumber = 1;
};

}  // namespace

int writeAseScene(const char* path, const Model& model, const std::vector<std::string>& lightmaps,
                  const SceneInfo* extras, const AseLayout& layout, std::string& error) {
    // This and the lightmap check come before the file is opened, so a refused scene leaves a file
    // already at `path` as it was.
    if (layout.materialsAsGiven && !lightmaps.empty()) {
        error = std::string(path) + ": lightmaps are the materials' own when materials are written as given";
        return 0;
    }
    for (size_t i = 0; i < model.objects.size() && i < lightmaps.size(); ++i) {
        const Mesh& m = model.objects[i].mesh;
        // An empty entry passes without lightmap coordinates, since nothing is asked for that
        // object.
        if (!lightmaps[i].empty() && !(m.tverts1 && m.tfaces1)) {
            error = std::string(path) + ": object \"" + model.objects[i].name +
                    "\" has a lightmap but no lightmap coordinates";
            return 0;
        }
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        error = std::string(path) + ": cannot be written";
        return 0;
    }
    std::vector<char> buffer(1 << 20);  // a grid of millions of faces is written line by line
    // Must come before the first write, and the buffer must live until fclose, which still flushes
    // from it; hence it is declared in this function and every way out below closes the file
    // first.
    std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
    Out out(f, layout.crlf);
    Writer w(out, model, lightmaps, folder.string(), layout);
    w.header();
    w.materials();
    w.objects();
    if (extras) w.lights(*extras);
    // Asked before fclose, after which the stream may no longer be used.
    const bool ok = !std::ferror(f);
    // fclose stands first so that the file is closed even when an earlier write failed. It also
    // writes out the last of the buffer, so a full disk may show only here. A failure leaves what
    // was written so far on disk.
    if (std::fclose(f) != 0 || !ok) {
        error = std::string(path) + ": cannot be written";
        return 0;
    }
    return 1;
}

int writeAseScene(const char* path, const Model& model, const std::vector<std::string>& lightmaps,
                  const SceneInfo* extras, std::string& error) {
    return writeAseScene(path, model, lightmaps, extras, AseLayout{}, error);
}

}  // namespace scenefile
