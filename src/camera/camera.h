// The first-person camera: an eye position with a view frame, moved and
// turned by the keys and, while mouse look is on, by the mouse.
//
// Contract:
//   - Units: position in metres (scene units); angles in radians; speeds in
//     metres per second, divided by the frame rate handed to update.
//   - Axes: the view frame forward, up, right is right-handed
//     (right = forward x up) and each vector is unit length; the three are
//     turned together and renormalised, never re-orthogonalised. The view
//     never passes the vertical: pitching stops at forward = (0, +-1, 0).
//   - Input arrives through the global `keys` table (base/globals.h) and the
//     cursor of platform::desktop(); bindings name `keys` entries, 255 is an
//     empty slot. The cursor point used is the centre of the configured
//     display size (configWidth / 2, configHeight / 2), in screen pixels.
//   - Mouse look hides the cursor once on entering and shows it once on
//     leaving or at destruction, putting it back where it was.
//   - Only loadViewMatrix (and update, which ends with it) touches OpenGL.
//     update is applyControls followed by loadViewMatrix, so the movement
//     and turning are testable without a context.
//
// Undefined: a frame rate of 0, negative or not a number. An infinite rate
// moves and turns nothing by the keys.
#pragma once

#include <cstdint>

#include "math/vec3.h"
#include "platform/platform.h"

class Camera {
public:
    // The actions, in the order of the bindings table.
    enum Action : int {
        Reset,
        Forward,
        Backward,
        Rise,
        Sink,
        StrafeRight,
        StrafeLeft,
        TurnLeft,
        TurnRight,
        LookUp,
        LookDown,
        Slow,
        ActionCount
    };
    static constexpr int kSlots = 3;
    static constexpr uint8_t kEmptySlot = 255;

    // Mouse look off (the cursor is not touched), mouse buttons cleared in
    // `keys`, default bindings, start position and orientation.
    Camera();
    // With mouse look on: the cursor goes back where it was and is shown.
    virtual ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Start position (0, 0.5, 0) looking along -z with +y up; with mouse look
    // on, the cursor is put at the centre.
    void reset();
    // Puts the camera at `position` (previousPosition too) with the given
    // unit, right-handed view frame, as reset does with the start; with mouse
    // look on, the cursor is put at the centre.
    void place(const Vec3& position, const Vec3& forward, const Vec3& up, const Vec3& right);
    // One frame of control by the keys and the mouse, then loadViewMatrix.
    void update(float framesPerSecond);
    // update without the matrix: previousPosition = position, then move and
    // turn for one frame at the given rate.
    void applyControls(float framesPerSecond);
    // Yaw about the world's vertical (positive turns left), then pitch about
    // `right` (positive looks up), stopping exactly at the vertical.
    void turn(float pitch, float yaw);

    // The view matrix, column-major: rows right, up, -forward, then the
    // translation by -position in those axes.
    void viewMatrix(float m[16]) const;
    // glLoadMatrixf(viewMatrix) into the current matrix.
    void loadViewMatrix() const;

    void enableMouseLook();
    void disableMouseLook();

    // True when a slot of the action names a held `keys` entry.
    bool held(Action action) const;

    Vec3 position;
    Vec3 previousPosition;  // position when the last update began
    Vec3 forward;
    Vec3 up;
    Vec3 right;
    uint8_t bindings[ActionCount][kSlots];
    // Multiplies the distance moved (never the turning): 1 walks at 5 m/s; a
    // scene far larger or smaller than a room sets its own (scene/start_view.h).
    float speedScale = 1.0f;
    platform::Point savedCursor;  // where the cursor was when mouse look began
    bool mouseLook = false;
};
