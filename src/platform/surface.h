// Off-screen surfaces: pbuffers emulated with framebuffer objects, and the
// WGL capability list that announces them. The functions themselves
// (wglCreatePbufferARB ...) are declared in wgl.h and reached by name.
//
// Contract:
// - A pbuffer is a colour texture of its size (RGBA8 when the pixel format
//   has alpha bits, else RGB8, which samples and reads as alpha 1) plus a
//   depth renderbuffer (24 bits, 8 stencil bits when asked), made in the
//   current context's share group. Binding it "as a texture" (wglBindTexImageARB)
//   binds that colour texture to the 2D target of the active unit: no copy.
//   Releasing it binds back the texture it stood in for. The colour texture
//   filters linearly, clamps to the edge and has no mipmaps.
// - Pixel formats, 8 bits per colour channel, depth 24: 1 = no alpha, no
//   stencil; 2 = alpha 8; 3 = stencil 8; 4 = alpha 8 and stencil 8. All
//   single-buffered, OpenGL, draw to pbuffer, bindable as RGB and RGBA.
// - Sizes go from 1 to the driver's texture and renderbuffer limits.
//   LUMIVAR_REFUSE_SURFACE=WxH,WxH,... makes creation fail at those sizes.
// - A surface is never lost on this platform; after surfaceMarkLost,
//   WGL_PBUFFER_LOST_ARB answers 1 until the pbuffer is destroyed (tests of
//   re-creation).
// - The capability list is offered when the current context has framebuffer
//   objects (GL_ARB_framebuffer_object, not withheld by LUMIVAR_WITHHOLD);
//   otherwise it is empty and pbuffers cannot be made.
#pragma once

#include "platform/wgl.h"

namespace platform {

// The layer's WGL extension names, space separated, as
// wglGetExtensionsStringARB answers them for the current context.
constexpr const char* kWglCapabilities =
    "WGL_ARB_pbuffer WGL_ARB_pixel_format WGL_ARB_make_current_read WGL_ARB_render_texture";
const char* wglCapabilityList();

// Registers every wgl...ARB function of the layer under its name with
// registerGlProc, so that glProcAddress finds them. Idempotent.
void registerWglFunctions();

// True when LUMIVAR_REFUSE_SURFACE names width x height.
bool isSurfaceSizeRefused(int width, int height);
// True when `list` ("WxH,WxH", spaces allowed around items) names the size.
bool sizeListContains(const char* list, int width, int height);

// Test hook: the pbuffer counts as lost from now on.
void surfaceMarkLost(HPBUFFERARB pbuffer);

// The GL texture name of a pbuffer's colour buffer (0 for null).
unsigned surfaceColorTexture(HPBUFFERARB pbuffer);

}  // namespace platform
