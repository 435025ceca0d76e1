/*
 * Keeps the window cleared to one dark colour; the constructor sets the clear colour that each
 * frame's clear then uses.
 */
#include "scene/scene.h"

#include "app/globals.h"
#include "platform/window.h"

#include <GL/gl.h>

Scene::Scene() {
    int width = 0, height = 0;
    platform::drawableSize(platform::mainWindow(), width, height);
    // One empty side is enough to replace both with the configured size.
    if (width <= 0 || height <= 0) {
        width = configWidth;
        height = configHeight;
    }
    resize(width, height);
    glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

Scene::~Scene() = default;

void Scene::resize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    glViewport(0, 0, width, height);
}

void Scene::runFrame() { glClear(GL_COLOR_BUFFER_BIT); }
