// Which scene the program walks through, and the requests that replace or
// reload it while it runs: F5, a file dropped on the window, and (with
// --watch) a change of the scene file or one of its textures on disk.
//
// Requests are noted when they arrive (the window procedure notes a drop)
// and carried out by the main loop after the frame, as F4 is: one thread,
// the window's context current.
//   F5 and a watched change reload the room in place (Scene::reloadModel):
//     camera, menus and settings stay; a reload that fails keeps the
//     previous room, its loader has shown why, and one line on standard
//     error says that the previous scene stays. It never ends the program.
//   A dropped scene file (any format the scene layer reads) rebuilds the Scene from that file as F4 rebuilds
//     it, but in the same window: language, key table and the menus' hot
//     keys stay, the camera starts at the start. When the dropped scene
//     cannot be built, the previous one is built again.
#pragma once

#include <string>

struct ScenePaths;
class Model;

// What the command line chose.
struct StartOptions {
    std::string scene;   // empty: the shipped room
    bool watch = false;  // reload on changes on disk
    bool zUp = false;    // OBJ files written z up (--up z), for every read of the run
};

// The files the program's first Scene is built from: the data folder found
// at start-up, the scene to walk through (empty: the shipped room in the
// data folder), and whether OBJ files are z up. The Scene keeps its copy; a
// rebuild (F4, a drop) starts from the Scene's own (Scene::files), so the
// read options hold for reloads and dropped files too.
ScenePaths programScenePaths(const std::string& dataFolder, const std::string& sceneFile, bool zUp = false);

// --watch: from now on, changes of the Scene's files reload it.
void watchSceneFiles(bool on);

// A file dropped on the window; opened after the frame.
void requestSceneFile(const char* path);

// Carries out what was asked since the last call: F5, a watched change, a
// drop. False when no Scene could be built any more (the window is then
// gone, and "Chyba pri vytvarani sceny." was shown): the loop ends.
bool serveSceneRequests();
