/*
 * Replaces OpenGL's current matrix with the camera's view, discarding earlier transforms.
 */
#include <GL/gl.h>

#include "camera/camera.h"

void Camera::loadViewMatrix() const {
    float m[16];
    viewMatrix(m);
    glLoadMatrixf(m);
}
