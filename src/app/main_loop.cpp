// The main loop: polls, never waits; one Scene frame and one swap per pass.
#include "app/app.h"

#include "app/scene_requests.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"
#include "scene/scene_shell.h"

LoopStep runLoopIteration() {
    LoopStep step;
    platform::Message message;
    while (platform::peekMessage(message)) {
        if (message.kind == platform::MessageKind::Quit) {
            step.ended = true;
            step.exitCode = message.exitCode;
            return step;
        }
        windowProcedure(message);
    }
    if (windowActive && scene) {
        runSceneFrame(*scene);
        step.framed = true;
    }
    // Escape ends the loop without presenting this pass's frame; minimised,
    // the loop keeps swapping.
    const bool ending = keys[vk::Escape] != 0;
    if (!ending) {
        platform::swapBuffers(mainWindow);
        step.swapped = true;
    }
    if (!serveSceneRequests()) {
        step.ended = true;
        step.exitCode = outOfMemory ? kOutOfMemoryStatus : 0;
        return step;
    }
    if (keys[vk::F4]) {
        keys[vk::F4] = 0;
        // The rebuilt Scene reads the files of the one it replaces (without
        // one, the shipped room's).
        const ScenePaths files = scene ? sceneFiles(*scene) : ScenePaths{};
        destroyScene(scene);
        scene = nullptr;
        destroyWindow();
        fullscreen = fullscreen ? 0 : 1;
        if (!createWindow(kWindowTitle, configWidth, configHeight, configColorBits, fullscreen, files)) {
            step.ended = true;
            step.exitCode = outOfMemory ? kOutOfMemoryStatus : 0;
            return step;
        }
        step.rebuilt = true;
    }
    endLoopPass();
    if (ending) {
        step.ended = true;
        step.exitCode = 0;
    }
    return step;
}

int runMainLoop() {
    LoopStep step;
    do {
        step = runLoopIteration();
    } while (!step.ended);
    destroyScene(scene);
    scene = nullptr;
    destroyWindow();
    return step.exitCode;
}
