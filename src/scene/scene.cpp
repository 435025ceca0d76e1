// Scene start-up and shutdown: construction in its fixed order with a
// message for every failure, the fixed OpenGL state, projection and resize.
#include "scene/scene.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include <GL/gl.h>
#include <GL/glu.h>

#include "base/config.h"
#include "base/globals.h"
#include "camera/camera.h"
#include "gl/extensions.h"
#include "gl/fixed_state.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "scenefile/scene_load.h"
#include "text/font.h"

namespace {

constexpr float kNearPlane = 0.1f;  // metres: close enough to touch a wall with the 0.2 m sphere

void sceneMessage(const char* english, const char* slovak) {
    platform::messageBox(isEnglish ? english : slovak, "ERROR", platform::Icon::None);
}

size_t faceCount(const Model& model) {
    size_t faces = 0;
    for (const GeomObject& o : model.objects)
        if (o.mesh.faces && o.mesh.vertices && o.mesh.vertexCount > 0 && o.mesh.faceCount > 0)
            faces += static_cast<size_t>(o.mesh.faceCount);
    return faces;
}

// The readers word a failed allocation this way, whatever ran out.
bool saysOutOfMemory(const char* reason) { return std::strstr(reason, "out of memory") != nullptr; }

// What walking a room needs besides the room, built before it is walked in:
// the collision index and the collision step's scratch. False when memory
// ran out, with the reason in `why` (the index is then empty).
bool buildCollision(const Model& model, const char* path, CollisionIndex& index, FrameCollision& scratch, char* why,
                    size_t size) {
    if (index.build(model) && scratch.reserve(index.indexedFaces() + index.alwaysTestedFaces())) return true;
    index.clear();
    std::snprintf(why, size, "%s: out of memory for the collision data of its %zu faces", path, faceCount(model));
    return false;
}

}  // namespace

bool hasGeometry(const Model& model) { return faceCount(model) > 0; }

Scene::Scene() : Scene(ScenePaths{}) {}

Scene::Scene(const ScenePaths& paths) : paths_(paths) { construct(); }

void Scene::construct() {
    // Every owning field is empty here, so the destructor copes with a stop
    // at any step below.
    if (!ext::initExtensions()) {
        sceneMessage("Error when inicialized extensions !", "Chyba pri inicializacii rozsireni !");
        sceneFailed = 1;
        return;
    }
    if (!checkExtensions()) return;

    readTextureFilter(paths_.config.c_str());

    font = std::make_unique<Font>(paths_.font.c_str(), sceneFailed);
    if (sceneFailed) return;

    frameRate = 200.0f;
    frameTime = 0.005f;
    farPlane = 100.0f;
    menuShown = 1;

    camera = std::make_unique<Camera>();

    if (paths_.namedScene) model.textureFaults = TextureFaults::DrawUntextured;
    if (!scenefile::loadScene(paths_.model.c_str(), paths_.readOptions, textureFilter, model, sceneInfo)) {
        if (saysOutOfMemory(model.lastError)) outOfMemory = 1;
        sceneFailed = 1;
        return;
    }
    if (sceneFailed) return;
    char why[sizeof model.lastError];
    if (!buildCollision(model, paths_.model.c_str(), collisionIndex, frameCollision, why, sizeof why)) {
        platform::messageBox(why, "ERROR", platform::Icon::None);
        outOfMemory = 1;
        sceneFailed = 1;
        return;
    }

    menuEnglish = std::make_unique<Menu>(font.get());
    buildMenu(*menuEnglish, true);
    menuSlovak = std::make_unique<Menu>(font.get());
    buildMenu(*menuSlovak, false);

    if (paths_.namedScene) startAtSceneView();

    if (!sceneFailed) {
        setupGLState();
        createRenderTarget();
    }

    if (mainWindow) platform::swapBuffers(mainWindow);
    glClear(GL_COLOR_BUFFER_BIT);
}

