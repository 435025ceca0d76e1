// Base textures the program could not draw: missing, or in a form its
// readers refuse. The program stops at the first such texture a scene
// names, so the baked scene must name none: each becomes untextured (its
// material's colour, which the writers give a plain picture of).
#include <cstdlib>
#include <cstring>

#include "bake_job.h"
#include "image/image.h"
#include "model/model.h"

namespace bake {

namespace {

// The reason in words, with the readers' Windows-1250 multiplication sign as an x.
std::string reasonOf(const ImageStatus& status) {
    if (status.fault == ImageFault::NotFound) return "it is missing";
    char text[300];
    describeImageStatus(status, text, sizeof text);
    std::string why = text;
    for (char& c : why)
        if (c == '\xD7') c = 'x';
    return "it cannot be read: " + why;
}

void untexture(Material& m, const std::set<int32_t>& bad) {
    if (bad.count(m.textureIndex)) m.textureIndex = -1;
    for (int k = 0; k < m.subMaterialCount && m.subMaterials; ++k) untexture(m.subMaterials[k], bad);
}

}  // namespace

std::set<std::string> dropUnusableTextures(Model& model, std::vector<std::string>& notes) {
    std::set<int32_t> bad;
    std::set<std::string> paths;
    for (size_t i = 0; i < model.textureNames.size(); ++i) {
        ImageStatus status;
        const bool held = i < model.textureData.size() && !model.textureData[i].empty();
        Image image = held ? readImageMemory(model.textureData[i].data(), model.textureData[i].size(),
                                             model.textureNames[i], &status)
                           : readImage(model.textureNames[i], &status);
        if (image.pixels) {
            std::free(image.pixels);
            continue;
        }
        bad.insert(static_cast<int32_t>(i));
        paths.insert(model.textureNames[i]);
        notes.push_back("texture \"" + std::string(model.textureNames[i]) + "\": " + reasonOf(status) +
                        "; its surfaces are written in their material's colour");
    }
    if (bad.empty()) return paths;
    for (Material& m : model.materials) untexture(m, bad);
    return paths;
}

}  // namespace bake
