// Placeholder until the reader lands.
#include "scenefile/scenefile_local.h"

namespace scenefile {

int readGltfScene(const char* path, const ReadOptions&, Model& model, SceneInfo&) {
    return fail(model, path, "", "this build does not read this format yet");
}

}  // namespace scenefile
