// Scene files: loaded in the program's own stages and with its arguments,
// then described object by object, with every texture's state.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/texture.h"
#include "inspect.h"
#include "model/model.h"

namespace {

// What the program passes when it loads the room.
constexpr int kFilterType = 2;
constexpr int kSwapAxes = 1;
constexpr float kScale = 0.1f;
constexpr int kLoadLightmaps = 1;

const char* textureState(const Model& model, size_t i, bool uploaded, bool earlierFailed) {
    const char* name = model.textureNames[i];
    if (uploaded && model.textures && model.textures[i].textureName != 0) return "ok";
    if (const char* problem = texturePathProblem(name)) return problem;
    Image image = readImage(name);
    const bool readable = image.pixels != nullptr;
    std::free(image.pixels);
    if (!readable) return "unreadable, or not a BMP, TGA or JPEG image";
    if (!uploaded) return "ok";
    return earlierFailed ? "not loaded: an earlier texture failed" : "could not be uploaded";
}

void describeObjects(const Model& model, const std::vector<bool>& normalsRead, std::FILE* out) {
    long vertices = 0, faces = 0, subMaterials = 0;
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const GeomObject& o = model.objects[i];
        const Mesh& m = o.mesh;
        const bool hasMaterial = o.materialRef >= 0 && static_cast<size_t>(o.materialRef) < model.materials.size();
        const char* normals = normalsRead[i] ? "read" : (m.faceNormals && m.vertexNormals ? "computed" : "none");
        std::fprintf(out, "object %zu \"%s\": vertices=%d faces=%d tverts0=%d tverts1=%d material=%d%s normals=%s\n",
                     i, o.name, m.vertexCount, m.faceCount, m.tverts0 && m.tfaces0 ? m.tvertCount0 : 0,
                     m.tverts1 && m.tfaces1 ? m.tvertCount1 : 0, o.materialRef, hasMaterial ? "" : " (none)",
                     normals);
        vertices += m.vertexCount;
        faces += m.faceCount;
    }
    for (const Material& material : model.materials) subMaterials += material.subMaterialCount;
    std::fprintf(out, "objects=%zu vertices=%ld faces=%ld materials=%zu submaterials=%ld textures=%zu\n",
                 model.objects.size(), vertices, faces, model.materials.size(), subMaterials,
                 model.textureNames.size());
}

}  // namespace

int inspectScene(const InspectOptions& options, std::FILE* out) {
    // Boxes are written to standard error and never wait for a person.
    setenv("LUMIVAR_NONINTERACTIVE", "1", 1);
    std::string reason;
    const bool withTextures = !options.noTextures;
    if (withTextures && !startGlSession(reason)) {
        std::fprintf(out, "failed: %s\n", reason.c_str());
        return 1;
    }
    int status = 0;
    {
        Model model;
        if (!model.readFile(options.path.c_str(), kLoadLightmaps)) {
            std::fprintf(out, "failed: %s\n", model.lastError);
            status = 1;
        } else {
            std::vector<bool> normalsRead;
            for (const GeomObject& o : model.objects)
                normalsRead.push_back(o.mesh.faceNormals && o.mesh.vertexNormals);
            const bool texturesOk = !withTextures || model.createTextures(kFilterType);
            const std::string textureError = texturesOk ? "" : model.lastError;
            // The program stops at a failed texture; the description goes on
            // so that the author sees the whole scene.
            const bool prepared = model.prepareGeometry(kSwapAxes, kScale) != 0;
            describeObjects(model, normalsRead, out);
            bool allTexturesOk = true;
            bool earlierFailed = false;
            for (size_t i = 0; i < model.textureNames.size(); ++i) {
                const char* state = textureState(model, i, withTextures, earlierFailed);
                const bool ok = state[0] == 'o' && state[1] == 'k' && state[2] == '\0';
                if (!ok) allTexturesOk = false;
                if (!ok) earlierFailed = true;
                std::fprintf(out, "texture %zu %s: %s\n", i, model.textureNames[i], state);
            }
            if (!texturesOk) {
                std::fprintf(out, "failed: %s\n", textureError.c_str());
                status = 1;
            } else if (!allTexturesOk) {
                std::fprintf(out, "failed: a texture would not load\n");
                status = 1;
            } else if (!prepared) {
                std::fprintf(out, "failed: %s\n", model.lastError);
                status = 1;
            }
        }
    }  // textures are released while the context still exists
    if (withTextures) stopGlSession();
    return status;
}
