// Materials: the material list, materials and their sub-materials, diffuse
// maps and the texture names they register.
//
// 3ds Max's Physical Material has no diffuse slot in the export: its base
// colour map comes as a *MAP_GENERIC block (named "Diffuse Texture" by the
// exporter). A material without *MAP_DIFFUSE takes that map instead: the
// generic map whose name speaks of diffuse, else the first with a bitmap.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "model/ase_paths.h"
#include "model/ase_reader.h"

namespace ase {

namespace {

// Shortest line that can carry one sub-material: its keyword. A count that
// the rest of the file cannot hold is refused before allocating.
constexpr long kMinSubMaterialLine = sizeof("*SUBMATERIAL ") - 1;

const Key kMaterialListKeys[] = {key("*MATERIAL ")};
const Block kMaterialList = {"*MATERIAL_LIST", kMaterialListKeys, countOf(kMaterialListKeys), true, true};

enum MaterialKey {
    kName,
    kAmbient,
    kDiffuse,
    kSpecular,
    kShine,
    kShineStrength,
    kTransparency,
    kWireSize,
    kSelfIllum,
    kMapDiffuse,
    kMapGeneric,
    kNumSubMaterials,
    kSubMaterial
};
const Key kMaterialKeys[] = {key("*MATERIAL_NAME "),
                             key("*MATERIAL_AMBIENT "),
                             key("*MATERIAL_DIFFUSE "),
                             key("*MATERIAL_SPECULAR "),
                             key("*MATERIAL_SHINE "),
                             key("*MATERIAL_SHINESTRENGTH "),
                             key("*MATERIAL_TRANSPARENCY "),
                             key("*MATERIAL_WIRESIZE "),
                             key("*MATERIAL_SELFILLUM "),
                             key("*MAP_DIFFUSE "),
                             key("*MAP_GENERIC "),
                             key("*NUMSUBMTLS "),
                             key("*SUBMATERIAL ")};
const Block kMaterial = {"*MATERIAL", kMaterialKeys, countOf(kMaterialKeys), true, false};
// A sub-material knows the keywords up to the maps, and no sub-materials.
const Block kSubMaterialBlock = {"*SUBMATERIAL", kMaterialKeys, kMapGeneric + 1, true, false};

const Key kMapKeys[] = {key("*BITMAP ")};
const Block kMap = {"*MAP_DIFFUSE", kMapKeys, countOf(kMapKeys), true, false};
enum GenericMapKey { kGenericBitmap, kGenericName };
const Key kGenericMapKeys[] = {key("*BITMAP "), key("*MAP_NAME ")};
const Block kGenericMap = {"*MAP_GENERIC", kGenericMapKeys, countOf(kGenericMapKeys), true, false};

bool speaksOfDiffuse(const char* name) {
    const char word[] = "diffuse";
    for (const char* p = name; *p; ++p) {
        size_t k = 0;
        while (word[k] && p[k] && (p[k] | 0x20) == word[k]) ++k;
        if (!word[k]) return true;
    }
    return false;
}

}  // namespace

// The maps of one material or sub-material, settled when its block closes.
struct Reader::MapChoice {
    bool diffuseRead = false;
    char generic[kNameCapacity] = {};  // the bitmap of the generic map chosen so far
    bool genericIsDiffuse = false;
};

// Each material is built in a local and joins the list only once its whole block has been read.
// Until push_back succeeds the local owns the sub-material array; afterwards the list does.
int Reader::readMaterialList() {
    return readBlock(kMaterialList, [&](int, const char*) {
        Material material;
        if (!readMaterial(material)) {
            // A read that fails late may already have allocated sub-materials, and nothing else
            // refers to them yet.
            releaseMaterial(material);
            return 0;
        }
        try {
            model_.materials.push_back(material);
        } catch (...) {
            releaseMaterial(material);
            throw;
        }
        return 1;
    });
}

int Reader::readMaterial(Material& material) {
    MapChoice maps;
    const int ok = readBlock(kMaterial, [&](int key, const char* line) {
        if (key == kNumSubMaterials) return readSubMaterialCount(line, material);
        if (key != kSubMaterial) return readMaterialField(key, line, material, -1, maps);
        int32_t k = -1;
        if (!readInt(line, k)) k = -1;
        if (k >= 0 && k < material.subMaterialCount) return readSubMaterial(material.subMaterials[k], k);
        return skipBlock();
    });
    return ok && settleMaps(maps, material, -1);
}

int Reader::readSubMaterialCount(const char* line, Material& material) {
    int32_t n = 0;
    if (!readCount(line, kMinSubMaterialLine, INT32_MAX, "*NUMSUBMTLS", n)) return 0;
    // A repeated count starts the sub-materials afresh.
    releaseMaterial(material);
    // The count bounds the index check in readMaterial, so each failure below sets it back to 0: a
    // count above 0 must not stand without its array.
    material.subMaterialCount = n;
    if (n == 0) return 1;
    // The size is put to claim first, so a count it refuses ends the read before any allocation is
    // tried.
    if (!claim(sizeof(Material), n, "sub-materials")) {
        material.subMaterialCount = 0;
        return 0;
    }
    // The nothrow form turns a failed allocation into a message with a line number. The trailing
    // parentheses initialise slots that the file may never fill.
    material.subMaterials = new (std::nothrow) Material[static_cast<size_t>(n)]();
    if (!material.subMaterials) {
        material.subMaterialCount = 0;
        return fail(lineNumber_, "out of memory for %d sub-materials", n);
    }
    return 1;
}

int Reader::readSubMaterial(Material& material, int slot) {
    MapChoice maps;
    const int ok = readBlock(kSubMaterialBlock, [&](int key, const char* line) {
        return readMaterialField(key, line, material, slot, maps);
    });
    return ok && settleMaps(maps, material, slot);
}

int Reader::settleMaps(const MapChoice& maps, Material& material, int slot) {
    if (maps.diffuseRead || maps.generic[0] == '\0') return 1;
    return registerTexture(maps.generic, material, slot);
}

// The keywords a material and a sub-material share, from the name to the map.
int Reader::readMaterialField(int key, const char* line, Material& m, int slot, MapChoice& maps) {
    float* colour = nullptr;
    switch (key) {
        case kName: readQuoted(line, m.name, kNameCapacity); return 1;
        case kAmbient: colour = m.ambient; break;
        case kDiffuse: colour = m.diffuse; break;
        case kSpecular: colour = m.specular; break;
        case kShine: m.shine = readFloat(line); return 1;
        case kShineStrength: m.shineStrength = readFloat(line); return 1;
        case kTransparency: m.transparency = readFloat(line); return 1;
        case kWireSize: m.wireSize = readFloat(line); return 1;
        case kSelfIllum: m.selfIllum = readFloat(line); return 1;
        case kMapDiffuse: maps.diffuseRead = true; return readMapDiffuse(m, slot);
        case kMapGeneric: return readMapGeneric(maps);
        default: return 1;
    }
    Scan(line).real(colour[0]).blank().real(colour[1]).blank().real(colour[2]);
    colour[3] = 1.0f;
    return 1;
}

int Reader::readMapDiffuse(Material& material, int slot) {
    // Kept because lineNumber_ has moved on by the time a missing name is noticed, and the message
    // should point at the start of the map.
    const long opened = lineNumber_;
    char bitmap[kNameCapacity] = {};
    const int ok = readBlock(kMap, [&](int, const char* line) {
        readQuoted(line, bitmap, kNameCapacity);  // the last one read counts
        return 1;
    });
    if (!ok) return 0;
    if (bitmap[0] == '\0') return fail(opened, "*MAP_DIFFUSE without a *BITMAP file name");
    return registerTexture(bitmap, material, slot);
}

// A generic map without a bitmap (a procedural one) is no diffuse map: passed over.
int Reader::readMapGeneric(MapChoice& maps) {
    char bitmap[kNameCapacity] = {};
    char name[kNameCapacity] = {};
    const int ok = readBlock(kGenericMap, [&](int key, const char* line) {
        readQuoted(line, key == kGenericBitmap ? bitmap : name, kNameCapacity);
        return 1;
    });
    if (!ok || bitmap[0] == '\0' || maps.genericIsDiffuse) return ok;
    const bool diffuse = speaksOfDiffuse(name);
    if (maps.generic[0] == '\0' || diffuse) {
        std::memcpy(maps.generic, bitmap, sizeof bitmap);
        maps.genericIsDiffuse = diffuse;
    }
    return 1;
}

int Reader::registerTexture(const char* bitmap, Material& material, int slot) {
    // The lightmap slot is left out when lightmaps are not wanted.
    if (model_.loadLightmaps == 0 && slot == 1) return 1;
    const TextureLookup lookup = findTextureFile(bitmap, directory_);
    const std::string& path = lookup.path;
    for (size_t i = 0; i < model_.textureNames.size(); ++i) {
        if (path == model_.textureNames[i]) {
            material.textureIndex = static_cast<int32_t>(i);
            return 1;
        }
    }
    // Said once per texture, as it is first named.
    const std::string note = textureLookupNote(bitmap, lookup);
    if (!note.empty()) std::fprintf(stderr, "Note: %s\n", note.c_str());
    char* copy = static_cast<char*>(std::malloc(path.size() + 1));
    if (!copy) return fail(lineNumber_, "out of memory for a texture name");
    std::memcpy(copy, path.c_str(), path.size() + 1);
    try {
        model_.textureNames.push_back(copy);
    } catch (...) {
        std::free(copy);
        throw;
    }
    material.textureIndex = static_cast<int32_t>(model_.textureNames.size() - 1);
    return 1;
}

}  // namespace ase
