#include "platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(VirtualKeys, Table) {
    const struct {
        SDL_Keycode sdl;
        int virtualKey;
        SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    } cases[] = {
        {SDLK_a, 0x41},
        {SDLK_l, 0x4C},
        {SDLK_z, 0x5A},
        {SDLK_0, 0x30},
        {SDLK_9, 0x39},
        {SDLK_F1, 112},
        {SDLK_F4, 115},
        {SDLK_F12, 123},
        {SDLK_LEFT, 0x25},
        {SDLK_UP, 0x26},
        {SDLK_RIGHT, 0x27},
        {SDLK_DOWN, 0x28},
        {SDLK_INSERT, 0x2D},
        {SDLK_DELETE, 0x2E},
        {SDLK_HOME, 0x24},
        {SDLK_END, 0x23},
        {SDLK_PAGEUP, 0x21},
        {SDLK_PAGEDOWN, 0x22},
        {SDLK_LSHIFT, 0x10},
        {SDLK_RSHIFT, 0x10},
        {SDLK_LCTRL, 0x11},
        {SDLK_RCTRL, 0x11},
        {SDLK_SPACE, 0x20},
        {SDLK_ESCAPE, 0x1B},
        {SDLK_BACKSPACE, 0x08},
        {SDLK_RETURN, 0x0D},
        {SDLK_TAB, 0x09},
        {SDLK_KP_5, 0x65},
        {SDLK_LALT, 0x12},
        // Keys the program has no code for.
        {SDLK_UNKNOWN, 0},
        {SDLK_LGUI, 0},
        {SDLK_AUDIOPLAY, 0},
        {SDLK_F13, 0},
        // The layout's code wins over the key's position (QWERTZ: Z where QWERTY has Y).
        {SDLK_z, 0x5A, SDL_SCANCODE_Y},
        // A key that types no Latin letter: its position gives the code.
        {0x0444 /* Cyrillic ef */, 0x41, SDL_SCANCODE_A},
        {0x03C9 /* Greek omega */, 0x56, SDL_SCANCODE_V},
        {0x0161 /* s-caron on the Slovak digit row */, 0x33, SDL_SCANCODE_3},
        {0x00E9 /* e-acute */, 0x30, SDL_SCANCODE_0},
        {0x00E9, 0, SDL_SCANCODE_SEMICOLON},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        EXPECT_EQ(platform::virtualKeyFromSdl(c.sdl, c.scancode), c.virtualKey);
    }
}

}  // namespace
