// Frame rendering: the room into the render target with the chosen channel
// path, then the render target blended over the window's previous image.
//
// The window's colour buffer is cleared once, at start-up, and never during
// frames: every pixel becomes motionBlur x new + (1 - motionBlur) x old, so a
// picture drawn k frames ago still counts motionBlur x (1 - motionBlur)^k.
// At 1 there is no trail; at 0 the picture stands still.
#include "scene/scene.h"

#include <GL/gl.h>

#include "base/globals.h"
#include "math/frustum.h"
#include "math/vector.h"
#include "model/visible_objects.h"

namespace {

// The lightmap pass is pulled towards the viewer so that it passes the
// depth test (GL_LESS) over the base pass's identical triangles.
constexpr float kLightmapOffsetFactor = -1.0f;
constexpr float kLightmapOffsetUnits = -1.0f;

constexpr float kNormalLength = 1.0f;  // metres

}  // namespace

void drawQuad(Vec3 origin, Vec3 normal, Vec3 edgeU, Vec3 edgeV) {
    const Vec3 u = add(origin, edgeU);
    const Vec3 v = add(origin, edgeV);
    const Vec3 uv = add(u, edgeV);
    glBegin(GL_TRIANGLE_STRIP);
    glNormal3f(normal.x, normal.y, normal.z);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(origin.x, origin.y, origin.z);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(u.x, u.y, u.z);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(v.x, v.y, v.z);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(uv.x, uv.y, uv.z);
    glEnd();
}

void Scene::beginRenderTarget() {
    renderTarget.begin();
    // The window's aspect ratio, not the target's: stretching the target over
    // the window restores the proportions.
    setProjection(windowWidth, windowHeight);
    glViewport(0, 0, renderTarget.width, renderTarget.height);
}

void Scene::drawRoom() {
    if (lighting) {
        glEnable(GL_LIGHTING);
        const Vec3& l = physicsState.lightPosition;
        const GLfloat position[] = {l.x, l.y, l.z, 1.0f};  // w = 1: a point light, fixed in the world
        glLightfv(GL_LIGHT0, GL_POSITION, position);
    }
    if (cullFace)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);

    // Objects out of view are left out: the software renderer transforms,
    // clips and bins every vertex it is sent. A model whose objects lean on
    // each other's colours is drawn whole.
    const std::vector<int32_t>* order = nullptr;
    if (drawsInAnyOrder(model, useMaterial, lighting != 0)) {
        GLfloat projection[16], view[16], clipFromWorld[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, view);
        multiplyMatrices(projection, view, clipFromWorld);
        order = &visibleObjects.update(model, clipFromWorld);
    }
    auto pass = [&](int applyMaterial, int channel) {
        if (order)
            drawCache.drawObjects(model, texturing, applyMaterial, channel, normalPerSurface, wireFrame, *order);
        else
            drawCache.draw(model, texturing, applyMaterial, channel, normalPerSurface, wireFrame);
    };

    if (baseTexture && !lightmap) {
        pass(useMaterial, 0);
    } else if (!baseTexture && lightmap) {
        pass(useMaterial, 1);
    } else if (baseTexture && lightmap) {
        if (multitexturing) {
            if (order)
                drawCache.drawMultitexturedObjects(model, texturing, useMaterial, normalPerSurface, wireFrame, *order);
            else
                drawCache.drawMultitextured(model, texturing, useMaterial, normalPerSurface, wireFrame);
        } else {
            pass(useMaterial, 0);
            // The lightmap multiplies what the base pass left in the target.
            glDisable(GL_LIGHTING);
            glPolygonOffset(kLightmapOffsetFactor, kLightmapOffsetUnits);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_BLEND);
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            pass(0, 1);
            glDisable(GL_BLEND);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
    }

    if (drawNormalVectors) model.drawNormals(kNormalLength, normalPerSurface);
    glDisable(GL_LIGHTING);
}

void Scene::composite() {
    renderTarget.end();

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);

    renderTarget.bindTexture();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, motionBlur);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawQuad(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0));

    glDisable(GL_BLEND);
    renderTarget.releaseTexture();
    glEnable(GL_DEPTH_TEST);
    setProjection(windowWidth, windowHeight);
}
