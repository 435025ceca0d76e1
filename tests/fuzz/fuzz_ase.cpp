// The scene reader with its preparation, as the Scene runs it but without
// textures: read, normals, y-up axes, scale 0.1. A scene that loads must
// keep every promise of the Model's contract, and no load may hold more
// memory than the file's size justifies.
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_model_checks.h"
#include "fuzz_support.h"
#include "model/ase_reader.h"
#include "model/model.h"
#include "scenefile/ase_nodes_local.h"
#include "scenefile/scene_file.h"
#include "scenefile/scenefile_local.h"

namespace {

// Live heap bytes a load may reach per byte of scene file, plus a fixed
// allowance. The densest honest content (an empty object block, a count
// with its list) costs well under this; claims that the content does not
// back (counts repeated block after block) go far beyond it.
constexpr size_t kBytesPerFileByte = 128;
constexpr size_t kFixedAllowance = size_t(1) << 20;

bool watching = false;
size_t baseline = 0;
size_t peak = 0;

void onMalloc(const volatile void*, size_t) {
    if (!watching) return;
    const size_t now = __sanitizer_get_current_allocated_bytes();
    if (now > peak) peak = now;
}
void onFree(const volatile void*) {}

void quiet(const char*, const char*) {}

void checkMaterial(const Model& model, const Material& m) {
    const long textures = static_cast<long>(model.textureNames.size());
    if (m.textureIndex < -1 || m.textureIndex >= textures) fuzz::broken("a texture index outside textureNames");
    if (m.subMaterialCount < 0) fuzz::broken("a negative sub-material count");
    if (m.subMaterialCount > 0 && !m.subMaterials) fuzz::broken("sub-materials counted but absent");
}

void checkLoaded(const Model& model) {
    for (const Material& m : model.materials) {
        checkMaterial(model, m);
        for (int32_t i = 0; i < m.subMaterialCount; ++i) checkMaterial(model, m.subMaterials[i]);
    }
    fuzz::checkTextureNames(model);
    for (const GeomObject& object : model.objects) {
        const Mesh& mesh = object.mesh;
        // An object without faces is the ASCII export's to have: nothing of it is drawn.
        if (mesh.faceCount == 0) {
            if (mesh.vertexCount < 0 || mesh.vertexCount > kMaxObjectVertices)
                fuzz::broken("a vertex count out of range");
            continue;
        }
        fuzz::checkMeshWithFaces(mesh);
    }
}

template <typename T>
bool sameArray(const T* a, const T* b, int32_t count) {
    if (!a || !b) return a == b;
    return count <= 0 || std::memcmp(a, b, sizeof(T) * static_cast<size_t>(count)) == 0;
}

bool sameMaterial(const Material& a, const Material& b) {
    if (std::memcmp(&a, &b, offsetof(Material, subMaterialCount) + sizeof a.subMaterialCount) != 0) return false;
    if ((a.subMaterials == nullptr) != (b.subMaterials == nullptr)) return false;
    for (int32_t i = 0; a.subMaterials && i < a.subMaterialCount; ++i)
        if (!sameMaterial(a.subMaterials[i], b.subMaterials[i])) return false;
    return true;
}

// Bit for bit, what the reader leaves, whether the load succeeded or not.
bool sameModel(const Model& a, const Model& b) {
    if (a.materials.size() != b.materials.size() || a.objects.size() != b.objects.size() ||
        a.textureNames.size() != b.textureNames.size() || std::strcmp(a.lastError, b.lastError) != 0)
        return false;
    for (size_t i = 0; i < a.materials.size(); ++i)
        if (!sameMaterial(a.materials[i], b.materials[i])) return false;
    for (size_t i = 0; i < a.textureNames.size(); ++i)
        if (std::strcmp(a.textureNames[i], b.textureNames[i]) != 0) return false;
    for (size_t i = 0; i < a.objects.size(); ++i) {
        const GeomObject& x = a.objects[i];
        const GeomObject& y = b.objects[i];
        const Mesh& m = x.mesh;
        const Mesh& n = y.mesh;
        if (std::strcmp(x.name, y.name) != 0 || x.materialRef != y.materialRef ||
            std::memcmp(x.rotation, y.rotation, sizeof x.rotation) != 0 || m.vertexCount != n.vertexCount ||
            m.faceCount != n.faceCount || m.tvertCount0 != n.tvertCount0 || m.tvertCount1 != n.tvertCount1)
            return false;
        if (!sameArray(m.vertices, n.vertices, m.vertexCount) ||
            !sameArray(m.vertexNormals, n.vertexNormals, m.vertexCount) ||
            !sameArray(m.faceNormals, n.faceNormals, m.faceCount) || !sameArray(m.faces, n.faces, m.faceCount) ||
            !sameArray(m.tverts0, n.tverts0, m.tvertCount0) || !sameArray(m.tfaces0, n.tfaces0, m.faceCount) ||
            !sameArray(m.tverts1, n.tverts1, m.tvertCount1) || !sameArray(m.tfaces1, n.tfaces1, m.faceCount))
            return false;
    }
    return true;
}

// One input in this many is read in pieces as well.
constexpr uint32_t kPiecesShare = 8;

// One input that loads in this many has its lights and cameras compared
// too: the layer reads the file twice more.
constexpr uint32_t kLayerShare = 4;

uint32_t inputHash(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(size);
    // FNV-1a over a few bytes spread through the input: cheap, and a
    // mutation anywhere near them moves the input to the other side.
    for (size_t i = 0; i < 16 && size > 0; ++i) h = (h ^ data[(i * 2654435761u) % size]) * 16777619u;
    return h;
}

bool takesPiecesPath(const uint8_t* data, size_t size) { return inputHash(data, size) % kPiecesShare == 0; }
bool takesLayerPath(const uint8_t* data, size_t size) {
    return inputHash(data, size) / kPiecesShare % kLayerShare == 0;
}

// The scene layer's lights, cameras and own warnings, floats as their bits.
std::string layerNodes(const scenefile::SceneInfo& info, const std::vector<std::string>& modelWarnings) {
    std::string out;
    auto real = [&](float f) {
        char text[32];
        std::snprintf(text, sizeof text, "%a,", f);
        out += text;
    };
    auto vec = [&](const Vec3& v) {
        real(v.x);
        real(v.y);
        real(v.z);
    };
    for (const scenefile::SceneLight& l : info.lights) {
        out += "L" + std::to_string(static_cast<int>(l.kind)) + l.name + "|" + l.typeName + "|" + l.place + "|";
        vec(l.position);
        vec(l.direction);
        vec(l.colour);
        for (float f : {l.intensity, l.range, l.hotspotDegrees, l.falloffDegrees}) real(f);
        out += std::to_string(l.castsShadows) + std::to_string(l.on) + l.badValue + "\n";
    }
    for (const scenefile::SceneCamera& c : info.cameras) {
        out += "C" + c.name + "|" + c.place + "|";
        vec(c.position);
        vec(c.forward);
        vec(c.up);
        real(c.yfov);
        out += "\n";
    }
    for (const std::string& w : info.warnings)
        if (std::find(modelWarnings.begin(), modelWarnings.end(), w) == modelWarnings.end()) out += "W" + w + "\n";
    return out;
}

// The layer's lights and cameras, read from the lines the model's reader
// noted, against its walk over the whole file.
void checkLayerNodes(const char* path) {
    Model model;
    scenefile::SceneInfo noted;
    if (!scenefile::readAseScene(path, scenefile::ReadOptions{}, model, noted)) return;
    scenefile::SceneInfo whole;
    scenefile::readAseNodes(path, whole);
    if (layerNodes(noted, model.warnings) != layerNodes(whole, {}))
        fuzz::broken("the layer's lights and cameras from the noted lines differ from the whole file's");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setModelMessageBox(quiet);
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchFile file("scene.ase");
    file.write(data, size);
    int loaded;
    {
        Model model;
        baseline = __sanitizer_get_current_allocated_bytes();
        peak = baseline;
        watching = true;
        loaded = model.loadWithoutTextures(file.path(), 1, 0.1f, 1);
        watching = false;
        if (loaded)
            checkLoaded(model);
        else if (model.lastError[0] == '\0')
            fuzz::broken("a failed load without a reason");

        // The same file cut into pieces read on several threads, as large
        // files are, gives the same model and the same failure. One input
        // in kPiecesShare goes this way (by its bytes, so a rerun of an
        // input does what its first run did): reading twice on three more
        // threads cost most of each run, and the pieces' own paths are
        // few next to the reader's.
        if (takesPiecesPath(data, size)) {
            Model pieces;
            ase::setParallelReading({0, 3, 3});
            const int piecesLoaded = pieces.loadWithoutTextures(file.path(), 1, 0.1f, 1);
            ase::setParallelReading(ase::ParallelReading());
            if (piecesLoaded != loaded || !sameModel(model, pieces))
                fuzz::broken("reading in pieces differs from reading in order");
        }
    }
    if (loaded && takesLayerPath(data, size)) checkLayerNodes(file.path());
    if (peak - baseline > kBytesPerFileByte * size + kFixedAllowance) {
        dprintf(fuzz::kReportFd, "fuzz: a %zu-byte scene held %zu heap bytes\n", size, peak - baseline);
        fuzz::broken("memory not bounded by the file's content");
    }
    return 0;
}
