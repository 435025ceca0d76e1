/*
 * Forwards each call to the Scene, so callers of the shell header need no complete Scene type.
 */
#include "scene/scene_shell.h"

#include "scene/scene.h"

Scene* createScene(const ScenePaths& files) { return new Scene(files); }
void destroyScene(Scene* scene) { delete scene; }
void runSceneFrame(Scene& scene) { scene.runFrame(); }
void resizeScene(Scene& scene, int width, int height) { scene.resize(width, height); }
const ScenePaths& sceneFiles(const Scene& scene) { return scene.files(); }
