// Where a scene opened by name starts, and the framing key that brings the
// whole scene back into view.
#include <cstdio>

#include "base/globals.h"
#include "camera/camera.h"
#include "scene/scene.h"
#include "scene/start_view.h"
#include "scene/viewer_motion.h"

namespace {

// The window's shape as configured: the framing fits the narrower field.
float configuredAspect() {
    if (configWidth <= 0 || configHeight <= 0) return 1.0f;
    return static_cast<float>(configWidth) / static_cast<float>(configHeight);
}

}  // namespace

void Scene::startAtSceneView() {
    if (!camera) return;
    const scenefile::SceneBounds& bounds = sceneInfo.bounds;
    if (!bounds.empty) {
        farPlane = framingFarPlane(bounds.lo, bounds.hi, kFieldOfViewDegrees, configuredAspect(), kRoomFarPlane);
        camera->speedScale = movementScale(bounds.lo, bounds.hi);
    }
    StartView view;
    const char* which = "the framing view";
    if (!sceneInfo.cameras.empty()) {
        const scenefile::SceneCamera& first = sceneInfo.cameras.front();
        view = levelView(first.position, first.forward, first.up);
        which = "the scene's first camera";
    } else if (!bounds.empty) {
        view = framingView(bounds.lo, bounds.hi, kFieldOfViewDegrees, configuredAspect());
    } else {
        return;  // nothing to frame: the start point stays
    }
    camera->place(view.position, view.forward, view.up, view.right);
    leaveGravityOnlyOverGround(which);
}

void Scene::frameWholeScene() {
    if (!camera || sceneInfo.bounds.empty) return;
    const StartView view =
        framingView(sceneInfo.bounds.lo, sceneInfo.bounds.hi, kFieldOfViewDegrees, configuredAspect());
    camera->place(view.position, view.forward, view.up, view.right);
    resetJumpState(physicsState);
    leaveGravityOnlyOverGround("the framing view");
}

void Scene::leaveGravityOnlyOverGround(const char* which) {
    if (!gravitation || groundBelow(model, camera->position)) return;
    // Under gravity the viewer would fall past the scene and never see it.
    gravitation = 0;
    const Vec3& p = camera->position;
    std::fprintf(stderr, "lumivar: nothing lies under %s at (%.2f, %.2f, %.2f): gravitation is off\n", which, p.x, p.y,
                 p.z);
}
