// Windows virtual-key codes: the indices of `keys` (app/globals.h) that the
// program reads by name. The platform layer's key table maps every key onto
// these codes; entries 1 and 2 are the mouse buttons.
#pragma once

namespace vk {
constexpr int LeftButton = 0x01;
constexpr int RightButton = 0x02;
constexpr int Backspace = 0x08;
constexpr int Shift = 0x10;
constexpr int Ctrl = 0x11;
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int PageUp = 0x21;
constexpr int PageDown = 0x22;
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int Digit0 = 0x30;
constexpr int Digit9 = 0x39;
constexpr int LetterA = 0x41;
constexpr int LetterZ = 0x5A;
constexpr int F1 = 0x70;
constexpr int F4 = 0x73;
constexpr int F5 = 0x74;
constexpr int F12 = 0x7B;

// The code of a capital letter: letter('W') is W's key.
constexpr int letter(char c) { return c; }
}  // namespace vk
