// The libraries' materials into the Model's, in the form every scene's
// materials take: the material itself carries the base (so one-unit drawing
// finds it), sub-material 0 the same base, sub-material 1 the lightmap slot,
// which OBJ never fills.
//
// How MTL maps onto it:
//   Kd        diffuse (white without one under a map; 0.8 grey without
//             either), and ambient too: Ka is passed over, as exporters
//             write it as a constant that says nothing of the surface
//   d, Tr     diffuse alpha (d, or 1 - Tr) and transparency 1 - alpha
//   Ke        selfIllum, the factor s that makes Kd x s closest to Ke
//             (exact when Ke is a multiple of Kd; 0 when Kd is black)
//   map_Kd    the base texture; -s and -o move the objects' texture
//             coordinates (u' = u x s + o); -clamp on clamps them to [0, 1],
//             as near as coordinates at the corners can come to clamping
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "model/ase_paths.h"
#include "scenefile/obj_local.h"

namespace scenefile {
namespace obj {

namespace {

void copyName(char (&to)[128], const std::string& from) { std::snprintf(to, sizeof to, "%s", from.c_str()); }

int32_t registerTexture(Model& model, SceneInfo& info, const MtlMaterial& m) {
    if (m.diffuseMap.empty()) return -1;
    const TextureLookup lookup = findTextureFile(m.diffuseMap.c_str(), m.directory);
    const std::string& path = lookup.path;
    for (size_t i = 0; i < model.textureNames.size(); ++i)
        if (path == model.textureNames[i]) return static_cast<int32_t>(i);
    // Said once per texture, where the layer's other warnings are.
    const std::string note = textureLookupNote(m.diffuseMap.c_str(), lookup);
    if (!note.empty()) info.warnings.push_back(note);
    model.textureNames.reserve(model.textureNames.size() + 1);
    char* copy = static_cast<char*>(std::malloc(path.size() + 1));
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, path.c_str(), path.size() + 1);
    model.textureNames.push_back(copy);  // room reserved
    if (std::find(info.files.begin(), info.files.end(), path) == info.files.end()) info.files.push_back(path);
    return static_cast<int32_t>(model.textureNames.size() - 1);
}

void addMaterial(Model& model, SceneInfo& info, MtlMaterial m) {
    if (!m.diffuseGiven && !m.diffuseMap.empty()) m.diffuse[0] = m.diffuse[1] = m.diffuse[2] = 1.0f;
    Material base;
    copyName(base.name, m.name);
    for (int i = 0; i < 3; ++i) base.diffuse[i] = base.ambient[i] = m.diffuse[i];
    base.diffuse[3] = m.alpha;
    base.ambient[3] = 1.0f;
    base.transparency = 1.0f - m.alpha;
    const float kdkd = m.diffuse[0] * m.diffuse[0] + m.diffuse[1] * m.diffuse[1] + m.diffuse[2] * m.diffuse[2];
    const float kekd = m.emission[0] * m.diffuse[0] + m.emission[1] * m.diffuse[1] + m.emission[2] * m.diffuse[2];
    base.selfIllum = kdkd > 0.0f ? std::max(0.0f, kekd / kdkd) : 0.0f;
    base.textureIndex = registerTexture(model, info, m);

    Material lightmap;
    copyName(lightmap.name, m.name + " lightmap");
    for (int i = 0; i < 4; ++i) lightmap.diffuse[i] = 1.0f;

    model.materials.push_back(base);
    Material* subs = new Material[2];
    subs[0] = base;
    subs[1] = lightmap;
    Material& stored = model.materials.back();
    stored.subMaterials = subs;
    stored.subMaterialCount = 2;
}

void moveTexCoords(Mesh& mesh, const MtlMaterial& m) {
    if (!mesh.tverts0 || m.diffuseMap.empty()) return;
    const bool moved =
        m.mapScale[0] != 1.0f || m.mapScale[1] != 1.0f || m.mapOffset[0] != 0.0f || m.mapOffset[1] != 0.0f;
    if (!moved && !m.mapClamp) return;
    for (int32_t i = 0; i < mesh.tvertCount0; ++i) {
        TexVert& t = mesh.tverts0[i];
        t.u = t.u * m.mapScale[0] + m.mapOffset[0];
        t.v = t.v * m.mapScale[1] + m.mapOffset[1];
        if (m.mapClamp) {
            t.u = std::min(1.0f, std::max(0.0f, t.u));
            t.v = std::min(1.0f, std::max(0.0f, t.v));
        }
    }
}

}  // namespace

void buildMaterials(Model& model, SceneInfo& info, const std::string& objPath,
                    const std::vector<std::string>& slotNames, const std::vector<long>& slotLines,
                    const std::vector<int>& objectSlots, const MtlLibraries& libraries) {
    // The first definition of a name counts.
    std::unordered_map<std::string, const MtlMaterial*> byName;
    for (const MtlMaterial& m : libraries.materials) byName.emplace(m.name, &m);

    MtlMaterial fallback;
    fallback.name = "default";
    std::vector<const MtlMaterial*> bySlot(slotNames.size(), nullptr);
    bool anyWithout = false;
    for (size_t s = 0; s < slotNames.size(); ++s) {
        const auto found = byName.find(slotNames[s]);
        if (found != byName.end()) {
            bySlot[s] = found->second;
        } else {
            info.warnings.push_back(placed(objPath, slotLines[s],
                                           "material \"" + slotNames[s] + "\" is not defined; it takes the default"));
        }
    }
    for (int slot : objectSlots) anyWithout = anyWithout || slot < 0;

    model.materials.reserve(slotNames.size() + 1);
    for (size_t s = 0; s < slotNames.size(); ++s) {
        MtlMaterial named = bySlot[s] ? *bySlot[s] : fallback;
        named.name = slotNames[s];
        addMaterial(model, info, named);
    }
    const int32_t defaultRef = static_cast<int32_t>(model.materials.size());
    if (anyWithout) addMaterial(model, info, fallback);

    for (size_t i = 0; i < model.objects.size() && i < objectSlots.size(); ++i) {
        const int slot = objectSlots[i];
        GeomObject& object = model.objects[i];
        object.materialRef = slot < 0 ? defaultRef : slot;
        if (slot >= 0 && bySlot[size_t(slot)]) moveTexCoords(object.mesh, *bySlot[size_t(slot)]);
    }
}

}  // namespace obj
}  // namespace scenefile
