// Loading with textures: read, create the textures the materials name, then
// prepare the geometry. Needs a current OpenGL context.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/globals.h"
#include "gl/extensions.h"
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

// Texture::load and loadMemory without their boxes: a scene opened by name
// names every texture it cannot read in one box of its own. False with the
// reason in words.
bool loadQuietly(Texture& texture, const char* name, const std::vector<unsigned char>* bytes, int filterType,
                 std::string& reason) {
    char words[256];
    if (!bytes) {
        if (const char* problem = texturePathProblem(name)) {
            reason = problem;
            return false;
        }
    }
    texture.status = ImageStatus{};
    texture.image =
        bytes ? readImageMemory(bytes->data(), bytes->size(), name, &texture.status) : readImage(name, &texture.status);
    if (!texture.image.pixels || !fitTextureSize(texture, ext::maxTextureSize) ||
        !texture.upload(kRepeat, filterType, kNoCompression)) {
        std::free(texture.image.pixels);
        texture.image.pixels = nullptr;
        describeImageStatus(texture.status, words, sizeof words);
        reason = words;
        return false;
    }
    std::free(texture.image.pixels);
    texture.image.pixels = nullptr;
    if (char* copy = strdup(name)) {
        std::free(texture.fileName);
        texture.fileName = copy;
    }
    return true;
}

// Slovak in Windows-1250: "Textúry sa nedajú načítať", "Tieto textúry sa
// nedajú načítať; ich plochy sa kreslia farbou ich materiálu:".
const platform::Words kUnreadCaption = {"Textures not read", "Text\xFAry sa nedaj\xFA na\xE8\xEDta\x9D"};
const platform::Words kUnreadIntro = {
    "These textures cannot be read; their surfaces are drawn in their material's colour:",
    "Tieto text\xFAry sa nedaj\xFA na\xE8\xEDta\x9D; ich plochy sa kreslia farbou ich materi\xE1lu:"};

// One box names every texture that was not read; standard error gets one
// line for each of them.
void reportUnreadTextures(const std::vector<std::string>& unread) {
    std::string english = kUnreadIntro.english, slovak = kUnreadIntro.slovak;
    for (const std::string& entry : unread) {
        english += "\n" + entry;
        slovak += "\n" + entry;
        std::fprintf(stderr, "texture %s; drawn in its material's colour\n", entry.c_str());
    }
    char line[128];
    std::snprintf(line, sizeof line, "%s: %zu texture%s drawn in their material's colour", kUnreadCaption.english,
                  unread.size(), unread.size() == 1 ? "" : "s");
    platform::messageBox({english.c_str(), slovak.c_str()}, kUnreadCaption, isEnglish, platform::Icon::Exclamation,
                         line);
}

}  // namespace

int Model::createTextures(int filterType) {
    unreadableTextures.clear();
    if (textureNames.empty()) return 1;
    delete[] textures;
    textures = new (std::nothrow) Texture[textureNames.size()];
    if (!textures) {
        std::snprintf(lastError, sizeof lastError, "out of memory for %zu textures", textureNames.size());
        showModelMessage(lastError, "Error");
        return 0;
    }
    const bool inMemory = textureData.size() == textureNames.size();
    for (size_t i = 0; i < textureNames.size(); ++i) {
        const char* name = textureNames[i];
        const std::vector<unsigned char>* bytes = inMemory && !textureData[i].empty() ? &textureData[i] : nullptr;
        if (textureFaults == TextureFaults::DrawUntextured) {
            std::string reason;
            if (loadQuietly(textures[i], name, bytes, filterType, reason)) continue;
            // A texture that memory ran out for is no fault of the scene's:
            // going on would only fail further on, so the start ends here.
            if (textures[i].status.fault == ImageFault::OutOfMemory) {
                reportTextureFault(name, textures[i].status);
                sceneFailed = 1;
                outOfMemory = 1;
                std::snprintf(lastError, sizeof lastError, "texture %s: out of memory", name);
                return 0;
            }
            unreadableTextures.push_back(std::string(name) + ": " + reason);
            continue;
        }
        if (bytes) {
            if (!textures[i].loadMemory(name, bytes->data(), bytes->size(), kRepeat, filterType, kNoCompression)) {
                char reason[256];
                describeImageStatus(textures[i].status, reason, sizeof reason);
                std::snprintf(lastError, sizeof lastError, "texture %s could not be loaded: %s", name, reason);
                return 0;
            }
            continue;
        }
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
    if (!unreadableTextures.empty()) reportUnreadTextures(unreadableTextures);
    return 1;
}

int Model::load(const char* path, int filterType, int swap, float scale, int loadLightmapsFlag) {
    setModelMessageBox(platformBox);
    if (!readFile(path, loadLightmapsFlag)) return 0;
    if (!createTextures(filterType)) return 0;
    return prepareGeometry(swap, scale);
}
