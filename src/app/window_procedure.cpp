// The window procedure: records input and the client size, nothing more;
// every reaction happens in the next frame, which sees every key that went
// down since the one before.
#include "app/app.h"

#include "app/scene_requests.h"
#include "platform/window.h"
#include "scene/scene_shell.h"

namespace {

// A press must reach a frame however short it was (xdotool's taps, a quick
// tap at a low frame rate), and so must the keys held with it: Ctrl of a
// Ctrl+L let go right after the L. So once a key has gone down in a loop
// pass, releases wait for the pass to end; before that they act at once.
bool pressedInPass = false;
unsigned char releaseAfterPass[256] = {};

void press(int key) {
    keys[key] = 1;
    pressedInPass = true;
    releaseAfterPass[key] = 0;
}

void release(int key) {
    if (pressedInPass)
        releaseAfterPass[key] = 1;
    else
        keys[key] = 0;
}

}  // namespace

void endLoopPass() {
    for (int key = 0; key < 256; ++key) {
        if (releaseAfterPass[key]) keys[key] = 0;
        releaseAfterPass[key] = 0;
    }
    pressedInPass = false;
}

long windowProcedure(const platform::Message& message) {
    using platform::MessageKind;
    switch (message.kind) {
        case MessageKind::Size:
            // During window creation and F4 switches there is no Scene yet;
            // its constructor sets the viewport itself.
            if (scene) resizeScene(*scene, message.width, message.height);
            break;
        case MessageKind::Activate: windowActive = message.minimised ? 0 : 1; break;
        case MessageKind::Close: platform::postQuitMessage(0); break;
        case MessageKind::KeyDown:
        case MessageKind::ButtonDown: press(message.key & 0xFF); break;
        case MessageKind::KeyUp:
        case MessageKind::ButtonUp: release(message.key & 0xFF); break;
        case MessageKind::DropFile: requestSceneFile(message.path); break;
        case MessageKind::SystemKey:  // Alt combinations and F10 stay out of the key table
        case MessageKind::Quit:
        case MessageKind::Other: break;
    }
    return 0;
}
