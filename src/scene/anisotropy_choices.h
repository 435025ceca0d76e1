// The anisotropic-filter levels the menu offers for a driver's maximum.
// Pure.
#pragma once

constexpr int kMaxAnisotropyChoices = 6;

struct AnisotropyChoice {
    int level;  // handed to the extension layer; 1 is off
    const char* english;
    const char* slovak;
};

// Level 1 (off) always; 2, 4, 8 and 16 while the maximum exceeds the level
// minus one; 32 from a maximum of 32. Writes them in rising order and returns
// how many there are.
int anisotropyChoices(int maxAnisotropy, AnisotropyChoice out[kMaxAnisotropyChoices]);
