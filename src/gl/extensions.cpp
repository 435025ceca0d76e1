// Extension detection and entry-point loading.
#include "gl/extensions.h"

#include "platform/platform.h"
#include "platform/surface.h"
#include "platform/word_list.h"

#include <algorithm>

namespace ext {
namespace {

// GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, spelled out for headers that lack it.
constexpr GLenum kMaxAnisotropyQuery = 0x84FF;

// While this is null, loadEntryPoint asks the platform instead.
EntryPointLookup lookup = nullptr;

// F is deduced from the pointer passed in, so the untyped address takes that entry point's own
// function type. A failed lookup stores null in the pointer and raises entryPointMissing.
template <typename F>
void load(F& pointer, const char* name) {
    pointer = reinterpret_cast<F>(loadEntryPoint(name));
}

// The list a test for names runs on: line feeds between the names, and what
// the user withholds taken out.
std::string detectionList(const char* spaceSeparated) {
    // The line feeds must go in first: removeWithheld splits on them, and a list still separated
    // by spaces would reach it as one long word.
    std::string list = lineFeedList(spaceSeparated);
    removeWithheld(list, platform::withheldNames());
    return list;
}

// Only ever raises the flag. An absent name leaves the earlier value standing, so several names
// can share one flag.
void setIfListed(int& flag, const std::string& list, const char* name) {
    if (isExtensionSupported(list.c_str(), name)) flag = 1;
}

void loadMultitexture() {
    load(glActiveTextureARB, "glActiveTextureARB");
    load(glClientActiveTextureARB, "glClientActiveTextureARB");
    load(glMultiTexCoord1fARB, "glMultiTexCoord1fARB");
    load(glMultiTexCoord1fvARB, "glMultiTexCoord1fvARB");
    load(glMultiTexCoord2fARB, "glMultiTexCoord2fARB");
    load(glMultiTexCoord2fvARB, "glMultiTexCoord2fvARB");
    load(glMultiTexCoord3fARB, "glMultiTexCoord3fARB");
    load(glMultiTexCoord3fvARB, "glMultiTexCoord3fvARB");
}

void loadVertexProgram() {
    load(glVertexAttrib3fARB, "glVertexAttrib3fARB");
    load(glVertexAttrib4fARB, "glVertexAttrib4fARB");
    load(glVertexAttrib3fvARB, "glVertexAttrib3fvARB");
    load(glVertexAttrib4fvARB, "glVertexAttrib4fvARB");
    load(glProgramStringARB, "glProgramStringARB");
    load(glBindProgramARB, "glBindProgramARB");
    load(glDeleteProgramsARB, "glDeleteProgramsARB");
    load(glGenProgramsARB, "glGenProgramsARB");
    load(glProgramEnvParameter4fARB, "glProgramEnvParameter4fARB");
    load(glProgramEnvParameter4fvARB, "glProgramEnvParameter4fvARB");
    load(glProgramLocalParameter4fARB, "glProgramLocalParameter4fARB");
    load(glProgramLocalParameter4fvARB, "glProgramLocalParameter4fvARB");
    load(glGetProgramivARB, "glGetProgramivARB");
    load(glGetProgramStringARB, "glGetProgramStringARB");
}

}  // namespace

// Affects later loads only; pointers already filled keep their addresses. Passing null goes back
// to the platform's lookup.
void setEntryPointLookup(EntryPointLookup replacement) { lookup = replacement; }

// One miss raises entryPointMissing and later successes leave it raised, so a caller can load
// whole groups and test once at the end.
void* loadEntryPoint(const char* name) {
    void* function = lookup ? lookup(name) : platform::glProcAddress(name);
    if (!function) entryPointMissing = 1;
    return function;
}

// Flags come first, because they decide which groups of functions are loaded. An extension that is
// not listed is no failure; the result is 0 when a wanted function was not found or the WGL step
// gave up.
int initExtensions() {
    // Without a context there is no string; that reads as a driver with
    // no extensions.
    std::string list = detectionList(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    setIfListed(hasMultitexture, list, "GL_ARB_multitexture");
    setIfListed(hasTextureCompression, list, "GL_ARB_texture_compression");
    setIfListed(hasVertexProgram, list, "GL_ARB_vertex_program");
    setIfListed(hasBgra, list, "GL_EXT_bgra");
    setIfListed(hasSeparateSpecular, list, "GL_EXT_separate_specular_color");
    setIfListed(hasEdgeClamp, list, "GL_EXT_texture_edge_clamp");
    setIfListed(hasAnisotropic, list, "GL_EXT_texture_filter_anisotropic");
    // Second name for the same flag: either the EXT or the SGIS entry is enough.
    setIfListed(hasEdgeClamp, list, "GL_SGIS_texture_edge_clamp");
    setIfListed(hasGenerateMipmap, list, "GL_SGIS_generate_mipmap");

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // The query is valid only with the extension; otherwise the limit is 1, which means no
    // anisotropic filtering.
    if (hasAnisotropic) {
        glGetIntegerv(kMaxAnisotropyQuery, &maxAnisotropy);
    } else {
        maxAnisotropy = 1;
    }

    // Cleared before the first load so that the result covers this run alone. initWglExtensions
    // does not clear it, so its misses add to the same flag.
    entryPointMissing = 0;
    if (hasMultitexture) loadMultitexture();
    if (hasVertexProgram) loadVertexProgram();

    // Must run before the flag is tested, since its loads can raise it too.
    int wgl = initWglExtensions();
    return wgl && !entryPointMissing ? 1 : 0;
}

// Returns 0 only when the WGL list cannot be asked for. Later lookups that fail still give 1 and
// show up in entryPointMissing alone.
int initWglExtensions() {
    platform::registerWglFunctions();
    load(wglGetExtensionsStringARB, "wglGetExtensionsStringARB");
    if (!wglGetExtensionsStringARB) return 0;
    std::string list = detectionList(wglGetExtensionsStringARB(platform::wglGetCurrentDC()));
    setIfListed(hasPbuffer, list, "WGL_ARB_pbuffer");
    setIfListed(hasPixelFormat, list, "WGL_ARB_pixel_format");
    setIfListed(hasMakeCurrentRead, list, "WGL_ARB_make_current_read");
    setIfListed(hasRenderTexture, list, "WGL_ARB_render_texture");

    if (hasPbuffer) {
        // Needs all three extensions: the pbuffer, its pixel format and the binding as a texture.
        if (hasPixelFormat && hasRenderTexture) canRenderToTexture = 1;
        load(wglCreatePbufferARB, "wglCreatePbufferARB");
        load(wglGetPbufferDCARB, "wglGetPbufferDCARB");
        load(wglReleasePbufferDCARB, "wglReleasePbufferDCARB");
        load(wglDestroyPbufferARB, "wglDestroyPbufferARB");
        load(wglQueryPbufferARB, "wglQueryPbufferARB");
    }
    if (hasPixelFormat) {
        load(wglGetPixelFormatAttribivARB, "wglGetPixelFormatAttribivARB");
        load(wglGetPixelFormatAttribfvARB, "wglGetPixelFormatAttribfvARB");
        load(wglChoosePixelFormatARB, "wglChoosePixelFormatARB");
    }
    if (hasMakeCurrentRead) {
        load(wglMakeContextCurrentARB, "wglMakeContextCurrentARB");
        load(wglGetCurrentReadDCARB, "wglGetCurrentReadDCARB");
    }
    if (hasRenderTexture) {
        load(wglBindTexImageARB, "wglBindTexImageARB");
        load(wglReleaseTexImageARB, "wglReleaseTexImageARB");
        load(wglSetPbufferAttribARB, "wglSetPbufferAttribARB");
    }
    return 1;
}

void setAnisotropyLevel(int requested) {
    // With a maximum of 8, a request for 16 becomes 8 and one for 4 stays 4. The maximum comes
    // from initExtensions, so that must run first; without the extension the level is left as it
    // was.
    if (hasAnisotropic) anisotropyLevel = std::min(requested, maxAnisotropy);
}

}  // namespace ext
