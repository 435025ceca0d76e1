#include "scenefile/ase_writer.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "model/model.h"

namespace scenefile {

namespace {

constexpr float kFileUnitsPerMetre = 10.0f;

Vec3 filePoint(const Vec3& p) {
    return Vec3(p.x * kFileUnitsPerMetre, -p.z * kFileUnitsPerMetre, p.y * kFileUnitsPerMetre);
}
Vec3 fileDirection(const Vec3& d) { return Vec3(d.x, -d.z, d.y); }

// Names in quotes: the reader ends them at the next quote.
std::string quotable(std::string s) {
    if (s.size() > 127) s.resize(127);
    for (char& c : s)
        if (c == '"' || c == '\n' || c == '\r' || c == '\0') c = '\'';
    return s;
}

class Out {
public:
    explicit Out(std::FILE* f) : f_(f) {}
    void line(int indent, const char* fmt, ...) __attribute__((format(printf, 3, 4))) {
        for (int i = 0; i < indent; ++i) std::fputc('\t', f_);
        va_list ap;
        va_start(ap, fmt);
        std::vfprintf(f_, fmt, ap);
        va_end(ap);
        std::fputc('\n', f_);
    }

private:
    std::FILE* f_;
};

class Writer {
public:
    Writer(Out& out, const Model& model, const std::vector<std::string>& lightmaps, const std::string& folder)
        : o(out), model(model), lightmaps(lightmaps), folder(folder) {}

    void materials() {
        o.line(0, "*MATERIAL_LIST {");
        o.line(1, "*MATERIAL_COUNT %zu", model.objects.size());
        for (size_t i = 0; i < model.objects.size(); ++i) material(i);
        o.line(0, "}");
    }

    void objects() {
        for (size_t i = 0; i < model.objects.size(); ++i) {
            const Mesh& m = model.objects[i].mesh;
            if (m.faceCount > 0 && m.vertexCount > 0 && m.faces && m.vertices) object(i);
        }
    }

    void lights(const SceneInfo& info) {
        for (const SceneLight& l : info.lights) light(l);
    }

private:
    std::string relative(const char* file) const {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
        if (ec) return file;
        const std::filesystem::path rel = absolute.lexically_relative(folder);
        return rel.empty() ? absolute.string() : rel.string();
    }

    void fields(int in, const Material& m, const std::string& name) {
        o.line(in, "*MATERIAL_NAME \"%s\"", quotable(name).c_str());
        o.line(in, "*MATERIAL_CLASS \"Standard\"");
        o.line(in, "*MATERIAL_AMBIENT %.4f\t%.4f\t%.4f", m.ambient[0], m.ambient[1], m.ambient[2]);
        o.line(in, "*MATERIAL_DIFFUSE %.4f\t%.4f\t%.4f", m.diffuse[0], m.diffuse[1], m.diffuse[2]);
        o.line(in, "*MATERIAL_SPECULAR %.4f\t%.4f\t%.4f", m.specular[0], m.specular[1], m.specular[2]);
        o.line(in, "*MATERIAL_SHINE %.4f", m.shine);
        o.line(in, "*MATERIAL_SHINESTRENGTH %.4f", m.shineStrength);
        o.line(in, "*MATERIAL_TRANSPARENCY %.4f", m.transparency);
        o.line(in, "*MATERIAL_WIRESIZE 1.0000");
        o.line(in, "*MATERIAL_SELFILLUM %.4f", m.selfIllum);
    }

    void map(int in, const std::string& bitmap) {
        o.line(in, "*MAP_DIFFUSE {");
        o.line(in + 1, "*MAP_NAME \"Map #%d\"", mapNumber++);
        o.line(in + 1, "*MAP_CLASS \"Bitmap\"");
        o.line(in + 1, "*MAP_SUBNO 1");
        o.line(in + 1, "*MAP_AMOUNT 1.0000");
        o.line(in + 1, "*BITMAP \"%s\"", quotable(bitmap).c_str());
        o.line(in + 1, "*MAP_TYPE Screen");
        o.line(in, "}");
    }

    std::string textureName(int32_t index) const {
        if (index < 0 || static_cast<size_t>(index) >= model.textureNames.size()) return "";
        return relative(model.textureNames[index]);
    }

