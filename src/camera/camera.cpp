// Camera: bindings, reset, the per-frame controls, turning and mouse look.
#include "camera/camera.h"

#include <cmath>
#include <initializer_list>

#include "base/globals.h"
#include "math/vector.h"
#include "platform/virtual_keys.h"

namespace {

// Walking speed in metres per second, and with the Slow key held.
constexpr float kSpeed = 5.0f;
constexpr float kSlowSpeed = 1.0f;
// Turning in radians per metre of this frame's step: 1.5 rad/s at full speed.
constexpr float kTurnPerStep = 0.3f;
// Mouse look: radians of turn per pixel the cursor moved from the centre.
constexpr float kRadiansPerPixel = 0.005f;
// Forward's and Backward's slot that the buttons take while mouse look is on.
constexpr int kButtonSlot = 1;

const uint8_t kDefaultBindings[Camera::ActionCount][Camera::kSlots] = {
    {vk::letter('R'), 255, 255},         // Reset
    {vk::Up, 255, vk::letter('W')},      // Forward (middle slot: left button with mouse look)
    {vk::Down, 255, vk::letter('S')},    // Backward (middle slot: right button with mouse look)
    {vk::Home, 255, 255},                // Rise
    {vk::End, 255, 255},                 // Sink
    {vk::Insert, vk::letter('D'), 255},  // StrafeRight
    {vk::Delete, vk::letter('A'), 255},  // StrafeLeft
    {vk::Left, 255, 255},                // TurnLeft
    {vk::Right, 255, 255},               // TurnRight
    {vk::PageUp, 255, 255},              // LookUp
    {vk::PageDown, 255, 255},            // LookDown
    {vk::Shift, 255, 255},               // Slow
};

platform::Point screenCentre() { return platform::Point{configWidth / 2, configHeight / 2}; }

void clearMouseButtons() {
    keys[vk::LeftButton] = 0;
    keys[vk::RightButton] = 0;
}

}  // namespace

Camera::Camera() {
    clearMouseButtons();
    for (int a = 0; a < ActionCount; ++a)
        for (int s = 0; s < kSlots; ++s) bindings[a][s] = kDefaultBindings[a][s];
    reset();
}

Camera::~Camera() {
    if (mouseLook) {
        platform::desktop().setCursorPosition(savedCursor);
        platform::desktop().showCursor(true);
    }
}

void Camera::reset() {
    if (mouseLook) platform::desktop().setCursorPosition(screenCentre());
    position = Vec3(0.0f, 0.5f, 0.0f);
    previousPosition = position;
    forward = Vec3(0.0f, 0.0f, -1.0f);
    up = Vec3(0.0f, 1.0f, 0.0f);
    right = Vec3(1.0f, 0.0f, 0.0f);
}

void Camera::place(const Vec3& at, const Vec3& towards, const Vec3& upwards, const Vec3& rightwards) {
    if (mouseLook) platform::desktop().setCursorPosition(screenCentre());
    position = at;
    previousPosition = position;
    forward = towards;
    up = upwards;
    right = rightwards;
}

bool Camera::held(Action action) const {
    for (uint8_t key : bindings[action])
        if (key != kEmptySlot && keys[key]) return true;
    return false;
}

void Camera::update(float framesPerSecond) {
    applyControls(framesPerSecond);
    loadViewMatrix();
}

