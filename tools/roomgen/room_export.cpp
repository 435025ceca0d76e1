/*
 * Turns the baked room into a Model with optional lights and hands both to the scene writer.
 * Object i becomes mesh i and material i, so atlases, lightmap files and looks must have an entry
 * at each object's index. Patches are gathered into one mesh per object, with separate index lists
 * for positions, base coordinates and lightmap coordinates. The lightmap coordinates must already
 * be packed into atlas texels, since they are divided by the atlas size here. A mesh that is too
 * large stops the export before the writer is called.
 */
#include "room_export.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "model/model.h"
#include "scenefile/ase_writer.h"
#include "tvert_table.h"

namespace roomgen {

namespace {

// The direction a light shines when its node's z axis, in the file's axes,
// is `fileZ` (it shines along the negative z): the writer turns it back
// into exactly that axis.
Vec3 shiningAgainst(Vec3 fileZ) { return Vec3(-fileZ.x, -fileZ.z, fileZ.y); }

void standardFields(Material& m, const std::string& name, float selfIllum) {
    // A name too long for the field is cut to fit and still ends in a null.
    std::snprintf(m.name, sizeof m.name, "%s", name.c_str());
    for (int k = 0; k < 3; ++k) {
        m.ambient[k] = 0.6f;
        m.diffuse[k] = 1.0f;
        m.specular[k] = 0.9f;
    }
    m.shine = 0.1f;
    m.wireSize = 1.0f;
    m.selfIllum = selfIllum;
}

// Gives each distinct texture name one index into the model's list. The current list size is
// offered as the index and is kept only when the name is new, so indices match positions in the
// list. It holds a reference, so the model must outlive it.
class TextureList {
public:
    explicit TextureList(Model& model) : model_(model) {}
    int32_t index(const std::string& name) {
        auto [it, fresh] = indices_.try_emplace(name, static_cast<int32_t>(model_.textureNames.size()));
        // strdup allocates with malloc, so the name has to be released with free, unlike the
        // arrays made with new[] below.
        if (fresh) model_.textureNames.push_back(strdup(name.c_str()));
        return it->second;
    }

private:
    Model& model_;
    std::map<std::string, int32_t> indices_;
};

// Hands the caller a new[] array that it must own and release with delete[]. The length is not
// stored with it, so the matching count in the mesh has to be set from the same vector.
template <typename T>
T* copyOut(const std::vector<T>& values) {
    T* out = new T[values.size()];
    std::copy(values.begin(), values.end(), out);
    return out;
}

TexVert* texVerts(const lightbake::TexVertTable& table) {
    TexVert* out = new TexVert[table.verts.size()];
    for (size_t i = 0; i < table.verts.size(); ++i) out[i] = {table.verts[i].x, table.verts[i].y};
    return out;
}

// Object `obj`'s patches in order as one mesh.
bool objectMesh(const Room& room, int obj, const Atlas& atlas, Mesh& mesh) {
    // These point into the room's patches, which must stay unchanged until the arrays are copied
    // out.
    std::vector<const Vertex*> verts;
    std::vector<Face> faces;
    for (const Patch& p : room.patches) {
        if (p.object != obj) continue;
        // Patch indices start at 0, so they are shifted by the vertices already gathered: after a
        // patch of 4 vertices, triangle (0, 1, 2) of the next becomes (4, 5, 6).
        const size_t base = verts.size();
        for (const Vertex& v : p.verts) verts.push_back(&v);
        // Checked before this patch's indices are narrowed to 16 bits. Both failure returns come
        // before the first array is allocated, so the mesh is left untouched.
        if (verts.size() > static_cast<size_t>(kMaxObjectVertices)) return false;
        for (const auto& t : p.tris)
            faces.push_back({static_cast<uint16_t>(base + t[0]), static_cast<uint16_t>(base + t[1]),
                             static_cast<uint16_t>(base + t[2])});
    }
    std::vector<Vec3> positions, normals, faceNormals;
    for (const Vertex* v : verts) {
        positions.push_back(v->pos);
        normals.push_back(v->normal);
    }
    // One table per channel, because corners that share a base coordinate may lie apart in the
    // lightmap. Both face lists gain one entry per mesh face, in the same order, so entry n
    // describes the same corners in all three.
    lightbake::TexVertTable base, light;
    std::vector<Face> baseFaces, lightFaces;
    // Scales atlas texels to the 0 to 1 range: texel 64 in an atlas 256 wide becomes 0.25.
    const float invW = 1.0f / static_cast<float>(atlas.width), invH = 1.0f / static_cast<float>(atlas.height);
    for (const Face& f : faces) {
        const std::array<const Vertex*, 3> c{verts[f.a], verts[f.b], verts[f.c]};
        std::array<int, 3> b{}, l{};
        for (int k = 0; k < 3; ++k) {
            b[k] = base.add(c[k]->uv);
            l[k] = light.add({c[k]->lm.x * invW, c[k]->lm.y * invH});
        }
        baseFaces.push_back({static_cast<uint16_t>(b[0]), static_cast<uint16_t>(b[1]), static_cast<uint16_t>(b[2])});
        lightFaces.push_back({static_cast<uint16_t>(l[0]), static_cast<uint16_t>(l[1]), static_cast<uint16_t>(l[2])});
        // The corner order sets the side the normal points to: counter-clockwise seen from the
        // front gives an outward one.
        faceNormals.push_back(unitByReciprocal(cross(c[1]->pos - c[0]->pos, c[2]->pos - c[0]->pos)));
    }
    if (base.verts.size() > 65536 || light.verts.size() > 65536) return false;
    mesh.vertexCount = static_cast<int32_t>(verts.size());
    mesh.vertices = copyOut(positions);
    mesh.vertexNormals = copyOut(normals);
    mesh.faceCount = static_cast<int32_t>(faces.size());
    mesh.faces = copyOut(faces);
    mesh.faceNormals = copyOut(faceNormals);
    mesh.tvertCount0 = static_cast<int32_t>(base.verts.size());
    mesh.tverts0 = texVerts(base);
    mesh.tfaces0 = copyOut(baseFaces);
    mesh.tvertCount1 = static_cast<int32_t>(light.verts.size());
    mesh.tverts1 = texVerts(light);
    mesh.tfaces1 = copyOut(lightFaces);
    return true;
}

scenefile::SceneLight light(const std::string& name, const char* type, scenefile::SceneLight::Kind kind, Vec3 pos,
                            Vec3 direction, Vec3 power, bool castsShadows) {
    scenefile::SceneLight l;
    // Colour times intensity gives the power back: (3, 1.5, 0.6) splits into colour (1, 0.5, 0.2)
    // and intensity 3. The small floor avoids dividing by zero for a black light, which gets a
    // black colour and intensity 0.000001.
    const float m = std::max({power.x, power.y, power.z, 1e-6f});
    l.kind = kind;
    l.name = name;
    l.typeName = type;
    l.position = pos;
    l.direction = direction;
    l.colour = Vec3(power.x / m, power.y / m, power.z / m);
    l.intensity = m;
    l.castsShadows = castsShadows;
    return l;
}

}  // namespace

std::vector<LightmapFile> lightmapFiles(const Room& room) {
    std::vector<LightmapFile> files;
    for (size_t i = 0; i < room.objects.size(); ++i) {
        const BakeObject& def = room.objects[i];
        if (def.emissive) {
            files.push_back({"lm_white.bmp", "D:\\bake\\room027\\lm_white.bmp"});
            continue;
        }
        // The parity is that of the object's index, with emissive objects counted too, so
        // inserting an object switches the format and path style of the ones after it.
        const bool bmp = (i % 2) == 0;
        const std::string name = "lm_" + def.name + (bmp ? ".bmp" : ".tga");
        files.push_back({name, bmp ? "D:\\bake\\room027\\" + name : name});
    }
    return files;
}

bool roomModel(const Room& room, const std::vector<Atlas>& atlases, const std::vector<BaseTexture>& textures,
               const std::vector<LightmapFile>& lightmaps, Model& model) {
    model.clear();
    TextureList names(model);
    // Both lists get their full size before the loop, so the references taken inside it stay
    // valid. When a mesh fails, the objects before it remain filled in, and the caller must not
    // use the model.
    model.objects.resize(room.objects.size());
    model.materials.resize(room.objects.size());
    for (size_t i = 0; i < room.objects.size(); ++i) {
        const BakeObject& def = room.objects[i];
        GeomObject& obj = model.objects[i];
        std::snprintf(obj.name, sizeof obj.name, "%s", def.name.c_str());
        obj.materialRef = static_cast<int32_t>(i);
        if (!objectMesh(room, static_cast<int>(i), atlases[i], obj.mesh)) return false;

        const float selfIllum = def.emissive ? 1.0f : 0.0f;
        Material& top = model.materials[i];
        standardFields(top, def.name, selfIllum);
        top.subMaterialCount = 2;
        top.subMaterials = new Material[2];
        standardFields(top.subMaterials[0], def.name + "_base", selfIllum);
        top.subMaterials[0].textureIndex = names.index(textures[static_cast<size_t>(room.looks[i].tex)].bitmapPath);
        standardFields(top.subMaterials[1], def.name + "_lightmap", selfIllum);
        // Emissive objects carry the same white map path, so they all get the same texture index
        // here.
        top.subMaterials[1].textureIndex = names.index(lightmaps[i].bitmapPath);
    }
    return true;
}

std::vector<scenefile::SceneLight> roomLights(const Room& room) {
    using Kind = scenefile::SceneLight::Kind;
    std::vector<scenefile::SceneLight> lights;
    for (size_t i = 0; i < room.lamps.size(); ++i) {
        const SphereLight& lamp = room.lamps[i];
        const std::string name = "Lamp" + std::to_string(i);
        if (!lamp.spot) {
            // A point light has no direction of its own; this one works out as (0, -1, 0),
            // straight down, which leaves the node's z axis upright in the file.
            lights.push_back(light(name, "Omni", Kind::Point, lamp.centre, shiningAgainst({0, 0, 1}), lamp.intensity,
                                   lamp.castsShadows));
            continue;
        }
        // The exporter's cone: full angles in degrees.
        auto degrees = [](float cosHalf) { return 2.0f * std::acos(std::clamp(cosHalf, -1.0f, 1.0f)) * 180.0f / kPi; };
        scenefile::SceneLight l =
            light(name, "Free", Kind::Spot, lamp.centre, lamp.spotDirection, lamp.intensity, lamp.castsShadows);
        // The lamp stores cosines of half angles: 0.866 is 30 degrees from the axis and becomes a
        // full cone of 60. The clamp keeps a cosine rounded just past 1 from turning into NaN.
        l.hotspotDegrees = degrees(lamp.cosHotspot);
        l.falloffDegrees = degrees(lamp.cosFalloff);
        lights.push_back(l);
    }
    for (size_t i = 0; i < room.suns.size(); ++i) {
        const Sun& sun = room.suns[i];
        // A sun has no position, so its node is set out from the origin on the sun's side, with
        // the direction pointing back through the origin.
        lights.push_back(light("Sun" + std::to_string(i), "Directional", Kind::Directional, sun.toSun * 50.0f,
                               -sun.toSun, sun.irradiance, sun.castsShadows));
    }
    return lights;
}

bool writeAse(const std::string& path, const Room& room, const std::vector<Atlas>& atlases,
              const std::vector<BaseTexture>& textures, const std::vector<LightmapFile>& lightmaps, bool lightObjects) {
    Model model;
    if (!roomModel(room, atlases, textures, lightmaps, model)) {
        std::fprintf(stderr, "lumivar-roomgen: an object has more vertices than its faces can address\n");
        return false;
    }
    scenefile::SceneInfo extras;
    // The extras are passed to the writer either way; without lightObjects their light list just
    // stays as constructed.
    if (lightObjects) extras.lights = roomLights(room);
    scenefile::AseLayout layout;
    layout.comment = "AsciiExport Version  2,00 - lumivar-roomgen";
    layout.exporterFields = true;
    layout.sceneFileName = "room027.max";
    layout.materialsAsGiven = true;
    layout.quadHalves = true;
    std::string error;
    if (scenefile::writeAseScene(path.c_str(), model, {}, &extras, layout, error)) return true;
    std::fprintf(stderr, "lumivar-roomgen: %s\n", error.c_str());
    return false;
}

}  // namespace roomgen
