// The long tail of formats (FBX, COLLADA, 3DS, PLY, Blender's own and the
// rest) through assimp, when the build has it. assimp's own post-processing
// triangulates, bakes the node transforms into the vertices (lights and
// cameras with them) and splits meshes at the Model's vertex limit; this file
// turns its scene into the Model's objects and two-sub-material materials.
// Every exception stops here.
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "model/model.h"
#include "scenefile/scenefile_local.h"

#ifdef LUMIVAR_HAVE_ASSIMP

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "scenefile/assimp_local.h"

namespace scenefile {

bool assimpAvailable() { return true; }

bool assimpReadsExtension(const std::string& ext) {
    // The formats the layer reads itself never go to assimp, whatever it offers.
    static const char* const own[] = {"ase", "gltf", "glb", "obj"};
    if (ext.empty()) return false;
    for (const char* e : own)
        if (ext == e) return false;
    try {
        Assimp::Importer importer;
        return importer.IsExtensionSupported("." + ext);
    } catch (...) {
        return false;
    }
}

int readAssimpScene(const char* path, const ReadOptions& options, Model& model, SceneInfo& info) {
    info.format = Format::Assimp;
    info.swapAxes = 0;
    info.scale = 1.0f;
    setDirectory(model, path);
    model.loadLightmaps = options.loadLightmaps;
    try {
        Assimp::Importer importer;
        importer.SetPropertyInteger(AI_CONFIG_PP_SLM_VERTEX_LIMIT, kMaxObjectVertices);
        // Points and lines are sorted out of the triangles and then passed over.
        const unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                               aiProcess_PreTransformVertices | aiProcess_SplitLargeMeshes | aiProcess_FindDegenerates;
        const aiScene* scene = importer.ReadFile(path, flags);
        if (!scene) return fail(model, path, "", std::string("assimp: ") + importer.GetErrorString());
        if (!scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE))
            return fail(model, path, "", "assimp: the scene is incomplete");
        if (!convertAssimpScene(*scene, path, options, model, info)) return 0;
        // Formats that say nothing of their axes are taken as OBJ is.
        const char* dot = std::strrchr(path, '.');
        std::string ext = dot ? dot + 1 : "";
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (options.objUp == UpAxis::Z && (ext == "ply" || ext == "stl" || ext == "off")) info.swapAxes = 1;
        return 1;
    } catch (const std::bad_alloc&) {
        return fail(model, path, "", "out of memory");
    } catch (const std::exception& e) {
        return fail(model, path, "", std::string("assimp: ") + e.what());
    } catch (...) {
        return fail(model, path, "", "assimp failed");
    }
}

}  // namespace scenefile

#else

namespace scenefile {

bool assimpAvailable() { return false; }
bool assimpReadsExtension(const std::string&) { return false; }

int readAssimpScene(const char* path, const ReadOptions&, Model& model, SceneInfo&) {
    return fail(model, path, "", "this build has no assimp");
}

}  // namespace scenefile

#endif
