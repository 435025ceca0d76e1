// Windows virtual-key codes: the indices of the key table `keys`
// (base/globals.h), the codes of the camera's bindings and of the menu's hot
// keys. The platform layer's key table (virtualKeyFromSdl) maps every key
// onto these; the rest of the program reads them by name. Entries 1 and 2 of
// the key table are the mouse buttons.
#pragma once

namespace vk {
constexpr int LeftButton = 0x01;
constexpr int RightButton = 0x02;
constexpr int Backspace = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Ctrl = 0x11;
constexpr int Alt = 0x12;  // VK_MENU
constexpr int Pause = 0x13;
constexpr int CapsLock = 0x14;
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
constexpr int PrintScreen = 0x2C;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int Digit0 = 0x30;
constexpr int Digit9 = 0x39;
constexpr int LetterA = 0x41;
constexpr int LetterZ = 0x5A;
constexpr int Numpad0 = 0x60;  // Numpad0 + n for the keypad's digit n
constexpr int Multiply = 0x6A;
constexpr int Add = 0x6B;
constexpr int Subtract = 0x6D;
constexpr int Decimal = 0x6E;
constexpr int Divide = 0x6F;
constexpr int F1 = 0x70;  // F1 + n - 1 for Fn, up to F12
constexpr int F2 = 0x71;
constexpr int F4 = 0x73;
constexpr int F5 = 0x74;
constexpr int F10 = 0x79;
constexpr int F12 = 0x7B;
constexpr int NumLock = 0x90;
constexpr int ScrollLock = 0x91;

// The code of a capital letter or a digit: letter('W') is W's key.
constexpr int letter(char c) { return c; }
}  // namespace vk
