// The window-system binding of OpenGL as the render target and extension
// detection use it: device contexts, rendering contexts and pbuffers, in the
// WGL names and constants those callers expect, provided by this layer on
// SDL contexts and framebuffer objects. No system header is involved; the
// handle types are the layer's own opaque pointers (device contexts and
// pbuffers: serial numbers that are never reused).
//
// Contract:
// - A device context (HDC) is a drawing surface: the window (one per SDL
//   window, stable for the window's lifetime) or a pbuffer (from
//   wglGetPbufferDCARB, valid until the pbuffer is destroyed).
// - A rendering context (HGLRC) is an SDL OpenGL context. Contexts made by
//   wglCreateContext share textures and display lists with the context that
//   was current when they were made; wglShareLists only confirms that.
// - Making a context current on a pbuffer's DC binds the pbuffer's
//   framebuffer object for that context (created on first use: framebuffer
//   objects are not shared between contexts). Making it current on the
//   window's DC binds the window image when the window has one (see
//   window_image.h), else framebuffer 0 with the back buffer selected.
// - Everything runs on the thread that owns the contexts. Nothing here is
//   thread-safe.
// - The extension functions (wgl...ARB) are reached by name through
//   glProcAddress once registerWglFunctions has run; the core functions
//   below are called directly.
#pragma once

namespace platform {

struct WglDeviceContext;
struct WglRenderingContext;
struct WglPbuffer;

using HDC = WglDeviceContext*;
using HGLRC = WglRenderingContext*;
using HPBUFFERARB = WglPbuffer*;
using BOOL = int;
using UINT = unsigned int;
using FLOAT = float;

// WGL_ARB_pixel_format attributes.
constexpr int WGL_NUMBER_PIXEL_FORMATS_ARB = 0x2000;
constexpr int WGL_DRAW_TO_WINDOW_ARB = 0x2001;
constexpr int WGL_ACCELERATION_ARB = 0x2003;
constexpr int WGL_SUPPORT_OPENGL_ARB = 0x2010;
constexpr int WGL_DOUBLE_BUFFER_ARB = 0x2011;
constexpr int WGL_PIXEL_TYPE_ARB = 0x2013;
constexpr int WGL_COLOR_BITS_ARB = 0x2014;
constexpr int WGL_RED_BITS_ARB = 0x2015;
constexpr int WGL_GREEN_BITS_ARB = 0x2017;
constexpr int WGL_BLUE_BITS_ARB = 0x2019;
constexpr int WGL_ALPHA_BITS_ARB = 0x201B;
constexpr int WGL_DEPTH_BITS_ARB = 0x2022;
constexpr int WGL_STENCIL_BITS_ARB = 0x2023;
constexpr int WGL_FULL_ACCELERATION_ARB = 0x2027;
constexpr int WGL_TYPE_RGBA_ARB = 0x202B;

// WGL_ARB_pbuffer.
constexpr int WGL_DRAW_TO_PBUFFER_ARB = 0x202D;
constexpr int WGL_MAX_PBUFFER_PIXELS_ARB = 0x202E;
constexpr int WGL_MAX_PBUFFER_WIDTH_ARB = 0x202F;
constexpr int WGL_MAX_PBUFFER_HEIGHT_ARB = 0x2030;
constexpr int WGL_PBUFFER_LARGEST_ARB = 0x2033;
constexpr int WGL_PBUFFER_WIDTH_ARB = 0x2034;
constexpr int WGL_PBUFFER_HEIGHT_ARB = 0x2035;
constexpr int WGL_PBUFFER_LOST_ARB = 0x2036;

// WGL_ARB_render_texture.
constexpr int WGL_BIND_TO_TEXTURE_RGB_ARB = 0x2070;
constexpr int WGL_BIND_TO_TEXTURE_RGBA_ARB = 0x2071;
constexpr int WGL_TEXTURE_FORMAT_ARB = 0x2072;
constexpr int WGL_TEXTURE_TARGET_ARB = 0x2073;
constexpr int WGL_MIPMAP_TEXTURE_ARB = 0x2074;
constexpr int WGL_TEXTURE_RGB_ARB = 0x2075;
constexpr int WGL_TEXTURE_RGBA_ARB = 0x2076;
constexpr int WGL_NO_TEXTURE_ARB = 0x2077;
constexpr int WGL_TEXTURE_2D_ARB = 0x207A;
constexpr int WGL_MIPMAP_LEVEL_ARB = 0x207B;
constexpr int WGL_FRONT_LEFT_ARB = 0x2083;
constexpr int WGL_BACK_LEFT_ARB = 0x2084;

// Core functions (opengl32's own exports on the original platform).
HDC wglGetCurrentDC();
HGLRC wglGetCurrentContext();
HGLRC wglCreateContext(HDC dc);  // shares with the current context; current context unchanged
BOOL wglDeleteContext(HGLRC rc);
BOOL wglMakeCurrent(HDC dc, HGLRC rc);  // (null, null): no context current
BOOL wglShareLists(HGLRC first, HGLRC second);

// Extension function types, loaded by name.
using PFNWGLGETEXTENSIONSSTRINGARBPROC = const char* (*)(HDC dc);
using PFNWGLCREATEPBUFFERARBPROC = HPBUFFERARB (*)(HDC dc, int pixelFormat, int width, int height,
                                                   const int* attributes);
using PFNWGLGETPBUFFERDCARBPROC = HDC (*)(HPBUFFERARB pbuffer);
using PFNWGLRELEASEPBUFFERDCARBPROC = int (*)(HPBUFFERARB pbuffer, HDC dc);
using PFNWGLDESTROYPBUFFERARBPROC = BOOL (*)(HPBUFFERARB pbuffer);
using PFNWGLQUERYPBUFFERARBPROC = BOOL (*)(HPBUFFERARB pbuffer, int attribute, int* value);
using PFNWGLGETPIXELFORMATATTRIBIVARBPROC = BOOL (*)(HDC dc, int pixelFormat, int layerPlane, UINT count,
                                                     const int* attributes, int* values);
using PFNWGLGETPIXELFORMATATTRIBFVARBPROC = BOOL (*)(HDC dc, int pixelFormat, int layerPlane, UINT count,
                                                     const int* attributes, FLOAT* values);
using PFNWGLCHOOSEPIXELFORMATARBPROC = BOOL (*)(HDC dc, const int* intAttributes, const FLOAT* floatAttributes,
                                                UINT maxFormats, int* formats, UINT* formatCount);
using PFNWGLMAKECONTEXTCURRENTARBPROC = BOOL (*)(HDC drawDC, HDC readDC, HGLRC rc);
using PFNWGLGETCURRENTREADDCARBPROC = HDC (*)();
using PFNWGLBINDTEXIMAGEARBPROC = BOOL (*)(HPBUFFERARB pbuffer, int buffer);
using PFNWGLRELEASETEXIMAGEARBPROC = BOOL (*)(HPBUFFERARB pbuffer, int buffer);
using PFNWGLSETPBUFFERATTRIBARBPROC = BOOL (*)(HPBUFFERARB pbuffer, const int* attributes);

}  // namespace platform