    void material(size_t i) {
        const GeomObject& obj = model.objects[i];
        static const Material white = [] {
            Material m;
            for (float& d : m.diffuse) d = 1.0f;
            return m;
        }();
        const bool valid = obj.materialRef >= 0 && static_cast<size_t>(obj.materialRef) < model.materials.size();
        const Material& top = valid ? model.materials[obj.materialRef] : white;
        const bool subs = top.subMaterialCount > 0 && top.subMaterials;
        const Material& base = subs ? top.subMaterials[0] : top;
        std::string lightmap = i < lightmaps.size() ? lightmaps[i] : "";
        if (lightmap.empty() && top.subMaterialCount >= 2 && top.subMaterials)
            lightmap = textureName(top.subMaterials[1].textureIndex);
        const std::string name = top.name[0] ? std::string(top.name) : "material " + std::to_string(i);
        o.line(1, "*MATERIAL %zu {", i);
        o.line(2, "*MATERIAL_NAME \"%s\"", quotable(name + " / " + obj.name).c_str());
        o.line(2, "*MATERIAL_CLASS \"Multi/Sub-Object\"");
        o.line(2, "*NUMSUBMTLS 2");
        o.line(2, "*SUBMATERIAL 0 {");
        fields(3, base, name);
        const std::string texture = textureName(base.textureIndex);
        if (!texture.empty()) map(3, texture);
        o.line(2, "}");
        o.line(2, "*SUBMATERIAL 1 {");
        fields(3, white, name + " lightmap");
        if (!lightmap.empty()) map(3, lightmap);
        o.line(2, "}");
        o.line(1, "}");
    }