// canRenderToTexture alone decides; the three flags only choose which messages appear.
bool Scene::checkExtensions() {
    if (ext::canRenderToTexture) return true;
    struct Missing {
        const int& present;
        const char* english;
        const char* slovak;
    };
    const Missing missing[] = {
        {ext::hasPbuffer, "WGL_ARB_pbuffer unsupported !", "WGL_ARB_pbuffer nepodporovany !"},
        {ext::hasPixelFormat, "WGL_ARB_pixel_format unsupported !", "WGL_ARB_pixel_format nepodporovany !"},
        {ext::hasRenderTexture, "WGL_ARB_render_texture unsupported !", "WGL_ARB_render_texture nepodporovany !"},
    };
    for (const Missing& m : missing)
        if (!m.present) sceneMessage(m.english, m.slovak);
    sceneFailed = 1;
    return false;
}

void Scene::createRenderTarget() {
    // Largest first; each refused size has shown its message.
    if (!createAtStartupSize(renderTarget)) sceneFailed = 1;
}

Scene::~Scene() {
    font.reset();
    camera.reset();
    menuEnglish.reset();
    menuSlovak.reset();
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<CollisionTriangle>().swap(candidateTriangles);
    model.clear();
    renderTarget.destroy();
}

int Scene::readTextureFilter(const char* path) { return readTextureFilterFile(path, textureFilter); }

bool Scene::reloadModel(Model& aside) {
    // A texture that fails marks the start-up as failed (and one that found
    // no memory, the status it ends with); a reload is no start-up.
    const int failedBefore = sceneFailed;
    const int outOfMemoryBefore = outOfMemory;
    scenefile::SceneInfo info;
    aside.textureFaults = model.textureFaults;
    const int loaded = scenefile::loadScene(paths_.model.c_str(), paths_.readOptions, textureFilter, aside, info);
    sceneFailed = failedBefore;
    outOfMemory = outOfMemoryBefore;
    if (!loaded) return false;
    // An empty file, NUL bytes or a word read as a scene of nothing: taking
    // it would put a black picture in place of the room.
    if (!hasGeometry(aside)) {
        std::snprintf(aside.lastError, sizeof aside.lastError, "%s: the scene yields no geometry (no object has faces)",
                      paths_.model.c_str());
        return false;
    }
    // Everything that grows with the new room is in place before the old
    // one goes: running out of memory for it keeps the old room walking.
    CollisionIndex index;
    if (!buildCollision(aside, paths_.model.c_str(), index, frameCollision, aside.lastError, sizeof aside.lastError)) {
        platform::messageBox(aside.lastError, "ERROR", platform::Icon::None);
        return false;
    }
    model.swap(aside);
    collisionIndex = std::move(index);
    collisionIndex.follow(model);
    sceneInfo = std::move(info);
    drawCache.invalidate();
    return true;
}

void Scene::setupGLState() {
    if (fullscreen) {
        resize(configWidth, configHeight);
    } else {
        platform::Rect client;
        platform::desktop().clientRect(client);
        // Right and bottom serve as width and height, which relies on the client rectangle
        // starting at 0, 0.
        resize(client.right, client.bottom);
    }

    applyFixedState();
}

void Scene::resize(int width, int height) {
    // Kept because beginRenderTarget() and composite() rebuild the projection from these every
    // frame.
    windowWidth = width;
    windowHeight = height;
    setProjection(width, height);
}

void Scene::setProjection(int width, int height) {
    // Avoids dividing by zero for a window of no height: 640 x 0 is treated as 640 x 1.
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfViewDegrees, static_cast<GLdouble>(static_cast<float>(width) / static_cast<float>(height)),
                   kNearPlane, farPlane);
    // Leaves the modelview matrix selected and reset, ready for the camera's view matrix.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Valid only once construct() has built both menus. The result follows isEnglish at the call, so
// switchLanguageIfAsked() calls it before and after the flip to get both.
Menu& Scene::currentMenu() { return isEnglish ? *menuEnglish : *menuSlovak; }
