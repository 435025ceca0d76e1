/*
 * Filters a fixed table of levels by the driver's maximum and copies the rows that pass, in table
 * order, into the caller's array.
 */
#include "scene/anisotropy_choices.h"

namespace {

struct Row {
    AnisotropyChoice choice;
    int minimumMax;  // the driver's maximum must be at least this
};

const Row kRows[kMaxAnisotropyChoices] = {
    {{1, "anisotropic filter: OFF", "anizotropny filter: OFF"}, 0},
    {{2, "anisotropic filter: 2", "anizotropny filter: 2"}, 2},
    {{4, "anisotropic filter: 4", "anizotropny filter: 4"}, 4},
    {{8, "anisotropic filter: 8", "anizotropny filter: 8"}, 8},
    {{16, "anisotropic filter: 16", "anizotropny filter: 16"}, 16},
    {{32, "anisotropic filter: 32", "anizotropny filter: 32"}, 32},
};

}  // namespace

int anisotropyChoices(int maxAnisotropy, AnisotropyChoice out[kMaxAnisotropyChoices]) {
    int n = 0;
    // A maximum of 16 passes five rows, levels 1 to 16; 0 passes just the OFF row.
    for (const Row& row : kRows)
        if (maxAnisotropy >= row.minimumMax) out[n++] = row.choice;
    return n;
}
