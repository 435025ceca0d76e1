// The process-wide extension flags, limits and entry points.
#include "gl/extensions.h"

namespace ext {

// A flag read before initExtensions has run is 0 and so means "not offered": applyFixedState, for
// instance, would then leave out separate specular colour without any error.
int hasMultitexture = 0;
int hasTextureCompression = 0;
int hasBgra = 0;
int hasSeparateSpecular = 0;
int hasEdgeClamp = 0;
int hasAnisotropic = 0;
int hasGenerateMipmap = 0;
int hasVertexProgram = 0;

// RenderTarget looks at hasMakeCurrentRead again in create, begin and end. With 0, create makes
// pbufferRC and begin switches to it; with 1, pbufferRC stays null and begin uses windowRC. The
// flag must therefore not go back to 0 while a target exists.
int hasPbuffer = 0;
int hasPixelFormat = 0;
int hasMakeCurrentRead = 0;
int hasRenderTexture = 0;
int canRenderToTexture = 0;

// 0 until the driver is asked; fitTextureSize refuses a limit below 1, so passing this on too
// early gives a failure, not an oversized texture.
int maxTextureSize = 0;
int maxAnisotropy = 0;
// 1 is ordinary filtering without anisotropy, so this is a usable value before setAnisotropyLevel
// is first called.
int anisotropyLevel = 1;
int entryPointMissing = 0;

// Null until loaded, so test hasMultitexture before calling through any of these. Being variables
// inside namespace ext, they do not collide with global functions of the same names.
PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB = nullptr;
PFNGLMULTITEXCOORD1FVARBPROC glMultiTexCoord1fvARB = nullptr;
PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB = nullptr;

PFNGLVERTEXATTRIB3FARBPROC glVertexAttrib3fARB = nullptr;
PFNGLVERTEXATTRIB4FARBPROC glVertexAttrib4fARB = nullptr;
PFNGLVERTEXATTRIB3FVARBPROC glVertexAttrib3fvARB = nullptr;
PFNGLVERTEXATTRIB4FVARBPROC glVertexAttrib4fvARB = nullptr;
PFNGLPROGRAMSTRINGARBPROC glProgramStringARB = nullptr;
PFNGLBINDPROGRAMARBPROC glBindProgramARB = nullptr;
PFNGLDELETEPROGRAMSARBPROC glDeleteProgramsARB = nullptr;
PFNGLGENPROGRAMSARBPROC glGenProgramsARB = nullptr;
PFNGLPROGRAMENVPARAMETER4FARBPROC glProgramEnvParameter4fARB = nullptr;
PFNGLPROGRAMENVPARAMETER4FVARBPROC glProgramEnvParameter4fvARB = nullptr;
PFNGLPROGRAMLOCALPARAMETER4FARBPROC glProgramLocalParameter4fARB = nullptr;
PFNGLPROGRAMLOCALPARAMETER4FVARBPROC glProgramLocalParameter4fvARB = nullptr;
PFNGLGETPROGRAMIVARBPROC glGetProgramivARB = nullptr;
PFNGLGETPROGRAMSTRINGARBPROC glGetProgramStringARB = nullptr;

// RenderTarget tests several of these pointers itself: without wglChoosePixelFormatARB create
// fails with its message, and without wglQueryPbufferARB isLost answers that the surface is
// intact.
platform::PFNWGLGETEXTENSIONSSTRINGARBPROC wglGetExtensionsStringARB = nullptr;
platform::PFNWGLCREATEPBUFFERARBPROC wglCreatePbufferARB = nullptr;
platform::PFNWGLGETPBUFFERDCARBPROC wglGetPbufferDCARB = nullptr;
platform::PFNWGLRELEASEPBUFFERDCARBPROC wglReleasePbufferDCARB = nullptr;
platform::PFNWGLDESTROYPBUFFERARBPROC wglDestroyPbufferARB = nullptr;
platform::PFNWGLQUERYPBUFFERARBPROC wglQueryPbufferARB = nullptr;
platform::PFNWGLGETPIXELFORMATATTRIBIVARBPROC wglGetPixelFormatAttribivARB = nullptr;
platform::PFNWGLGETPIXELFORMATATTRIBFVARBPROC wglGetPixelFormatAttribfvARB = nullptr;
platform::PFNWGLCHOOSEPIXELFORMATARBPROC wglChoosePixelFormatARB = nullptr;
// Takes the drawing and the reading surface separately; RenderTarget passes the same one for both.
platform::PFNWGLMAKECONTEXTCURRENTARBPROC wglMakeContextCurrentARB = nullptr;
platform::PFNWGLGETCURRENTREADDCARBPROC wglGetCurrentReadDCARB = nullptr;
platform::PFNWGLBINDTEXIMAGEARBPROC wglBindTexImageARB = nullptr;
platform::PFNWGLRELEASETEXIMAGEARBPROC wglReleaseTexImageARB = nullptr;
platform::PFNWGLSETPBUFFERATTRIBARBPROC wglSetPbufferAttribARB = nullptr;

}  // namespace ext
