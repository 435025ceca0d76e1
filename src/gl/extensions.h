// OpenGL and WGL extension detection, driver limits and entry points.
//
// Process-wide, zero at start; written only by initExtensions (and
// setAnisotropyLevel), read everywhere else. Needs a current context.
//
// Contract:
// - initExtensions reads the context's GL_EXTENSIONS and the platform
//   layer's WGL capability list (wglGetExtensionsStringARB, one of the
//   layer's own functions), each as a copy with spaces turned into line
//   feeds. Names listed in LUMIVAR_WITHHOLD (comma separated) are removed
//   from both copies first, so weaker drivers can be imitated.
// - Flags are only ever set, never cleared: a second run (a new context
//   after a display-mode switch) adds to what the first found. Limits are
//   queried again and every entry point of a found extension is reloaded.
// - An entry point that cannot be loaded sets entryPointMissing and makes
//   initExtensions answer 0, even for functions nothing calls. A missing
//   extension is no failure; the Scene reads the flags.
// - maxAnisotropy is 1 without anisotropic filtering; anisotropyLevel never
//   exceeds it.
#pragma once

#include "platform/wgl.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace ext {

// OpenGL extension flags: 1 when the driver offers the extension.
extern int hasMultitexture;        // GL_ARB_multitexture
extern int hasTextureCompression;  // GL_ARB_texture_compression
extern int hasBgra;                // GL_EXT_bgra
extern int hasSeparateSpecular;    // GL_EXT_separate_specular_color
extern int hasEdgeClamp;           // GL_EXT_texture_edge_clamp or GL_SGIS_texture_edge_clamp
extern int hasAnisotropic;         // GL_EXT_texture_filter_anisotropic
extern int hasGenerateMipmap;      // GL_SGIS_generate_mipmap
extern int hasVertexProgram;       // GL_ARB_vertex_program

// WGL extension flags (the platform layer's capability list).
extern int hasPbuffer;          // WGL_ARB_pbuffer
extern int hasPixelFormat;      // WGL_ARB_pixel_format
extern int hasMakeCurrentRead;  // WGL_ARB_make_current_read
extern int hasRenderTexture;    // WGL_ARB_render_texture
extern int canRenderToTexture;  // pbuffer, pixel format and render texture together

// Driver limits and the current anisotropy.
extern int maxTextureSize;
extern int maxAnisotropy;    // 1 without anisotropic filtering
extern int anisotropyLevel;  // what model drawing applies to every texture it binds; starts at 1
extern int entryPointMissing;

// Multitexture entry points (loaded when hasMultitexture).
extern PFNGLACTIVETEXTUREARBPROC glActiveTextureARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB;
extern PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB;
extern PFNGLMULTITEXCOORD1FVARBPROC glMultiTexCoord1fvARB;
extern PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB;
extern PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB;
extern PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB;
extern PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB;

// Vertex-program entry points (loaded when hasVertexProgram; nothing calls them).
extern PFNGLVERTEXATTRIB3FARBPROC glVertexAttrib3fARB;
extern PFNGLVERTEXATTRIB4FARBPROC glVertexAttrib4fARB;
extern PFNGLVERTEXATTRIB3FVARBPROC glVertexAttrib3fvARB;
extern PFNGLVERTEXATTRIB4FVARBPROC glVertexAttrib4fvARB;
extern PFNGLPROGRAMSTRINGARBPROC glProgramStringARB;
extern PFNGLBINDPROGRAMARBPROC glBindProgramARB;
extern PFNGLDELETEPROGRAMSARBPROC glDeleteProgramsARB;
extern PFNGLGENPROGRAMSARBPROC glGenProgramsARB;
extern PFNGLPROGRAMENVPARAMETER4FARBPROC glProgramEnvParameter4fARB;
extern PFNGLPROGRAMENVPARAMETER4FVARBPROC glProgramEnvParameter4fvARB;
extern PFNGLPROGRAMLOCALPARAMETER4FARBPROC glProgramLocalParameter4fARB;
extern PFNGLPROGRAMLOCALPARAMETER4FVARBPROC glProgramLocalParameter4fvARB;
extern PFNGLGETPROGRAMIVARBPROC glGetProgramivARB;
extern PFNGLGETPROGRAMSTRINGARBPROC glGetProgramStringARB;

// WGL entry points (always: wglGetExtensionsStringARB; the others when
// their extension was found).
extern platform::PFNWGLGETEXTENSIONSSTRINGARBPROC wglGetExtensionsStringARB;
extern platform::PFNWGLCREATEPBUFFERARBPROC wglCreatePbufferARB;
extern platform::PFNWGLGETPBUFFERDCARBPROC wglGetPbufferDCARB;
extern platform::PFNWGLRELEASEPBUFFERDCARBPROC wglReleasePbufferDCARB;
extern platform::PFNWGLDESTROYPBUFFERARBPROC wglDestroyPbufferARB;
extern platform::PFNWGLQUERYPBUFFERARBPROC wglQueryPbufferARB;
extern platform::PFNWGLGETPIXELFORMATATTRIBIVARBPROC wglGetPixelFormatAttribivARB;
extern platform::PFNWGLGETPIXELFORMATATTRIBFVARBPROC wglGetPixelFormatAttribfvARB;
extern platform::PFNWGLCHOOSEPIXELFORMATARBPROC wglChoosePixelFormatARB;
extern platform::PFNWGLMAKECONTEXTCURRENTARBPROC wglMakeContextCurrentARB;
extern platform::PFNWGLGETCURRENTREADDCARBPROC wglGetCurrentReadDCARB;
extern platform::PFNWGLBINDTEXIMAGEARBPROC wglBindTexImageARB;
extern platform::PFNWGLRELEASETEXIMAGEARBPROC wglReleaseTexImageARB;
extern platform::PFNWGLSETPBUFFERATTRIBARBPROC wglSetPbufferAttribARB;

// 1 when detection succeeded, 0 otherwise (see the contract above).
int initExtensions();
// The WGL half of initExtensions: 0 only without wglGetExtensionsStringARB.
int initWglExtensions();

// True when `name` is one of the line-feed separated words of `list`
// exactly (whole word, case-sensitive, the last word too). Null or empty
// arguments match nothing.
bool isExtensionSupported(const char* list, const char* name);
// The entry point by name, through the platform layer; null sets
// entryPointMissing.
void* loadEntryPoint(const char* name);
// anisotropyLevel = min(requested, maxAnisotropy) when hasAnisotropic; else nothing.
void setAnisotropyLevel(int requested);

// Extension-list text (pure, no GL): a copy with every space turned into a
// line feed, and the removal of the comma-separated `withheld` names from
// a line-feed separated list.
std::string lineFeedList(const char* spaceSeparated);
void removeWithheld(std::string& lineFeedSeparated, const char* withheld);

// Seam for tests: where loadEntryPoint looks names up (null restores the
// platform layer's lookup).
using EntryPointLookup = void* (*)(const char* name);
void setEntryPointLookup(EntryPointLookup lookup);

}  // namespace ext
