// The written scene read back with the program's reader and held against the
// input as that reader saw it. The baker carries the input's text over by its
// own reading of the blocks; where that reading and the program's disagree
// (a malformed file), the output could hold what the program never saw.
#include <cstring>

#include "base/room_scale.h"
#include "model/model.h"
#include "output_local.h"

namespace bake {

namespace {

bool sameColour(const float* a, const float* b) { return std::memcmp(a, b, 4 * sizeof(float)) == 0; }

bool sameFields(const Material& a, const Material& b) {
    return std::strcmp(a.name, b.name) == 0 && sameColour(a.ambient, b.ambient) && sameColour(a.diffuse, b.diffuse) &&
           sameColour(a.specular, b.specular) && a.shine == b.shine && a.selfIllum == b.selfIllum;
}

// Textures are left out: copies may take other names, and replaced
// lightmaps are dropped.
bool sameMaterial(const Material& a, const Material& b) {
    if (!sameFields(a, b) || a.subMaterialCount != b.subMaterialCount) return false;
    for (int k = 0; k < a.subMaterialCount && a.subMaterials && b.subMaterials; ++k)
        if (!sameFields(a.subMaterials[k], b.subMaterials[k])) return false;
    return true;
}

}  // namespace

bool readsAsInput(const Model& input, const std::string& path, std::string& error) {
    Model written;
    if (!written.loadWithoutTextures(path.c_str(), 1, kRoomScale, 1)) {
        error = std::string("the written scene does not read back: ") + written.lastError;
        return false;
    }
    auto differs = [&](const std::string& what) {
        error = "the written scene reads back otherwise than the input (" + what +
                "): the file is malformed where the baker's reading of it and the program's disagree";
        return false;
    };
    if (written.objects.size() != input.objects.size()) return differs("the number of objects");
    if (written.materials.size() < input.materials.size()) return differs("the number of materials");
    for (size_t k = 0; k < input.materials.size(); ++k)
        if (!sameMaterial(input.materials[k], written.materials[k]))
            return differs("material " + std::to_string(k) + " \"" + input.materials[k].name + "\"");
    for (size_t i = 0; i < input.objects.size(); ++i) {
        const GeomObject &a = input.objects[i], &b = written.objects[i];
        const std::string what = "object " + std::to_string(i) + " \"" + a.name + "\"";
        if (std::strcmp(a.name, b.name) != 0 || a.mesh.faceCount != b.mesh.faceCount ||
            a.mesh.vertexCount != b.mesh.vertexCount)
            return differs(what);
        for (int v = 0; v < a.mesh.vertexCount && a.mesh.vertices && b.mesh.vertices; ++v)
            if (std::memcmp(&a.mesh.vertices[v], &b.mesh.vertices[v], sizeof(Vec3)) != 0) return differs(what);
        const Material *baseA = baseMaterial(input, a), *baseB = baseMaterial(written, b);
        if (baseA && (!baseB || !sameFields(*baseA, *baseB))) return differs("the base material of " + what);
    }
    return true;
}

}  // namespace bake