void Camera::applyControls(float framesPerSecond) {
    previousPosition = position;
    const float speed = held(Slow) ? kSlowSpeed : kSpeed;
    // Movement and turning below still apply, from the reset state.
    if (held(Reset)) reset();
    const float step = speed / framesPerSecond;
    const float move = step * speedScale;

    float f = 0.0f, u = 0.0f, s = 0.0f;
    if (held(Forward)) f = move;
    if (held(Backward)) f -= move;
    if (held(Rise)) u = move;
    if (held(Sink)) u -= move;
    if (held(StrafeRight)) s = move;
    if (held(StrafeLeft)) s -= move;

    const float rot = step * kTurnPerStep;
    float yaw = 0.0f, pitch = 0.0f;
    if (held(TurnLeft)) yaw = rot;
    if (held(TurnRight)) yaw -= rot;
    if (held(LookUp)) pitch = rot;
    if (held(LookDown)) pitch -= rot;

    if (mouseLook) {
        const platform::Point centre = screenCentre();
        platform::Point cursor = centre;
        // A cursor that cannot be read has not moved.
        if (!platform::desktop().cursorPosition(cursor)) cursor = centre;
        yaw -= static_cast<float>(cursor.x - centre.x) * kRadiansPerPixel;
        pitch -= static_cast<float>(cursor.y - centre.y) * kRadiansPerPixel;
        // Only a cursor that moved goes back. A warp every frame can reach the
        // display after a move the program has not read yet; the move's event
        // and then the warp's are read together and the move is lost.
        if (cursor.x != centre.x || cursor.y != centre.y) platform::desktop().setCursorPosition(centre);
    }

    // Along the previous frame's view: forward includes its vertical part,
    // Rise and Sink follow the view's up.
    addTo(position, f * forward + u * up + s * right);
    turn(pitch, yaw);
}

void Camera::turn(float pitch, float yaw) {
    const float c = std::cos(yaw), s = std::sin(yaw);
    for (Vec3* v : {&forward, &right, &up}) *v = Vec3(v->x * c + v->z * s, v->y, v->z * c - v->x * s);

    const float p = pitch * kDegreesPerRadian;
    Vec3 cand = forward;
    rotateAboutAxis(cand, p, right);
    // A horizontal component changing sign means the view went over the top.
    const bool passesVertical = cand.x * forward.x < 0.0f || cand.z * forward.z < 0.0f;
    if (!passesVertical) {
        // Exact comparisons: after a clamp forward is exactly vertical, and it
        // stays there until the pitch reverses.
        const bool pinned = (forward.y == 1.0f && pitch > 0.0f) || (forward.y == -1.0f && pitch < 0.0f);
        if (!pinned) {
            forward = cand;
            rotateAboutAxis(up, p, right);
        }
    } else {
        const float sigma = cand.y >= 0.0f ? 1.0f : -1.0f;
        const float ty = cand.y > 0.0f ? 1.0f : -1.0f;
        const float alpha = std::acos(ty * forward.y);
        rotateAboutAxis(up, alpha * sigma * kDegreesPerRadian, right);
        forward = Vec3(0.0f, ty, 0.0f);
    }
    normalize(forward);
    normalize(right);
    normalize(up);
}

void Camera::viewMatrix(float m[16]) const {
    m[0] = right.x;
    m[4] = right.y;
    m[8] = right.z;
    m[12] = -dot(right, position);
    m[1] = up.x;
    m[5] = up.y;
    m[9] = up.z;
    m[13] = -dot(up, position);
    m[2] = -forward.x;
    m[6] = -forward.y;
    m[10] = -forward.z;
    m[14] = dot(forward, position);
    m[3] = 0.0f;
    m[7] = 0.0f;
    m[11] = 0.0f;
    m[15] = 1.0f;
}

void Camera::enableMouseLook() {
    if (!mouseLook) {
        // Where the cursor cannot be read, it comes back at the centre.
        if (!platform::desktop().cursorPosition(savedCursor)) savedCursor = screenCentre();
        platform::desktop().showCursor(false);
    }
    platform::desktop().setCursorPosition(screenCentre());
    bindings[Forward][kButtonSlot] = vk::LeftButton;
    bindings[Backward][kButtonSlot] = vk::RightButton;
    // A button held while switching does not count.
    clearMouseButtons();
    mouseLook = true;
}

void Camera::disableMouseLook() {
    if (mouseLook) {
        platform::desktop().setCursorPosition(savedCursor);
        platform::desktop().showCursor(true);
    }
    bindings[Forward][kButtonSlot] = kEmptySlot;
    bindings[Backward][kButtonSlot] = kEmptySlot;
    clearMouseButtons();
    mouseLook = false;
}
