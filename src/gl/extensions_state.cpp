// The process-wide extension flags, limits and entry points.
#include "gl/extensions.h"

namespace ext {

int hasMultitexture = 0;
int hasTextureCompression = 0;
int hasBgra = 0;
int hasSeparateSpecular = 0;
int hasEdgeClamp = 0;
int hasAnisotropic = 0;
int hasGenerateMipmap = 0;
int hasVertexProgram = 0;

int hasPbuffer = 0;
int hasPixelFormat = 0;
int hasMakeCurrentRead = 0;
int hasRenderTexture = 0;
int canRenderToTexture = 0;

int maxTextureSize = 0;
int maxAnisotropy = 0;
int anisotropyLevel = 1;
int entryPointMissing = 0;

PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB = nullptr;
PFNGLMULTITEXCOORD1FVARBPROC glMultiTexCoord1fvARB = nullptr;
PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB = nullptr;

}  // namespace ext
