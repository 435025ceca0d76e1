// SDL key codes to Windows virtual-key codes: the codes the key table, the
// camera bindings and the menu hot keys are written in.
#include "platform/virtual_keys.h"
#include "platform/window.h"

#include <SDL.h>

namespace platform {
namespace {

struct KeyPair {
    SDL_Keycode sdl;
    int virtualKey;
};

// Keys whose codes are not a plain range; letters and digits follow below.
const KeyPair kNamedKeys[] = {
    {SDLK_BACKSPACE, vk::Backspace},
    {SDLK_TAB, vk::Tab},
    {SDLK_RETURN, vk::Return},
    {SDLK_KP_ENTER, vk::Return},
    {SDLK_LSHIFT, vk::Shift},
    {SDLK_RSHIFT, vk::Shift},
    {SDLK_LCTRL, vk::Ctrl},
    {SDLK_RCTRL, vk::Ctrl},
    {SDLK_LALT, vk::Alt},
    {SDLK_RALT, vk::Alt},
    {SDLK_PAUSE, vk::Pause},
    {SDLK_CAPSLOCK, vk::CapsLock},
    {SDLK_ESCAPE, vk::Escape},
    {SDLK_SPACE, vk::Space},
    {SDLK_PAGEUP, vk::PageUp},
    {SDLK_PAGEDOWN, vk::PageDown},
    {SDLK_END, vk::End},
    {SDLK_HOME, vk::Home},
    {SDLK_LEFT, vk::Left},
    {SDLK_UP, vk::Up},
    {SDLK_RIGHT, vk::Right},
    {SDLK_DOWN, vk::Down},
    {SDLK_PRINTSCREEN, vk::PrintScreen},
    {SDLK_INSERT, vk::Insert},
    {SDLK_DELETE, vk::Delete},
    {SDLK_KP_0, vk::Numpad0},
    {SDLK_KP_1, vk::Numpad0 + 1},
    {SDLK_KP_2, vk::Numpad0 + 2},
    {SDLK_KP_3, vk::Numpad0 + 3},
    {SDLK_KP_4, vk::Numpad0 + 4},
    {SDLK_KP_5, vk::Numpad0 + 5},
    {SDLK_KP_6, vk::Numpad0 + 6},
    {SDLK_KP_7, vk::Numpad0 + 7},
    {SDLK_KP_8, vk::Numpad0 + 8},
    {SDLK_KP_9, vk::Numpad0 + 9},
    {SDLK_KP_MULTIPLY, vk::Multiply},
    {SDLK_KP_PLUS, vk::Add},
    {SDLK_KP_MINUS, vk::Subtract},
    {SDLK_KP_PERIOD, vk::Decimal},
    {SDLK_KP_DIVIDE, vk::Divide},
    {SDLK_F1, vk::F1},
    {SDLK_F2, vk::F1 + 1},
    {SDLK_F3, vk::F1 + 2},
    {SDLK_F4, vk::F4},
    {SDLK_F5, vk::F5},
    {SDLK_F6, vk::F1 + 5},
    {SDLK_F7, vk::F1 + 6},
    {SDLK_F8, vk::F1 + 7},
    {SDLK_F9, vk::F1 + 8},
    {SDLK_F10, vk::F10},
    {SDLK_F11, vk::F1 + 10},
    {SDLK_F12, vk::F12},
    {SDLK_NUMLOCKCLEAR, vk::NumLock},
    {SDLK_SCROLLLOCK, vk::ScrollLock},
};

}  // namespace

int virtualKeyFromSdl(int sdlKeycode, int sdlScancode) {
    // SDL's letter codes are the lower-case characters; the virtual keys are
    // the capitals. Digits share their codes.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return vk::LetterA + (sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return vk::Digit0 + (sdlKeycode - SDLK_0);
    for (const KeyPair& pair : kNamedKeys) {
        if (pair.sdl == sdlKeycode) return pair.virtualKey;
    }
    // Layouts whose letter keys type no Latin letter (Cyrillic, Greek, ...)
    // still have the letter and digit keys at their usual places: take the
    // code of the key's position there, as the desktop's own keyboard
    // driver does.
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z)
        return vk::LetterA + (sdlScancode - SDL_SCANCODE_A);
    // SDL's scancodes run 1 ... 9, 0 as the keys lie.
    if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9)
        return vk::Digit0 + 1 + (sdlScancode - SDL_SCANCODE_1);
    if (sdlScancode == SDL_SCANCODE_0) return vk::Digit0;
    return 0;
}

}  // namespace platform
