// Helpers shared by the extension and render-target tests.
#pragma once

#include "gl/extensions.h"

#include <cstdlib>
#include <string>

// Sets an environment variable for the lifetime of the object (an empty
// value unsets it) and restores the earlier value afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        if (value && *value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (hadOld_) {
            setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

// Detection only ever sets flags; tests that compare drivers start from zero.
inline void clearExtensionState() {
    using namespace ext;
    hasMultitexture = hasTextureCompression = hasBgra = hasSeparateSpecular = 0;
    hasEdgeClamp = hasAnisotropic = hasGenerateMipmap = hasVertexProgram = 0;
    hasPbuffer = hasPixelFormat = hasMakeCurrentRead = hasRenderTexture = canRenderToTexture = 0;
    maxTextureSize = maxAnisotropy = 0;
    anisotropyLevel = 1;
    entryPointMissing = 0;
}

// Runs detection from a clean state with the given names withheld.
inline int detectWithheld(const char* withheld) {
    ScopedEnv env("LUMIVAR_WITHHOLD", withheld);
    clearExtensionState();
    return ext::initExtensions();
}
