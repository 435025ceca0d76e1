// The GL half of the layer: a read scene gets its textures.
#include "model/model.h"
#include "platform/platform.h"
#include "scenefile/scene_load.h"

namespace scenefile {

namespace {

void platformBox(const char* text, const char* caption) {
    platform::messageBox(text, caption, platform::Icon::None, platform::Buttons::Ok);
}

}  // namespace

int loadScene(const char* path, const ReadOptions& options, int filterType, Model& model, SceneInfo& info) {
    setModelMessageBox(platformBox);
    if (!readScene(path, options, model, info)) return 0;
    return model.createTextures(filterType);
}

}  // namespace scenefile