    void channel(int in, const TexVert* tverts, int32_t count, const Face* tfaces, int32_t faces) {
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

    void object(size_t i) {
        const GeomObject& obj = model.objects[i];
        const Mesh& m = obj.mesh;
        const int32_t vertices = m.vertices ? m.vertexCount : 0, faces = m.faces ? m.faceCount : 0;
        o.line(0, "*GEOMOBJECT {");
        o.line(1, "*NODE_NAME \"%s\"", quotable(obj.name).c_str());
        o.line(1, "*NODE_TM {");
        o.line(2, "*NODE_NAME \"%s\"", quotable(obj.name).c_str());
        o.line(2, "*TM_ROW0 1.0000\t0.0000\t0.0000");
        o.line(2, "*TM_ROW1 0.0000\t1.0000\t0.0000");
        o.line(2, "*TM_ROW2 0.0000\t0.0000\t1.0000");
        o.line(2, "*TM_ROW3 0.0000\t0.0000\t0.0000");
        o.line(1, "}");
        o.line(1, "*MESH {");
        o.line(2, "*TIMEVALUE 0");
        o.line(2, "*MESH_NUMVERTEX %d", vertices);
        o.line(2, "*MESH_NUMFACES %d", faces);
        o.line(2, "*MESH_VERTEX_LIST {");
        for (int32_t v = 0; v < vertices; ++v) {
            const Vec3 p = filePoint(m.vertices[v]);
            o.line(3, "*MESH_VERTEX %d\t%.6f\t%.6f\t%.6f", v, p.x, p.y, p.z);
        }
        o.line(2, "}");
        o.line(2, "*MESH_FACE_LIST {");
        for (int32_t f = 0; f < faces; ++f)
            o.line(3, "*MESH_FACE %d:    A: %d B: %d C: %d AB:    1 BC:    1 CA:    1\t *MESH_SMOOTHING 1 \t"
                      "*MESH_MTLID 0",
                   f, m.faces[f].a, m.faces[f].b, m.faces[f].c);
        o.line(2, "}");
        if (m.tverts0 && m.tfaces0) channel(2, m.tverts0, m.tvertCount0, m.tfaces0, faces);
        o.line(2, "*MESH_NUMCVERTEX 0");
        if (m.tverts1 && m.tfaces1) {
            o.line(2, "*MESH_MAPPINGCHANNEL 3 {");
            channel(3, m.tverts1, m.tvertCount1, m.tfaces1, faces);
            o.line(2, "}");
        }
        if (m.faceNormals && m.vertexNormals) {
            o.line(2, "*MESH_NORMALS {");
            for (int32_t f = 0; f < faces; ++f) {
                const Vec3 n = fileDirection(m.faceNormals[f]);
                o.line(3, "*MESH_FACENORMAL %d\t%.6f\t%.6f\t%.6f", f, n.x, n.y, n.z);
                for (uint16_t v : {m.faces[f].a, m.faces[f].b, m.faces[f].c}) {
                    const Vec3 vn = fileDirection(m.vertexNormals[v]);
                    o.line(4, "*MESH_VERTEXNORMAL %d\t%.6f\t%.6f\t%.6f", v, vn.x, vn.y, vn.z);
                }
            }
            o.line(2, "}");
        }
        o.line(1, "}");
        o.line(1, "*MATERIAL_REF %zu", i);
        o.line(0, "}");
    }

    // A light's node shines along its negative z axis; a spot also gets a
    // target a metre along it.
    void light(const SceneLight& l) {
        const char* type = l.kind == SceneLight::Kind::Spot          ? "Target"
                           : l.kind == SceneLight::Kind::Directional ? "Directional"
                           : l.kind == SceneLight::Kind::Point       ? "Omni"
                                                                     : nullptr;
        if (!type) return;
        const Vec3 z = fileDirection(Vec3(-l.direction.x, -l.direction.y, -l.direction.z));
        const bool zUp = std::fabs(z.z) < 0.9f;
        Vec3 x(zUp ? -z.y : 0.0f, zUp ? z.x : z.z, zUp ? 0.0f : -z.y);  // square to z
        const float lx = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
        x = lx > 0.0f ? Vec3(x.x / lx, x.y / lx, x.z / lx) : Vec3(1, 0, 0);
        const Vec3 y(z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x);
        const Vec3 p = filePoint(l.position);
        o.line(0, "*LIGHTOBJECT {");
        o.line(1, "*NODE_NAME \"%s\"", quotable(l.name).c_str());
        o.line(1, "*LIGHT_TYPE %s", type);
        o.line(1, "*NODE_TM {");
        o.line(2, "*NODE_NAME \"%s\"", quotable(l.name).c_str());
        o.line(2, "*TM_ROW0 %.6f\t%.6f\t%.6f", x.x, x.y, x.z);
        o.line(2, "*TM_ROW1 %.6f\t%.6f\t%.6f", y.x, y.y, y.z);
        o.line(2, "*TM_ROW2 %.6f\t%.6f\t%.6f", z.x, z.y, z.z);
        o.line(2, "*TM_ROW3 %.6f\t%.6f\t%.6f", p.x, p.y, p.z);
        o.line(1, "}");
        if (l.kind == SceneLight::Kind::Spot) {
            const Vec3 t = filePoint(Vec3(l.position.x + l.direction.x, l.position.y + l.direction.y,
                                          l.position.z + l.direction.z));
            o.line(1, "*NODE_TM {");
            o.line(2, "*NODE_NAME \"%s.Target\"", quotable(l.name).c_str());
            o.line(2, "*TM_ROW3 %.6f\t%.6f\t%.6f", t.x, t.y, t.z);
            o.line(1, "}");
        }
        o.line(1, "*LIGHT_SHADOWS %s", l.castsShadows ? "Raytraced" : "Off");
        o.line(1, "*LIGHT_USELIGHT %d", l.on ? 1 : 0);
        o.line(1, "*LIGHT_SETTINGS {");
        o.line(2, "*TIMEVALUE 0");
        o.line(2, "*LIGHT_COLOR %.6f\t%.6f\t%.6f", l.colour.x, l.colour.y, l.colour.z);
        o.line(2, "*LIGHT_INTENS %.6f", l.intensity);
        if (l.kind == SceneLight::Kind::Spot) {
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
    int mapNumber = 1;
};

}  // namespace

int writeAseScene(const char* path, const Model& model, const std::vector<std::string>& lightmaps,
                  const SceneInfo* extras, std::string& error) {
    for (size_t i = 0; i < model.objects.size() && i < lightmaps.size(); ++i) {
        const Mesh& m = model.objects[i].mesh;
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
    Out out(f);
    out.line(0, "*3DSMAX_ASCIIEXPORT\t200");
    out.line(0, "*COMMENT \"lumivar-bake\"");
    Writer w(out, model, lightmaps, folder.string());
    w.materials();
    w.objects();
    if (extras) w.lights(*extras);
    const bool ok = !std::ferror(f);
    if (std::fclose(f) != 0 || !ok) {
        error = std::string(path) + ": cannot be written";
        return 0;
    }
    return 1;
}

}  // namespace scenefile
