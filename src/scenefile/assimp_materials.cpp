// assimp's materials as the Model's: the material itself and sub-material 0
// carry the diffuse (or base colour) texture and colours, sub-material 1 the
// lightmap (aiTextureType_LIGHTMAP) or nothing. Texture paths are taken in
// the scene's folder; images the file holds itself travel as bytes.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <assimp/material.h>
#include <assimp/scene.h>

#include "model/model.h"
#include "scenefile/assimp_local.h"
#include "scenefile/scenefile_local.h"

namespace scenefile {

namespace {

bool regularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A texture reference as exporters write it (a file URI, backslashes, a
// path from the author's machine) to a file beside the scene: the name as
// given in the scene's folder (or absolute), else its last part there.
std::string resolve(std::string name, const std::string& directory) {
    if (name.compare(0, 7, "file://") == 0) name.erase(0, 7);
    std::replace(name.begin(), name.end(), '\\', '/');
    std::string asGiven = !name.empty() && name[0] == '/' ? name : directory + name;
    if (regularFile(asGiven)) return asGiven;
    const size_t slash = name.rfind('/');
    return directory + (slash == std::string::npos ? name : name.substr(slash + 1));
}

class Textures {
public:
    Textures(const aiScene& scene, const char* path, Model& model, SceneInfo& info)
        : scene_(scene), path_(path), model_(model), info_(info) {}

    // The texture index of the material's first texture of `type`, or -1.
    int32_t find(const aiMaterial& m, aiTextureType type, unsigned& uv) {
        aiString name;
        unsigned channel = 0;
        if (m.GetTexture(type, 0, &name, nullptr, &channel) != AI_SUCCESS || name.length == 0) return -1;
        uv = channel;
        const aiTexture* embedded = scene_.GetEmbeddedTexture(name.C_Str());
        if (embedded) return addEmbedded(*embedded, name.C_Str());
        return add(resolve(name.C_Str(), model_.directory), {});
    }

    // textureData is either empty or one entry per name.
    void finish() {
        if (!anyData_) {
            model_.textureData.clear();
            return;
        }
        model_.textureData = std::move(data_);
    }

private:
    int32_t addEmbedded(const aiTexture& t, const char* reference) {
        if (t.mHeight != 0 || !t.pcData || t.mWidth == 0) {
            info_.warnings.push_back(std::string(path_) + ": texture " + reference +
                                     " is held as raw texels, which are not read; drawn without it");
            return -1;
        }
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(t.pcData);
        std::string name = std::string(path_) + "#" + (reference[0] == '*' ? reference + 1 : reference);
        if (t.achFormatHint[0]) name += std::string(".") + t.achFormatHint;
        anyData_ = true;
        return add(name, std::vector<unsigned char>(bytes, bytes + t.mWidth));
    }

    int32_t add(const std::string& name, std::vector<unsigned char> bytes) {
        for (size_t i = 0; i < model_.textureNames.size(); ++i)
            if (name == model_.textureNames[i]) return static_cast<int32_t>(i);
        char* copy = static_cast<char*>(std::malloc(name.size() + 1));
        if (!copy) throw std::bad_alloc();
        std::memcpy(copy, name.c_str(), name.size() + 1);
        try {
            model_.textureNames.push_back(copy);
        } catch (...) {
            std::free(copy);
            throw;
        }
        data_.push_back(std::move(bytes));
        if (data_.back().empty()) info_.files.push_back(name);
        return static_cast<int32_t>(model_.textureNames.size() - 1);
    }

    const aiScene& scene_;
    const char* path_;
    Model& model_;
    SceneInfo& info_;
    std::vector<std::vector<unsigned char>> data_;
    bool anyData_ = false;
};

void colour(const aiMaterial& m, const char* key, unsigned type, unsigned index, float out[4], float fallback) {
    aiColor4D c(fallback, fallback, fallback, 1.0f);
    m.Get(key, type, index, c);
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = 1.0f;
}

// The colours and factors the Model draws with.
void colours(const aiMaterial& m, Material& out) {
    colour(m, AI_MATKEY_COLOR_DIFFUSE, out.diffuse, 1.0f);
    colour(m, AI_MATKEY_COLOR_AMBIENT, out.ambient, 0.0f);
    colour(m, AI_MATKEY_COLOR_SPECULAR, out.specular, 0.0f);
    float opacity = 1.0f;
    m.Get(AI_MATKEY_OPACITY, opacity);
    out.diffuse[3] = opacity;
    out.transparency = 1.0f - opacity;
    // OpenGL's shininess runs to 128; the Model keeps a hundredth of it.
    float exponent = 0.0f, strength = -1.0f;
    m.Get(AI_MATKEY_SHININESS, exponent);
    m.Get(AI_MATKEY_SHININESS_STRENGTH, strength);
    out.shine = std::min(std::max(exponent, 0.0f), 128.0f) / 100.0f;
    out.shineStrength = strength >= 0.0f ? strength : (exponent > 0.0f ? 1.0f : 0.0f);
    // The Model's glow scales the diffuse colour: the emissive colour's
    // strongest channel is the nearest it can say.
    float emissive[4];
    colour(m, AI_MATKEY_COLOR_EMISSIVE, emissive, 0.0f);
    out.selfIllum = std::min(1.0f, std::max({emissive[0], emissive[1], emissive[2], 0.0f}));
    int twoSided = 0;
    m.Get(AI_MATKEY_TWOSIDED, twoSided);
    out.doubleSided = twoSided != 0;
}

}  // namespace

void copyName(char* out, size_t capacity, const char* name) {
    const size_t n = std::min(std::strlen(name), capacity - 1);
    std::memcpy(out, name, n);
    out[n] = '\0';
}

int convertAssimpMaterials(const aiScene& scene, const char* path, const ReadOptions& options, Model& model,
                           SceneInfo& info, std::vector<UvChannels>& channels) {
    Textures textures(scene, path, model, info);
    const unsigned count = scene.mMaterials ? scene.mNumMaterials : 0;
    for (unsigned i = 0; i < count; ++i) {
        const aiMaterial& m = *scene.mMaterials[i];
        Material out;
        aiString name;
        if (m.Get(AI_MATKEY_NAME, name) == AI_SUCCESS) copyName(out.name, sizeof out.name, name.C_Str());
        colours(m, out);
        UvChannels uv;
        int32_t base = textures.find(m, aiTextureType_DIFFUSE, uv.base);
        if (base < 0) base = textures.find(m, aiTextureType_BASE_COLOR, uv.base);
        int32_t light = -1;
        if (options.loadLightmaps) light = textures.find(m, aiTextureType_LIGHTMAP, uv.lightmap);
        out.textureIndex = base;
        out.subMaterials = new Material[2];
        out.subMaterialCount = 2;
        out.subMaterials[0] = out;
        out.subMaterials[0].subMaterials = nullptr;
        out.subMaterials[0].subMaterialCount = 0;
        Material& lightmap = out.subMaterials[1];
        copyName(lightmap.name, sizeof lightmap.name, (std::string(out.name) + " lightmap").c_str());
        for (int k = 0; k < 4; ++k) lightmap.diffuse[k] = 1.0f;
        lightmap.textureIndex = light;
        try {
            model.materials.push_back(out);
        } catch (...) {
            releaseMaterial(out);
            throw;
        }
        channels.push_back(uv);
    }
    textures.finish();
    return 1;
}

}  // namespace scenefile
