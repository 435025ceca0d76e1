// F5, dropped files and watched changes, carried out between frames.
#include "app/scene_requests.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/reload_debounce.h"
#include "menu/menu.h"
#include "model/model.h"
#include "platform/host_files.h"
#include "platform/platform.h"
#include "platform/virtual_keys.h"
#include "scene/scene.h"
#include "scene/viewer_motion.h"
#include "scenefile/scene_file.h"

namespace {

// Long enough to cover an exporter writing the scene and then its textures,
// short enough to feel immediate.
constexpr uint32_t kQuietMilliseconds = 300;

std::string droppedFile;
bool watching = false;
ReloadDebounce debounce(kQuietMilliseconds);

platform::FileWatch& fileWatch() {
    static platform::FileWatch instance;
    return instance;
}

// The scene file and every file its read opened (.bin, .mtl, textures),
// and the textures of a failed attempt, whose missing texture may be the
// next file the author saves.
void watchFilesOf(const Scene& shown, const Model* attempt = nullptr) {
    if (!watching) return;
    std::vector<std::string> names{shown.files().model};
    for (const std::string& name : shown.sceneInfo.files) names.push_back(name);
    for (const char* name : shown.model.textureNames) names.push_back(name);
    if (attempt)
        for (const char* name : attempt->textureNames) names.push_back(name);
    if (!fileWatch().watch(names))
        std::fprintf(stderr, "lumivar: --watch: the folders of %s cannot be watched here\n",
                     shown.files().model.c_str());
}

void reloadScene() {
    Model aside;
    if (scene->reloadModel(aside)) {
        watchFilesOf(*scene);
        return;
    }
    std::fprintf(stderr, "lumivar: %s was not reloaded (%s); the previous scene stays\n", scene->files().model.c_str(),
                 aside.lastError[0] ? aside.lastError : "see the message before");
    watchFilesOf(*scene, &aside);
}

// A box of the drop's own in the user's language; standard error gets the
// English as one line "lumivar: ...".
void tellAboutDrop(const std::string& english, const std::string& slovak) {
    const std::string line = std::string("lumivar: ") + english;
    platform::messageBox({english.c_str(), slovak.c_str()}, {kWindowTitle, kWindowTitle}, isEnglish,
                         platform::Icon::Information, line.c_str());
}

// The hot keys of both menus, by item: the same driver gives the same items.
struct HotKeys {
    std::vector<int32_t> english, slovak;
    void save(const Scene& from) {
        english.clear();
        slovak.clear();
        for (const MenuItem& item : from.menuEnglish->items) english.push_back(item.hotKey);
        for (const MenuItem& item : from.menuSlovak->items) slovak.push_back(item.hotKey);
    }
    void restore(Scene& to) const {
        restoreInto(*to.menuEnglish, english);
        restoreInto(*to.menuSlovak, slovak);
    }
    static void restoreInto(Menu& menu, const std::vector<int32_t>& saved) {
        if (menu.items.size() != saved.size()) return;
        for (size_t i = 0; i < saved.size(); ++i) menu.items[i].hotKey = saved[i];
    }
};

// A new Scene from these files in the current window; null after its
// failure (its messages were shown, `sceneFailed` is clear again).
Scene* buildScene(const ScenePaths& paths) {
    Scene* built = new Scene(paths);
    if (!sceneFailed) return built;
    delete built;
    sceneFailed = 0;
    return nullptr;
}

bool openScene(const std::string& path) {
    // A file no reader takes leaves the room as it is; one that cannot be
    // opened goes on, so that the reader names it as for the command line.
    std::string why;
    if (scenefile::detectFormat(path.c_str(), why) == scenefile::Format::Unknown && !why.empty()) {
        // Slovak in Windows-1250: "... nie je súbor scény (čítajú sa ...); nič sa nemení".
        tellAboutDrop(
            path + " is not a scene file (the formats read are " + scenefile::formatsRead() + "); nothing changes",
            path +
                " nie je s\xFA"
                "bor sc\xE9ny (\xE8\xEDtaj\xFA sa " +
                scenefile::formatsRead() + "); ni\xE8 sa nemen\xED");
        return true;
    }
    HotKeys hotKeys;
    hotKeys.save(*scene);
    // The files of the Scene shown, kept for the way back.
    const ScenePaths previous = scene->files();
    ScenePaths dropped = previous;
    dropped.model = path;
    dropped.namedScene = 1;
    // A drop that found no memory is no failed start: the status is kept
    // for when no Scene can be built any more.
    const int outOfMemoryBefore = outOfMemory;
    delete scene;
    scene = nullptr;
    scene = buildScene(dropped);
    if (scene && !hasGeometry(scene->model)) {
        std::fprintf(stderr, "lumivar: %s yields no geometry (no object has faces)\n", path.c_str());
        delete scene;
        scene = nullptr;
    }
    if (!scene) {
        // "... sa nepodarilo otvoriť; späť na ...".
        tellAboutDrop(path + " could not be opened; back to " + previous.model,
                      path + " sa nepodarilo otvori\x9D; sp\xE4\x9D na " + previous.model);
        scene = buildScene(previous);
    }
    if (!scene) {
        destroyWindow();
        platform::messageBox("Chyba pri vytvarani sceny.", "ERROR", platform::Icon::Exclamation);
        return false;
    }
    outOfMemory = outOfMemoryBefore;
    hotKeys.restore(*scene);
    resetJumpState(physicsState);  // the viewer starts at rest, as the camera starts at the start
    watchFilesOf(*scene);
    return true;
}

}  // namespace

ScenePaths programScenePaths(const std::string& dataFolder, const std::string& sceneFile, bool zUp) {
    ScenePaths paths;
    paths.config = dataFolder + "/init.txt";
    paths.font = dataFolder + "/font.bmp";
    paths.model = sceneFile.empty() ? dataFolder + "/027model/room.ase" : sceneFile;
    paths.namedScene = sceneFile.empty() ? 0 : 1;
    paths.readOptions.objUp = zUp ? scenefile::UpAxis::Z : scenefile::UpAxis::Y;
    return paths;
}

void watchSceneFiles(bool on) {
    watching = on;
    if (on && scene) watchFilesOf(*scene);
}

void requestSceneFile(const char* path) { droppedFile = path ? path : ""; }

bool serveSceneRequests() {
    if (!scene) return true;
    const uint32_t now = platform::clock().milliseconds();
    if (watching && fileWatch().changed()) debounce.noteChange(now);
    if (keys[vk::F5] || debounce.due(now)) {
        keys[vk::F5] = 0;
        reloadScene();
    }
    if (droppedFile.empty()) return true;
    const std::string path = droppedFile;
    droppedFile.clear();
    return openScene(path);
}
