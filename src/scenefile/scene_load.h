// Loading a scene for drawing: the layer's read (scene_file.h), then the
// textures its materials name. Needs a current OpenGL context (the GL half
// of the layer, lumivar_scenefile_gl).
#pragma once

#include "scenefile/scene_file.h"

namespace scenefile {

// readScene, then model.createTextures(filterType), with the platform's
// message boxes installed for the model's messages. 1 on success, 0 on
// failure (the user has been told why; model.lastError says it too).
int loadScene(const char* path, const ReadOptions& options, int filterType, Model& model, SceneInfo& info);

}  // namespace scenefile
