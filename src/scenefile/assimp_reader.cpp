// Placeholder until the assimp reader lands.
#include "scenefile/scenefile_local.h"

namespace scenefile {

bool assimpAvailable() { return false; }
bool assimpReadsExtension(const std::string&) { return false; }

int readAssimpScene(const char* path, const ReadOptions&, Model& model, SceneInfo&) {
    return fail(model, path, "", "this build has no assimp");
}

}  // namespace scenefile
