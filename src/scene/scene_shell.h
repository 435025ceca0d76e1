// The Scene as the application shell sees it: where it finds its files, and
// what the window and the main loop do with it (build, resize, one frame,
// end), without compiling its parts. Code that reaches into the Scene's
// fields and settings includes scene/scene.h.
#pragma once

#include <string>

#include "scenefile/scene_file.h"

class Scene;

// Where a Scene finds its files, relative to the working directory. A Scene
// keeps its own copy: whoever built it may change or drop theirs.
struct ScenePaths {
    std::string config = "data/init.txt";
    std::string font = "data/font.bmp";
    std::string model = "data/027model/room.ase";
    std::string screenshotDirectory;  // empty, or ending in '/'
    // 1: a scene the user named (command line, drop). It starts at its own
    // view (startAtSceneView) and opens with the textures that cannot be read
    // drawn in their materials' colours. 0: the shipped room's rules.
    int namedScene = 0;
    scenefile::ReadOptions readOptions;  // how the scene file is read (OBJ's up axis), reloads too
};

// new Scene(files) and delete: the window's context current (scene.h says
// what a construction that fails leaves).
Scene* createScene(const ScenePaths& files);
void destroyScene(Scene* scene);  // null is ignored
// Scene::runFrame, Scene::resize and Scene::files.
void runSceneFrame(Scene& scene);
void resizeScene(Scene& scene, int width, int height);
const ScenePaths& sceneFiles(const Scene& scene);
