// Loading with textures: read, create the textures the materials name, then
// prepare the geometry. Needs a current OpenGL context.
#include <cstdio>
#include <new>

#include "image/texture.h"
#include "model/model.h"
#include "platform/platform.h"

namespace {

// Passed to every texture: repeat wrapping, no compression.
constexpr int kRepeat = 1;
constexpr int kNoCompression = 0;

void platformBox(const char* text, const char* caption) {
    platform::messageBox(text, caption, platform::Icon::None, platform::Buttons::Ok);
}

}  // namespace

int Model::createTextures(int filterType) {
    if (textureNames.empty()) return 1;
    delete[] textures;
    textures = new (std::nothrow) Texture[textureNames.size()];
    if (!textures) {
        std::snprintf(lastError, sizeof lastError, "out of memory for %zu textures", textureNames.size());
        showModelMessage(lastError, "Error");
        return 0;
    }
    for (size_t i = 0; i < textureNames.size(); ++i) {
        const char* name = textureNames[i];
        // Anything but a regular file could block or mislead the image
        // readers, and a longer path than the program keeps could name a
        // different file: both are a missing texture.
        if (const char* problem = texturePathProblem(name)) {
            std::snprintf(lastError, sizeof lastError, "texture %s: %s", name, problem);
            reportMissingTexture(name);
            return 0;
        }
        if (!textures[i].load(name, kRepeat, filterType, kNoCompression)) {
            char reason[256];
            describeImageStatus(textures[i].status, reason, sizeof reason);
            std::snprintf(lastError, sizeof lastError, "texture %s could not be loaded: %s", name, reason);
            return 0;
        }
    }
    return 1;
}

int Model::load(const char* path, int filterType, int swap, float scale, int loadLightmapsFlag) {
    setModelMessageBox(platformBox);
    if (!readFile(path, loadLightmapsFlag)) return 0;
    if (!createTextures(filterType)) return 0;
    return prepareGeometry(swap, scale);
}
