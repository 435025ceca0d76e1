// The SDL event queue, read one message at a time and turned into the
// messages the window procedure knows.
#include "platform/platform_local.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"

#include <SDL.h>

#include <string>

namespace platform {
namespace {

bool quitPosted = false;
int quitCode = 0;

bool isMainWindow(Uint32 windowId) {
    SDL_Window* main = internal::mainWindow();
    return main && SDL_GetWindowID(main) == windowId;
}

Message translateWindowEvent(const SDL_WindowEvent& event) {
    Message message;
    if (!isMainWindow(event.windowID)) return message;
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            message.kind = MessageKind::Size;
            message.width = event.data1;
            message.height = event.data2;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            message.kind = MessageKind::Activate;
            message.minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            message.kind = MessageKind::Activate;
            message.minimised = isMinimised(mainWindow());
            break;
        case SDL_WINDOWEVENT_CLOSE: message.kind = MessageKind::Close; break;
        default: break;
    }
    return message;
}

Message translateKey(const SDL_KeyboardEvent& event) {
    Message message;
    const int key = virtualKeyFromSdl(event.keysym.sym, event.keysym.scancode);
    if (key == 0) return message;
    message.key = key;
    if (event.type == SDL_KEYUP) {
        // Releases are always recorded, also with Alt held: otherwise a key
        // let go during an Alt combination would stay held in the key table.
        message.kind = MessageKind::KeyUp;
        return message;
    }
    // As the desktop this design comes from: F10, Alt alone and Alt
    // combinations are system keys; with Ctrl also held (AltGr) they are not.
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0 || key == vk::Alt;
    const bool ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
    message.kind = key == vk::F10 || (alt && !ctrl) ? MessageKind::SystemKey : MessageKind::KeyDown;
    return message;
}

Message translateButton(const SDL_MouseButtonEvent& event) {
    Message message;
    if (event.button == SDL_BUTTON_LEFT) {
        message.key = 1;
    } else if (event.button == SDL_BUTTON_RIGHT) {
        message.key = 2;
    } else {
        return message;
    }
    message.kind = event.type == SDL_MOUSEBUTTONDOWN ? MessageKind::ButtonDown : MessageKind::ButtonUp;
    return message;
}

// The dropped path lives until the next message is taken.
std::string droppedPath;

Message translateDrop(SDL_DropEvent& event) {
    Message message;
    if (event.file) {
        if (event.type == SDL_DROPFILE && (event.windowID == 0 || isMainWindow(event.windowID))) {
            droppedPath = event.file;
            message.kind = MessageKind::DropFile;
            message.path = droppedPath.c_str();
        }
        SDL_free(event.file);
    }
    return message;
}

}  // namespace

bool peekMessage(Message& message) {
    SDL_Event event;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_PollEvent(&event)) {
        message = Message{};
        switch (event.type) {
            case SDL_QUIT: message.kind = MessageKind::Close; break;  // e.g. SIGINT or SIGTERM
            case SDL_WINDOWEVENT: message = translateWindowEvent(event.window); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: message = translateKey(event.key); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (isMainWindow(event.button.windowID)) internal::notePointer(event.button.x, event.button.y, 0, 0);
                message = translateButton(event.button);
                break;
            case SDL_DROPFILE:
            case SDL_DROPTEXT:
            case SDL_DROPBEGIN:
            case SDL_DROPCOMPLETE: message = translateDrop(event.drop); break;
            case SDL_MOUSEMOTION:
                if (isMainWindow(event.motion.windowID))
                    internal::notePointer(event.motion.x, event.motion.y, event.motion.xrel, event.motion.yrel);
                break;
            default: break;
        }
        return true;
    }
    if (quitPosted) {
        quitPosted = false;
        message = Message{};
        message.kind = MessageKind::Quit;
        message.exitCode = quitCode;
        return true;
    }
    return false;
}

void postQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

}  // namespace platform
