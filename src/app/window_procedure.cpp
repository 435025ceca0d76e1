// The window procedure: records input and the client size, nothing more;
// every reaction happens in the next frame.
#include "app/app.h"

#include "app/scene_requests.h"
#include "platform/window.h"
#include "scene/scene.h"

long windowProcedure(const platform::Message& message) {
    using platform::MessageKind;
    switch (message.kind) {
        case MessageKind::Size:
            // During window creation and F4 switches there is no Scene yet;
            // its constructor sets the viewport itself.
            if (scene) scene->resize(message.width, message.height);
            break;
        case MessageKind::Activate: windowActive = message.minimised ? 0 : 1; break;
        case MessageKind::Close: platform::postQuitMessage(0); break;
        case MessageKind::KeyDown: keys[message.key & 0xFF] = 1; break;
        case MessageKind::KeyUp: keys[message.key & 0xFF] = 0; break;
        case MessageKind::ButtonDown: keys[message.key & 0xFF] = 1; break;
        case MessageKind::ButtonUp: keys[message.key & 0xFF] = 0; break;
        case MessageKind::DropFile: requestSceneFile(message.path); break;
        case MessageKind::SystemKey:  // Alt combinations and F10 stay out of the key table
        case MessageKind::Quit:
        case MessageKind::Other: break;
    }
    return 0;
}
