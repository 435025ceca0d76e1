// One frame: its order, and the update steps. Rendering, text and the
// screenshot are in their own files; this one says when each runs.
#include "scene/scene.h"

#include <GL/gl.h>

#include <algorithm>

#include "app/globals.h"
#include "app/virtual_keys.h"
#include "camera/camera.h"
#include "gl/extensions.h"
#include "menu/menu.h"
#include "physics/vector.h"
#include "text/font.h"

namespace {

constexpr float kMenuStep = 0.02f;       // slider step factor of the menu and its hot keys
constexpr float kSteepestWalkable = 60.0f;  // degrees from horizontal that one can still stand on
constexpr float kGroundProbe = 0.01f;    // of the sphere radius: how far below the ground is looked for
// The search sphere around the path's midpoint reaches both ends of the path
// with room to spare (sqrt(1/2) rounded up, rather than half of the path),
// plus the viewer sphere with a tenth more.
constexpr float kSearchPathFactor = 0.7072f;
constexpr float kSearchRadiusFactor = 1.1f;

}  // namespace

void Scene::runFrame() {
    beginRenderTarget();
    switchLanguageIfAsked();
    toggleMenuIfAsked();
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
    const int wasOnGround = physicsState.onGround;
    Vec3& p = camera->position;
    const Vec3 p0 = camera->previousPosition;
    if (collision) {
        if (useSimpleCollision) {
            p = simpleCollision(model, p, sphereRadius);
        } else {
            candidateTriangles.clear();
            const float d = length(subtract(p, p0));
            const Vec3 centre = scale(0.5f, add(p, p0));
            if (!collisionIndex.matches(model)) collisionIndex.build(model);
            gatherTriangles(model, collisionIndex, candidateTriangles, centre,
                            d * kSearchPathFactor + sphereRadius * kSearchRadiusFactor);
            p = sweepSphere(candidateTriangles, p, p0, sphereRadius);
            if (gravitation)
                physicsState.onGround =
                    isOnGround(candidateTriangles, p, sphereRadius, kSteepestWalkable, sphereRadius * kGroundProbe) ? 1 : 0;
        }
    }
    if (!gravitation || useSimpleCollision) return;
    const Vec3 swept = p;
    groundBookkeeping(physicsState, p, p0, wasOnGround);
    // Holding the height moves the sphere straight up or down from where the
    // sweep left it, which can be into the slope it has just left; that move
    // is swept too. The candidates cover it: it stays within half the path
    // of the path's midpoint.
    if (collision && p != swept) p = sweepSphere(candidateTriangles, p, swept, sphereRadius);
}

void Scene::measureFrameTime() {
    const double t = static_cast<double>(timer.elapsed());
    frameTime = usableFrameTime(t, timer.secondsPerTick);
    frameRate = 1.0f / frameTime;
    timer.restart();
}
