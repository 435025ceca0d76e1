// The glTF reader, JSON text and GLB alike (it tells them apart by the
// first bytes), with preparation: a read that succeeds keeps the Model's
// contract, one that fails says why in one line.
#include <cmath>
#include <cstring>

#include "fuzz_support.h"
#include "model/model.h"
#include "scenefile/scene_file.h"
#include "scenefile/scenefile_local.h"

namespace {

void quiet(const char*, const char*) {}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void checkLoaded(const Model& model) {
    const long textures = static_cast<long>(model.textureNames.size());
    if (!model.textureData.empty() && model.textureData.size() != model.textureNames.size())
        fuzz::broken("textureData neither empty nor one entry per texture");
    for (const Material& m : model.materials) {
        if (m.subMaterialCount != 2 || !m.subMaterials) fuzz::broken("a glTF material without its two sub-materials");
        for (int s = 0; s < 2; ++s)
            if (m.subMaterials[s].textureIndex < -1 || m.subMaterials[s].textureIndex >= textures)
                fuzz::broken("a texture index outside textureNames");
    }
    for (const GeomObject& object : model.objects) {
        const Mesh& mesh = object.mesh;
        if (mesh.vertexCount <= 0 || mesh.vertexCount > kMaxObjectVertices) fuzz::broken("a vertex count out of range");
        if (mesh.faceCount <= 0 || !mesh.faces || !mesh.vertices) fuzz::broken("an object without faces or vertices");
        if (!mesh.faceNormals || !mesh.vertexNormals) fuzz::broken("an object without normals");
        if (object.materialRef < 0 || static_cast<size_t>(object.materialRef) >= model.materials.size())
            fuzz::broken("an object without its material");
        for (int32_t i = 0; i < mesh.vertexCount; ++i)
            if (!finite(mesh.vertices[i])) fuzz::broken("a vertex that is not finite");
        const struct {
            const TexVert* tverts;
            int32_t count;
            const Face* tfaces;
        } channels[] = {{mesh.tverts0, mesh.tvertCount0, mesh.tfaces0}, {mesh.tverts1, mesh.tvertCount1, mesh.tfaces1}};
        for (int32_t f = 0; f < mesh.faceCount; ++f) {
            const Face& face = mesh.faces[f];
            if (face.a >= mesh.vertexCount || face.b >= mesh.vertexCount || face.c >= mesh.vertexCount)
                fuzz::broken("a face corner outside the vertices");
            volatile float n = mesh.faceNormals[f].x + mesh.vertexNormals[face.c].y;
            (void)n;
            for (const auto& c : channels) {
                if (!c.tverts || !c.tfaces) continue;
                const Face& t = c.tfaces[f];
                if (t.a >= c.count || t.b >= c.count || t.c >= c.count)
                    fuzz::broken("a texture face corner outside its texture vertices");
                volatile float u = c.tverts[t.a].u + c.tverts[t.b].v;
                (void)u;
            }
        }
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
    if (ok) ok = model.prepareGeometry(info.swapAxes, info.scale);
    if (ok)
        checkLoaded(model);
    else if (model.lastError[0] == '\0')
        fuzz::broken("a failed read without a reason");
    else if (std::strchr(model.lastError, '\n'))
        fuzz::broken("a reason of more than one line");
    return 0;
}
