// The shell's globals as a fresh start has them, for tests that open the
// shell's window on SDL's offscreen driver with nobody to answer boxes.
#pragma once

#include <cstdlib>
#include <cstring>

#include "base/globals.h"

inline void resetShellState(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LUMIVAR_NONINTERACTIVE", "1", 1);
    std::memset(keys, 0, sizeof keys);
    isEnglish = 1;
    windowActive = 1;
    sceneFailed = 0;
    configWidth = width;
    configHeight = height;
    configColorBits = 32;
}
