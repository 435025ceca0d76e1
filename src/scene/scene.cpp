// Scene start-up and shutdown: construction in its fixed order with a
// message for every failure, the fixed OpenGL state, projection and resize.
#include "scene/scene.h"

#include <utility>

#include <GL/gl.h>
#include <GL/glu.h>

#include "app/config.h"
#include "app/globals.h"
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

}  // namespace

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

    readTextureFilter(paths_.config);

    font = std::make_unique<Font>(paths_.font, sceneFailed);
    if (sceneFailed) return;

    frameRate = 200.0f;
    frameTime = 0.005f;
    farPlane = 100.0f;
    menuShown = 1;

    camera = std::make_unique<Camera>();

    if (paths_.namedScene) model.textureFaults = TextureFaults::DrawUntextured;
    if (!scenefile::loadScene(paths_.model, paths_.readOptions, textureFilter, model, sceneInfo)) {
        sceneFailed = 1;
        return;
    }
    if (sceneFailed) return;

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
    std::vector<CollisionTriangle>().swap(candidateTriangles);
    model.clear();
    renderTarget.destroy();
}

int Scene::readTextureFilter(const char* path) { return readTextureFilterFile(path, textureFilter); }

bool Scene::reloadModel(Model& aside) {
    // A texture that fails marks the start-up as failed; a reload is no start-up.
    const int failedBefore = sceneFailed;
    scenefile::SceneInfo info;
    aside.textureFaults = model.textureFaults;
    const int loaded = scenefile::loadScene(paths_.model, paths_.readOptions, textureFilter, aside, info);
    sceneFailed = failedBefore;
    if (!loaded) return false;
    model.swap(aside);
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
        resize(client.right, client.bottom);
    }

    applyFixedState();
}

void Scene::resize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    setProjection(width, height);
}

void Scene::setProjection(int width, int height) {
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfViewDegrees, static_cast<GLdouble>(static_cast<float>(width) / static_cast<float>(height)),
                   kNearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

Menu& Scene::currentMenu() { return isEnglish ? *menuEnglish : *menuSlovak; }
