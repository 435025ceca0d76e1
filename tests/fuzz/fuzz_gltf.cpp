// The glTF reader, JSON text and GLB alike (it tells them apart by the
// first bytes), with preparation: a read that succeeds keeps the Model's
// contract, one that fails says why in one line.
#include <cmath>
#include <cstring>

#include "fuzz_model_checks.h"
#include "fuzz_support.h"
#include "model/model.h"
#include "scenefile/scene_file.h"
#include "scenefile/scenefile_local.h"

namespace {

// Reads one input as a glTF scene and prepares its geometry with the axes and scale the reader put
// in the SceneInfo. A model that passes both steps is checked, first its materials and then its
// meshes; otherwise lastError must hold a reason.
void quiet(const char*, const char*) {}

void checkLoaded(const Model& model) {
    const long textures = static_cast<long>(model.textureNames.size());
    fuzz::checkTextureNames(model);
    for (const Material& m : model.materials) {
        // broken() does not return, so past this line both sub-materials can be indexed.
        if (m.subMaterialCount != 2 || !m.subMaterials) fuzz::broken("a glTF material without its two sub-materials");
        for (int s = 0; s < 2; ++s)
            if (m.subMaterials[s].textureIndex < -1 || m.subMaterials[s].textureIndex >= textures)
                fuzz::broken("a texture index outside textureNames");
    }
    for (const GeomObject& object : model.objects) {
        const Mesh& mesh = object.mesh;
        // Stricter than the ASE target, which lets an object have no faces.
        if (mesh.vertexCount <= 0 || mesh.faceCount <= 0) fuzz::broken("an object without vertices or faces");
        if (!mesh.faceNormals || !mesh.vertexNormals) fuzz::broken("an object without normals");
        // The sign is tested before the cast, since a negative reference would turn into a huge
        // size_t.
        if (object.materialRef < 0 || static_cast<size_t>(object.materialRef) >= model.materials.size())
            fuzz::broken("an object without its material");
        fuzz::checkMeshWithFaces(mesh);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setModelMessageBox(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchFile file("scene.gltf");
    file.write(data, size);
    Model model;
    scenefile::SceneInfo info;
    int ok = scenefile::readGltfScene(file.path(), scenefile::ReadOptions{}, model, info);
    // Skipped after a failed read, so the reason checked below is then the reader's own.
    if (ok) ok = model.prepareGeometry(info.swapAxes, info.scale);
    if (ok)
        checkLoaded(model);
    else if (model.lastError[0] == '\0')
        fuzz::broken("a failed read without a reason");
    else if (std::strchr(model.lastError, '\n'))
        fuzz::broken("a reason of more than one line");
    return 0;
}
