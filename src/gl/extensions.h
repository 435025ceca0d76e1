// OpenGL and WGL extension detection, driver limits and entry points.
//
// Process-wide, zero at start; written only by initExtensions (and
// setAnisotropyLevel), read everywhere else. Needs a current context.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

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
extern int maxAnisotropy;   // 1 without anisotropic filtering
extern int anisotropyLevel; // what model drawing applies to every texture it binds; starts at 1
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

int initExtensions();
bool isExtensionSupported(const char* list, const char* name);
void* loadEntryPoint(const char* name);
void setAnisotropyLevel(int requested);

}  // namespace ext
