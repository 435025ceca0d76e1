// Materials, textures and images onto the Model's two sub-materials.
//
// The mapping (drawing knows colours, one base map, one lightmap, and an
// emission that is the diffuse colour times selfIllum):
//   base colour factor (or KHR_materials_pbrSpecularGlossiness's diffuse
//     factor)                -> diffuse and ambient of the material and of
//                               sub-material 0; its alpha -> diffuse[3]
//   base colour texture (or the diffuse texture) -> sub-material 0's map and
//     the material's own, its texCoord set -> tverts0, its
//     KHR_texture_transform baked into tverts0
//   emissive factor x KHR_materials_emissive_strength -> selfIllum, as the
//     strongest of its three channels, at most 1 (drawing has no emission
//     colour of its own, so the hue is the diffuse colour's)
//   doubleSided              -> Material::doubleSided
//   MOZ_lightmap (index, texCoord, intensity) or the draft
//     FB_materials_lightmap (lightmapTexture, lightmapFactor)
//                            -> sub-material 1's map, its set -> tverts1,
//                               the intensity or factor as its diffuse colour
// Metallic, roughness, normal and occlusion maps have nothing to go to.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "model/ase_paths.h"
#include "scenefile/gltf_local.h"

namespace scenefile {
namespace gltf {

namespace {

int32_t addTextureName(Document& doc, const std::string& name, std::vector<unsigned char>* bytes) {
    Model& model = *doc.model;
    for (size_t i = 0; i < model.textureNames.size(); ++i)
        if (name == model.textureNames[i]) return static_cast<int32_t>(i);
    char* copy = static_cast<char*>(std::malloc(name.size() + 1));
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, name.c_str(), name.size() + 1);
    model.textureNames.push_back(copy);
    const int32_t index = static_cast<int32_t>(model.textureNames.size() - 1);
    if (bytes) {
        model.textureData.resize(model.textureNames.size());
        model.textureData[index].swap(*bytes);
    }
    return index;
}

// The textureNames index of a glTF image, read once.
int32_t imageTexture(Document& doc, uint64_t image) {
    if (doc.imageTexture[image] != -2) return doc.imageTexture[image];
    const Object o = doc.images[image];
    const std::string path = indexPath("images", image);
    const std::string uri = memberString(o, path, "uri");
    const std::string name = memberString(o, path, "name");
    const std::string label = doc.fileName + "#" + (name.empty() ? "image" + std::to_string(image) : name);
    int32_t index = -1;
    std::vector<unsigned char> bytes;
    const int64_t view = memberIndex(o, path, "bufferView", doc.views.size());
    if (view >= 0) {
        const BufferView& v = doc.views[view];
        Bytes scratch;
        const unsigned char* p = bufferBytes(doc, v.buffer, v.offset, v.length, scratch, path + "/bufferView");
        bytes.assign(p, p + v.length);
        index = addTextureName(doc, label, &bytes);
    } else if (decodeDataUri(uri, bytes, path + "/uri")) {
        index = addTextureName(doc, label, &bytes);
    } else if (!uri.empty()) {
        // A missing file is the texture loader's to report, as for every format.
        const std::string named = decodeUri(uri);
        const TextureLookup lookup = findTextureFile(named.c_str(), doc.model->directory);
        const std::string& resolved = lookup.path;
        const size_t before = doc.model->textureNames.size();
        index = addTextureName(doc, resolved, nullptr);
        if (doc.model->textureNames.size() > before) {
            doc.info->files.push_back(resolved);
            // Said once per texture, where the layer's other warnings are.
            const std::string note = textureLookupNote(named.c_str(), lookup);
            if (!note.empty()) doc.info->warnings.push_back(note);
        }
    } else {
        doc.warn(path, "an image with neither uri nor bufferView is passed over");
    }
    doc.imageTexture[image] = index;
    return index;
}

struct TextureRef {
    int32_t texture = -1;  // textureNames index
    int texCoord = 0;
    bool transformed = false;
    float uvTransform[6] = {1, 0, 0, 0, 1, 0};
};

// A textureInfo object ({index, texCoord, extensions}).
TextureRef textureInfo(Document& doc, Object info, const std::string& path, int defaultSet, bool register_) {
    TextureRef ref;
    const int64_t t = memberIndex(info, path, "index", doc.textures.size());
    ref.texCoord = static_cast<int>(memberCount(info, path, "texCoord", static_cast<uint64_t>(defaultSet)) & 0xFFFF);
    Object ext, transform;
    if (memberObject(info, path, "extensions", ext) &&
        memberObject(ext, path + "/extensions", "KHR_texture_transform", transform)) {
        const std::string tp = path + "/extensions/KHR_texture_transform";
        double offset[2] = {0, 0}, scale[2] = {1, 1};
        memberNumbers(transform, tp, "offset", offset, 2);
        memberNumbers(transform, tp, "scale", scale, 2);
        const double r = memberNumber(transform, tp, "rotation", 0.0);
        const double c = std::cos(r), s = std::sin(r);
        // translation x rotation x scale, as the extension defines it.
        const double m[6] = {c * scale[0], s * scale[1], offset[0], -s * scale[0], c * scale[1], offset[1]};
        for (int i = 0; i < 6; ++i) ref.uvTransform[i] = static_cast<float>(m[i]);
        ref.transformed = true;
        ref.texCoord =
            static_cast<int>(memberCount(transform, tp, "texCoord", static_cast<uint64_t>(ref.texCoord)) & 0xFFFF);
    }
    if (t < 0 || !register_) return ref;
    const std::string texPath = indexPath("textures", t);
    int64_t source = memberIndex(doc.textures[t], texPath, "source", doc.images.size());
    if (source < 0) {
        doc.warn(texPath, "a texture without a source image (only PNG and JPEG sources are read) is passed over");
        return ref;
    }
    ref.texture = imageTexture(doc, static_cast<uint64_t>(source));
    return ref;
}

void setColour(float out[4], const double in[4]) {
    for (int k = 0; k < 4; ++k) out[k] = static_cast<float>(in[k]);
}

Material& newMaterial(Document& doc, const std::string& name) {
    Model& model = *doc.model;
    model.materials.emplace_back();
    Material& m = model.materials.back();
    std::snprintf(m.name, sizeof m.name, "%s", name.c_str());
    m.subMaterials = new Material[2];
    m.subMaterialCount = 2;
    std::snprintf(m.subMaterials[0].name, sizeof m.subMaterials[0].name, "%s", m.name);
    std::snprintf(m.subMaterials[1].name, sizeof m.subMaterials[1].name, "%.118s lightmap", m.name);
    const float white[4] = {1, 1, 1, 1};
    for (Material* s : {&m, &m.subMaterials[0], &m.subMaterials[1]}) {
        std::memcpy(s->diffuse, white, sizeof white);
        std::memcpy(s->ambient, white, sizeof white);
        s->specular[3] = 1.0f;
    }
    return m;
}

void readMaterial(Document& doc, size_t index) {
    const Object o = doc.materialObjects[index];
    const std::string path = indexPath("materials", index);
    MaterialUse& use = doc.materials[index];
    use.materialRef = static_cast<int32_t>(doc.model->materials.size());
    Material& m = newMaterial(doc, memberString(o, path, "name"));
    Material& base = m.subMaterials[0];
    Material& light = m.subMaterials[1];

    double colour[4] = {1, 1, 1, 1};
    TextureRef baseMap;
    Object ext, pbr, specGloss, info;
    const bool hasExt = memberObject(o, path, "extensions", ext);
    const std::string ep = path + "/extensions";
    if (hasExt && memberObject(ext, ep, "KHR_materials_pbrSpecularGlossiness", specGloss)) {
        const std::string sp = ep + "/KHR_materials_pbrSpecularGlossiness";
        memberNumbers(specGloss, sp, "diffuseFactor", colour, 4);
        if (memberObject(specGloss, sp, "diffuseTexture", info))
            baseMap = textureInfo(doc, info, sp + "/diffuseTexture", 0, true);
    } else if (memberObject(o, path, "pbrMetallicRoughness", pbr)) {
        const std::string pp = path + "/pbrMetallicRoughness";
        memberNumbers(pbr, pp, "baseColorFactor", colour, 4);
        if (memberObject(pbr, pp, "baseColorTexture", info))
            baseMap = textureInfo(doc, info, pp + "/baseColorTexture", 0, true);
    }
    for (Material* s : {&m, &base}) {
        setColour(s->diffuse, colour);
        setColour(s->ambient, colour);
    }
    // The material's own map too: drawing on one unit (no lightmap, or no
    // multitexturing) takes the material's map, as the ASCII export's
    // materials with a map of their own give it.
    base.textureIndex = m.textureIndex = baseMap.texture;
    use.baseTexCoord = baseMap.texCoord;
    use.transformed = baseMap.transformed;
    std::memcpy(use.uvTransform, baseMap.uvTransform, sizeof use.uvTransform);

    double emissive[3] = {0, 0, 0};
    memberNumbers(o, path, "emissiveFactor", emissive, 3);
    double strength = 1.0;
    Object es;
    if (hasExt && memberObject(ext, ep, "KHR_materials_emissive_strength", es))
        strength = memberNumber(es, ep + "/KHR_materials_emissive_strength", "emissiveStrength", 1.0);
    const double glow = std::fmax(emissive[0], std::fmax(emissive[1], emissive[2])) * strength;
    m.selfIllum = base.selfIllum = static_cast<float>(std::fmin(1.0, std::fmax(0.0, glow)));
    m.doubleSided = base.doubleSided = memberBool(o, path, "doubleSided", false) ? 1 : 0;

    const bool registerLightmap = doc.options->loadLightmaps != 0;
    Object moz, fb;
    if (hasExt && memberObject(ext, ep, "MOZ_lightmap", moz)) {
        const std::string mp = ep + "/MOZ_lightmap";
        // Its writers give texCoord 1 and readers take 1 when it is left out.
        const TextureRef ref = textureInfo(doc, moz, mp, 1, registerLightmap);
        const float intensity = static_cast<float>(memberNumber(moz, mp, "intensity", 1.0));
        light.textureIndex = ref.texture;
        use.lightmapTexCoord = ref.texCoord;
        for (int k = 0; k < 3; ++k) light.diffuse[k] = light.ambient[k] = intensity;
    } else if (hasExt && memberObject(ext, ep, "FB_materials_lightmap", fb)) {
        const std::string fp = ep + "/FB_materials_lightmap";
        if (memberObject(fb, fp, "lightmapTexture", info)) {
            const TextureRef ref = textureInfo(doc, info, fp + "/lightmapTexture", 1, registerLightmap);
            light.textureIndex = ref.texture;
            use.lightmapTexCoord = ref.texCoord;
        }
        double factor[3] = {1, 1, 1};
        memberNumbers(fb, fp, "lightmapFactor", factor, 3);
        for (int k = 0; k < 3; ++k) light.diffuse[k] = light.ambient[k] = static_cast<float>(factor[k]);
    }
}

}  // namespace

void readMaterials(Document& doc) {
    doc.imageTexture.assign(doc.images.size(), -2);
    doc.materials.resize(doc.materialObjects.size());
    for (size_t i = 0; i < doc.materialObjects.size(); ++i) readMaterial(doc, i);
}

int32_t defaultMaterial(Document& doc) {
    // glTF's default material: white, no maps.
    if (doc.defaultMaterial < 0) {
        doc.defaultMaterial = static_cast<int32_t>(doc.model->materials.size());
        newMaterial(doc, "default");
    }
    return doc.defaultMaterial;
}

}  // namespace gltf
}  // namespace scenefile
