// What the OBJ and MTL fuzz targets check of a read: the Model's contract
// for every scene that loads, a reason for every one that does not, the
// same result whether faces were built on a second thread or not, and
// memory bounded by the input's size.
#pragma once

#include <sanitizer/allocator_interface.h>

#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_model_checks.h"
#include "fuzz_support.h"
#include "model/model.h"
#include "scenefile/obj_local.h"
#include "scenefile/scene_file.h"
#include "scenefile/scenefile_local.h"

namespace fuzzobj {

// Live heap bytes a read may hold per input byte, beyond a fixed allowance
// (the reader's line buffer, tables and first blocks).
constexpr size_t kBytesPerInputByte = 256;
constexpr size_t kFixedAllowance = size_t(8) << 20;

inline size_t baseline = 0, peak = 0;
inline bool watching = false;

inline void onMalloc(const volatile void*, size_t) {
    if (!watching) return;
    const size_t now = __sanitizer_get_current_allocated_bytes();
    if (now > peak) peak = now;
}
inline void onFree(const volatile void*) {}
inline void quiet(const char*, const char*) {}

inline void install() {
    setModelMessageBox(quiet);
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
}

inline void checkLoaded(const Model& model) {
    for (const Material& m : model.materials) {
        if (m.textureIndex < -1 || m.textureIndex >= long(model.textureNames.size()))
            fuzz::broken("a texture index outside textureNames");
        if (m.subMaterialCount != 2 || !m.subMaterials) fuzz::broken("a material without its two sub-materials");
        if (m.subMaterials[1].textureIndex != -1) fuzz::broken("a lightmap from an OBJ scene");
    }
    fuzz::checkTextureNames(model);
    for (const GeomObject& object : model.objects) {
        const Mesh& mesh = object.mesh;
        if (object.materialRef < 0 || object.materialRef >= long(model.materials.size()))
            fuzz::broken("an object without a material");
        if (mesh.vertexCount <= 0 || mesh.faceCount <= 0) fuzz::broken("an object without vertices or faces");
        if (!mesh.faceNormals || !mesh.vertexNormals) fuzz::broken("an object without normals");
        if (mesh.tvertCount0 > kMaxObjectVertices) fuzz::broken("more texture vertices than 16-bit faces address");
        if ((mesh.tverts0 == nullptr) != (mesh.tfaces0 == nullptr)) fuzz::broken("half a texture channel");
        fuzz::checkMeshWithFaces(mesh);
    }
}

template <typename T>
bool sameArray(const T* a, const T* b, int32_t count) {
    if (!a || !b) return a == b;
    return count <= 0 || std::memcmp(a, b, sizeof(T) * size_t(count)) == 0;
}

inline bool sameModel(const Model& a, const Model& b) {
    if (a.objects.size() != b.objects.size() || a.materials.size() != b.materials.size() ||
        a.textureNames.size() != b.textureNames.size() || std::strcmp(a.lastError, b.lastError) != 0)
        return false;
    for (size_t i = 0; i < a.objects.size(); ++i) {
        const Mesh& m = a.objects[i].mesh;
        const Mesh& n = b.objects[i].mesh;
        if (std::strcmp(a.objects[i].name, b.objects[i].name) != 0 ||
            a.objects[i].materialRef != b.objects[i].materialRef || m.vertexCount != n.vertexCount ||
            m.faceCount != n.faceCount || m.tvertCount0 != n.tvertCount0)
            return false;
        if (!sameArray(m.vertices, n.vertices, m.vertexCount) ||
            !sameArray(m.vertexNormals, n.vertexNormals, m.vertexCount) || !sameArray(m.faces, n.faces, m.faceCount) ||
            !sameArray(m.faceNormals, n.faceNormals, m.faceCount) || !sameArray(m.tverts0, n.tverts0, m.tvertCount0) ||
            !sameArray(m.tfaces0, n.tfaces0, m.faceCount))
            return false;
    }
    return true;
}

// Reads the scene as readScene does (the OBJ reader, then preparation),
// once built here and once on a second thread, and checks both.
inline void readAndCheck(const char* path, size_t inputSize) {
    scenefile::ReadOptions options;
    Model model;
    scenefile::SceneInfo info;
    baseline = __sanitizer_get_current_allocated_bytes();
    peak = baseline;
    watching = true;
    const int loaded = scenefile::readObjScene(path, options, model, info) && model.prepareGeometry(0, 1.0f);
    watching = false;
    if (loaded)
        checkLoaded(model);
    else if (model.lastError[0] == '\0')
        fuzz::broken("a failed read without a reason");
    else if (std::strchr(model.lastError, '\n'))
        fuzz::broken("a reason of more than one line");
    if (peak - baseline > kBytesPerInputByte * inputSize + kFixedAllowance) {
        dprintf(fuzz::kReportFd, "fuzz: a %zu-byte input held %zu heap bytes\n", inputSize, peak - baseline);
        fuzz::broken("memory not bounded by the input's size");
    }

    Model threaded;
    scenefile::SceneInfo threadedInfo;
    scenefile::obj::setThreadedFrom(1);
    const int threadedLoaded =
        scenefile::readObjScene(path, options, threaded, threadedInfo) && threaded.prepareGeometry(0, 1.0f);
    scenefile::obj::setThreadedFrom(0);
    if (threadedLoaded != loaded || !sameModel(model, threaded) || threadedInfo.warnings != info.warnings)
        fuzz::broken("building on a second thread differs from building in order");
}

}  // namespace fuzzobj
