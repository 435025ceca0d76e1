// The extension state the program's start leaves, for tests that draw as
// the Scene does: detection run unattended (no box waits for a person) and
// anisotropic filtering at its lowest level. Needs a current context.
#pragma once

#include <cstdlib>

#include "gl/extensions.h"

inline void startExtensionsAsTheProgram() {
    setenv("LUMIVAR_NONINTERACTIVE", "1", 0);
    ext::initExtensions();
    ext::anisotropyLevel = 1;
}
