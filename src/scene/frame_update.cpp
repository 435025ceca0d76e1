// One frame: its order, and the update steps. Rendering, text and the
// screenshot are in their own files; this one says when each runs.
#include "scene/scene.h"

#include <GL/gl.h>

#include <algorithm>

#include "base/globals.h"
#include "camera/camera.h"
#include "gl/extensions.h"
#include "menu/menu.h"
#include "math/vector.h"
#include "platform/virtual_keys.h"
#include "platform/window_image.h"
#include "scene/viewer_collision.h"
#include "text/font.h"

namespace {

constexpr float kMenuStep = 0.02f;  // slider step factor of the menu and its hot keys

}  // namespace

void Scene::runFrame() {
    beginRenderTarget();
    switchLanguageIfAsked();
    toggleMenuIfAsked();
    frameSceneIfAsked();
    applyAnisotropy();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (stageObserver) stageObserver(kCleared);
    if (!menuShown) moveViewer();
    if (stageObserver) stageObserver(kMoved);
    collide();
    if (stageObserver) stageObserver(kUpdated);

    camera->loadViewMatrix();
    if (setLightPosition) physicsState.lightPosition = camera->position;

    drawRoom();
    if (stageObserver) stageObserver(kRoomDrawn);
    composite();
    if (stageObserver) stageObserver(kComposited);

    if (printVariables) printLiveVariables();

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (keys[vk::F12]) {
        saveScreenshot(0, 0, windowWidth, windowHeight);
        keys[vk::F12] = 0;
    }

    // The frame rate, the help page and the menu go over the presented copy
    // of the window's picture, not into the picture that the next frames
    // blend over: they leave no trail and no screenshot holds them.
    platform::windowImageOverlay();
    glEnable(GL_TEXTURE_2D);
    font->beginText();
    measureFrameTime();
    printFrameRate();
    if (showHelp) printHelpPage();
    font->endText();

    if (menuShown) currentMenu().runMenu(kMenuStep);
}

void Scene::switchLanguageIfAsked() {
    if (!((keys[vk::letter('L')] && keys[vk::Ctrl]) || switchLanguage)) return;
    // L is cleared so that the Lighting hot key does not fire as well.
    keys[vk::letter('L')] = 0;
    Menu& from = currentMenu();
    isEnglish = !isEnglish;
    switchLanguage = 0;
    Menu& to = currentMenu();
    // The rest is shared through the bound settings.
    const size_t n = std::min(from.items.size(), to.items.size());
    for (size_t i = 0; i < n; ++i) {
        to.items[i].hotKey = from.items[i].hotKey;
        to.items[i].position = from.items[i].position;
    }
}

void Scene::toggleMenuIfAsked() {
    if (!keys[vk::F1]) return;
    menuShown = !menuShown;
    keys[vk::F1] = 0;
    if (menuShown)
        camera->disableMouseLook();
    else
        camera->enableMouseLook();
}

void Scene::frameSceneIfAsked() {
    if (!keys[vk::F2]) return;
    keys[vk::F2] = 0;
    frameWholeScene();
}

void Scene::applyAnisotropy() {
    if (anisotropy == appliedAnisotropy) return;
    appliedAnisotropy = anisotropy;
    ext::setAnisotropyLevel(anisotropy);
}

void Scene::moveViewer() {
    currentMenu().applyHotKeys(kMenuStep);
    // R stays held: the camera's update resets the camera on it.
    if (keys[vk::letter('R')]) resetJumpState(physicsState);
    camera->update(frameRate);

    if (!gravitation || useSimpleCollision) return;
    JumpSettings settings;
    settings.moveWhileFlying = moveWhileFlying;
    settings.jumpWhileFlying = jumpWhileFlying;
    settings.gravity = gravity;
    settings.jumpHeight = jumpHeight;
    const bool space = keys[vk::Space] != 0;
    applyGravityAndJump(physicsState, camera->position, camera->previousPosition, settings, frameTime, frameRate,
                        space);
    // A jump needs a new press.
    if (space) keys[vk::Space] = 0;
}

void Scene::collide() {
    ViewerCollision settings;
    settings.collision = collision;
    settings.simple = useSimpleCollision;
    settings.gravitation = gravitation;
    settings.radius = sphereRadius;
    collideViewer(settings, model, collisionIndex, candidateTriangles, physicsState, camera->position,
                  camera->previousPosition, &frameCollision);
}

void Scene::measureFrameTime() {
    const double t = static_cast<double>(timer.elapsed());
    frameTime = usableFrameTime(t, timer.secondsPerTick);
    frameRate = 1.0f / frameTime;
    timer.restart();
}
