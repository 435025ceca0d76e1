// The virtual-key codes the menu reads (indices into `keys`).
#pragma once

namespace vk {
constexpr int LeftButton = 0x01;
constexpr int Backspace = 0x08;
constexpr int Shift = 0x10;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Digit0 = 0x30;
constexpr int Digit9 = 0x39;
constexpr int LetterA = 0x41;
constexpr int LetterZ = 0x5A;
}  // namespace vk
