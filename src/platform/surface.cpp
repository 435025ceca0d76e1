// Pbuffers on framebuffer objects, and the pixel formats they are made with.
#include "platform/surface.h"
#include "platform/surface_local.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>

namespace platform {
namespace {

// Imitates WGL pbuffers with a colour texture and a depth renderbuffer, attached to framebuffer
// objects. A caller picks a format number, creates a pbuffer with it and gets a handle; later
// calls look that handle up in one table, which owns the live pbuffers. Framebuffers are made per
// context and cached in the pbuffer, while the texture and renderbuffer serve the whole share
// group named by its shareRoot. Binding the pbuffer as a texture swaps its colour texture into the
// active unit, and releasing it restores what was there. Most of these calls work on the context
// current at the time.
struct PixelFormat {
    int alphaBits;
    int depthBits;
    int stencilBits;
};

// Formats are numbered from 1, in this order; the first that satisfies a
// request wins, so the leaner ones come first.
constexpr PixelFormat kPixelFormats[] = {{0, 24, 0}, {8, 24, 0}, {0, 24, 8}, {8, 24, 8}};
constexpr int kPixelFormatCount = static_cast<int>(sizeof kPixelFormats / sizeof kPixelFormats[0]);
constexpr int kColorChannelBits = 8;

// Numbers count from 1, so number 2 is kPixelFormats[1]; 0, negative numbers and those above the
// count give null.
const PixelFormat* pixelFormat(int number) {
    if (number < 1 || number > kPixelFormatCount) return nullptr;
    return &kPixelFormats[number - 1];
}

// Live pbuffers by handle.
std::map<uintptr_t, std::unique_ptr<WglPbuffer>>& livePbuffers() {
    // Owns the pbuffers. Each stays at one address until its entry is erased, so pointers from
    // live() hold until wglDestroyPbufferARB.
    static std::map<uintptr_t, std::unique_ptr<WglPbuffer>> pbuffers;
    return pbuffers;
}

// The handle is only a key here and is never dereferenced, so a destroyed or unknown one gives
// null instead of a stale pointer.
WglPbuffer* live(HPBUFFERARB handle) {
    auto found = livePbuffers().find(reinterpret_cast<uintptr_t>(handle));
    return found == livePbuffers().end() ? nullptr : found->second.get();
}

int maxSurfaceSide() {
    GLint texture = 0;
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    // The texture and the renderbuffer get the same size, so the smaller limit counts: 16384 and
    // 8192 give 8192. Needs a current context.
    return std::min(texture, renderbuffer);
}

// The value of one pixel-format attribute; false for attributes the layer
// does not know.
bool attributeValue(const PixelFormat& format, int attribute, int& value) {
    switch (attribute) {
        case WGL_NUMBER_PIXEL_FORMATS_ARB: value = kPixelFormatCount; return true;
        case WGL_DRAW_TO_WINDOW_ARB: value = 0; return true;
        case WGL_ACCELERATION_ARB: value = WGL_FULL_ACCELERATION_ARB; return true;
        case WGL_SUPPORT_OPENGL_ARB: value = 1; return true;
        case WGL_DOUBLE_BUFFER_ARB: value = 0; return true;
        case WGL_PIXEL_TYPE_ARB: value = WGL_TYPE_RGBA_ARB; return true;
        // Alpha is not counted, so the value is 24 in every format, and a request for 32 colour
        // bits matches none.
        case WGL_COLOR_BITS_ARB: value = 3 * kColorChannelBits; return true;
        case WGL_RED_BITS_ARB:
        case WGL_GREEN_BITS_ARB:
        case WGL_BLUE_BITS_ARB: value = kColorChannelBits; return true;
        case WGL_ALPHA_BITS_ARB: value = format.alphaBits; return true;
        case WGL_DEPTH_BITS_ARB: value = format.depthBits; return true;
        case WGL_STENCIL_BITS_ARB: value = format.stencilBits; return true;
        case WGL_DRAW_TO_PBUFFER_ARB: value = 1; return true;
        case WGL_BIND_TO_TEXTURE_RGB_ARB:
        case WGL_BIND_TO_TEXTURE_RGBA_ARB: value = 1; return true;
        case WGL_MAX_PBUFFER_WIDTH_ARB:
        // The limits come from the current context; without one there is nothing to ask and the
        // answer is 0.
        case WGL_MAX_PBUFFER_HEIGHT_ARB: value = SDL_GL_GetCurrentContext() ? maxSurfaceSide() : 0; return true;
        case WGL_MAX_PBUFFER_PIXELS_ARB: {
            long long side = SDL_GL_GetCurrentContext() ? maxSurfaceSide() : 0;
            // Multiplied in 64 bits and then clamped: 32768 squared is 1073741824 and fits an int,
            // 65536 squared does not and becomes INT_MAX.
            value = static_cast<int>(std::min<long long>(side * side, INT_MAX));
            return true;
        }
        default: return false;
    }
}

// Bit counts ask for at least the value; every other attribute for exactly it.
bool isMinimumAttribute(int attribute) {
    switch (attribute) {
        case WGL_COLOR_BITS_ARB:
        case WGL_RED_BITS_ARB:
        case WGL_GREEN_BITS_ARB:
        case WGL_BLUE_BITS_ARB:
        case WGL_ALPHA_BITS_ARB:
        case WGL_DEPTH_BITS_ARB:
        case WGL_STENCIL_BITS_ARB: return true;
        default: return false;
    }
}

// A request is satisfied, refused (false in `satisfied`), or malformed (false).
bool satisfies(const PixelFormat& format, const int* attributes, bool& satisfied) {
    satisfied = true;
    // The list is attribute and value pairs ended by a 0 attribute. A null or empty list is
    // satisfied by every format.
    for (const int* pair = attributes; pair && pair[0] != 0; pair += 2) {
        int value = 0;
        // The format count and the size limits can be queried but not matched against, so a list
        // naming them is malformed, like one with an unknown attribute.
        if (pair[0] == WGL_NUMBER_PIXEL_FORMATS_ARB || pair[0] == WGL_MAX_PBUFFER_WIDTH_ARB ||
            pair[0] == WGL_MAX_PBUFFER_HEIGHT_ARB || pair[0] == WGL_MAX_PBUFFER_PIXELS_ARB ||
            !attributeValue(format, pair[0], value)) {
            return false;
        }
        // Asking for 1 alpha bit accepts 8 and rejects 0, while WGL_DOUBLE_BUFFER_ARB must equal 0
        // exactly. A mismatch does not end the loop, so a malformed pair later in the list is
        // still noticed.
        bool ok = isMinimumAttribute(pair[0]) ? value >= pair[1] : value == pair[1];
        if (!ok) satisfied = false;
    }
    return true;
}

// Frees what the current context can reach and zeroes the names, so a second call deletes nothing
// twice. The WglPbuffer itself stays; its owner is the table.
void deletePbufferObjects(WglPbuffer* pbuffer) {
    const internal::FboFunctions& f = internal::fbo();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    // A context's framebuffer objects can only be deleted while it is
    // current; those of other contexts are forgotten.
    for (auto& entry : pbuffer->framebuffers) {
        if (entry.first == context && f.ready) f.deleteFramebuffers(1, &entry.second);
    }
    pbuffer->framebuffers.clear();
    // Texture names mean something only inside their share group.
    if (context && internal::shareRoot(context) == pbuffer->shareRoot) {
        if (pbuffer->colorTexture) glDeleteTextures(1, &pbuffer->colorTexture);
        if (pbuffer->depthRenderbuffer && f.ready) f.deleteRenderbuffers(1, &pbuffer->depthRenderbuffer);
    }
    pbuffer->colorTexture = 0;
    pbuffer->depthRenderbuffer = 0;
}

}  // namespace

namespace internal {

GLuint makeColorTexture(GLenum internalFormat, GLenum type, int width, int height, GLenum filter) {
    // The caller's texture on the active unit is remembered here and bound again before returning,
    // on failure too.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Errors left by earlier calls would otherwise be taken for a failed allocation by the
    // glGetError below.
    clearGlErrors();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Null pixels reserve storage only; the contents are undefined until something is drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, GL_RGBA, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // There is only level 0. With this limit the texture stays complete even if a mipmapping
    // filter is set on it later.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

// Returns 0 when the combination is not complete. A depthRenderbuffer of 0 leaves the framebuffer
// without depth. The previous framebuffer bindings are restored on both paths.
GLuint makeColorFramebuffer(GLuint texture, GLenum depthAttachment, GLuint depthRenderbuffer) {
    const FboFunctions& f = fbo();
    FramebufferBindings saved;
    saved.save();
    GLuint framebuffer = 0;
    f.genFramebuffers(1, &framebuffer);
    f.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    f.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (depthRenderbuffer)
        f.framebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, depthRenderbuffer);
    // The single colour buffer is the surface's front-left buffer.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // Draw and read buffers are state of the bound framebuffer object, so they must be set before
    // the old bindings return.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    bool complete = f.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    saved.restore();
    if (!complete) {
        f.deleteFramebuffers(1, &framebuffer);
        return 0;
    }
    return framebuffer;
}

// Framebuffer objects are not shared between contexts, even in one share group, so each context
// gets its own around the same texture and renderbuffer. The first request in a context creates it
// and later ones find it in the list.
GLuint pbufferFramebuffer(WglPbuffer* pbuffer, SDL_GLContext context) {
    for (auto& entry : pbuffer->framebuffers) {
        if (entry.first == context) return entry.second;
    }
    // A cached name may be asked for at any time, but a new framebuffer can only be made in the
    // current context.
    if (!fbo().ready || !context || context != SDL_GL_GetCurrentContext()) return 0;
    // Outside the share group, the texture and renderbuffer names would mean other objects or
    // none.
    if (shareRoot(context) != pbuffer->shareRoot) return 0;
    const PixelFormat* format = pixelFormat(pbuffer->pixelFormat);
    // Must agree with the storage chosen in wglCreatePbufferARB: formats 3 and 4 hold packed depth
    // and stencil, 1 and 2 depth alone.
    GLenum depthAttachment = format && format->stencilBits ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    GLuint framebuffer = makeColorFramebuffer(pbuffer->colorTexture, depthAttachment, pbuffer->depthRenderbuffer);
    if (framebuffer) pbuffer->framebuffers.emplace_back(context, framebuffer);
    return framebuffer;
}

// Drops the names without deleting the objects. Entries are matched by context pointer, so one
// left behind could be handed to a later context created at the same address.
void forgetContextFramebuffers(SDL_GLContext context) {
    for (auto& entry : livePbuffers()) {
        auto& list = entry.second->framebuffers;
        list.erase(
            std::remove_if(list.begin(), list.end(), [context](const auto& entry) { return entry.first == context; }),
            list.end());
    }
}

BOOL wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const FLOAT* floatAttributes, UINT maxFormats,
                             int* formats, UINT* formatCount) {
    if (!formatCount) return 0;
    *formatCount = 0;
    if (!dc) return 0;
    // No floating-point attribute is known.
    if (floatAttributes && floatAttributes[0] != 0.0f) return 0;
    UINT found = 0;
    // Matches come in table order. Asking for 8 alpha bits gives formats 2 and 4; asking for 32
    // depth bits gives none, which still succeeds with a count of 0.
    for (int number = 1; number <= kPixelFormatCount; ++number) {
        bool satisfied = false;
        // A malformed list fails the whole call, and the count stays 0.
        if (!satisfies(*pixelFormat(number), intAttributes, satisfied)) return 0;
        if (!satisfied) continue;
        // The count never exceeds maxFormats. With room for 1 and an empty request, only format 1
        // is reported. A null formats array still gets the count.
        if (found == maxFormats) break;
        if (formats) formats[found] = number;
        ++found;
    }
    *formatCount = found;
    return 1;
}

// Only layer plane 0 exists. Values are written as the loop goes, so after a failure the earlier
// ones have already been filled in.
BOOL wglGetPixelFormatAttribivARB(HDC dc, int number, int layerPlane, UINT count, const int* attributes, int* values) {
    if (!dc || layerPlane != 0 || (count && (!attributes || !values))) return 0;
    const PixelFormat* format = pixelFormat(number);
    for (UINT i = 0; i < count; ++i) {
        // The number of formats is answered for any format number.
        const PixelFormat& asked = format ? *format : kPixelFormats[0];
        // For instance, number 0 may ask for WGL_NUMBER_PIXEL_FORMATS_ARB and gets 4, but asking
        // for its depth bits fails.
        if (!format && attributes[i] != WGL_NUMBER_PIXEL_FORMATS_ARB) return 0;
        if (!attributeValue(asked, attributes[i], values[i])) return 0;
    }
    return 1;
}

BOOL wglGetPixelFormatAttribfvARB(HDC dc, int number, int layerPlane, UINT count, const int* attributes,
                                  FLOAT* values) {
    if (count && !values) return 0;
    for (UINT i = 0; i < count; ++i) {
        int value = 0;
        // Each attribute goes through the integer query on its own, which also checks dc, number,
        // layer plane and a null attribute list.
        if (!wglGetPixelFormatAttribivARB(dc, number, layerPlane, 1, attributes + i, &value)) return 0;
        values[i] = static_cast<FLOAT>(value);
    }
    return 1;
}

// Returns null on any refusal. The checks up to the size limits run before anything is created;
// from there on, a failure is undone through wglDestroyPbufferARB. A context must be current, and
// its share group becomes the pbuffer's.
HPBUFFERARB wglCreatePbufferARB(HDC dc, int number, int width, int height, const int* attributes) {
    const PixelFormat* format = pixelFormat(number);
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    const WglDeviceContext* surface = deviceContext(dc);
    if (!surface || !surface->window || !format || width < 1 || height < 1 || !context) return nullptr;
    int textureFormat = WGL_NO_TEXTURE_ARB;
    for (const int* pair = attributes; pair && pair[0] != 0; pair += 2) {
        switch (pair[0]) {
            case WGL_TEXTURE_FORMAT_ARB:
                if (pair[1] != WGL_TEXTURE_RGBA_ARB && pair[1] != WGL_TEXTURE_RGB_ARB && pair[1] != WGL_NO_TEXTURE_ARB)
                    return nullptr;
                textureFormat = pair[1];
                break;
            case WGL_TEXTURE_TARGET_ARB:
                if (pair[1] != WGL_TEXTURE_2D_ARB && pair[1] != WGL_NO_TEXTURE_ARB) return nullptr;
                break;
            case WGL_MIPMAP_TEXTURE_ARB:
                if (pair[1] != 0) return nullptr;  // the colour texture has one level
                break;
            case WGL_PBUFFER_LARGEST_ARB: break;  // the exact size is always made
            default: return nullptr;
        }
    }
    if (isSurfaceSizeRefused(width, height)) return nullptr;
    if (!fboAvailable() || width > maxSurfaceSide() || height > maxSurfaceSide()) return nullptr;

    const FboFunctions& f = fbo();
    auto owned = std::make_unique<WglPbuffer>();
    // This pointer stays valid after the move into the table below, because only ownership changes
    // hands, not the object.
    WglPbuffer* pbuffer = owned.get();
    pbuffer->handle = static_cast<HPBUFFERARB>(newHandle());
    pbuffer->dc = addDeviceContext(surface->window, pbuffer);
    pbuffer->width = width;
    pbuffer->height = height;
    pbuffer->pixelFormat = number;
    pbuffer->textureFormat = textureFormat;
    pbuffer->shareRoot = shareRoot(context);

    // Without alpha bits the surface reads and samples as alpha 1, as a
    // pbuffer without alpha does: frames composite with the quad's opacity.
    GLenum internalFormat = format->alphaBits && textureFormat != WGL_TEXTURE_RGB_ARB ? GL_RGBA8 : GL_RGB8;
    // Format 2 with an RGBA texture gets GL_RGBA8; with WGL_TEXTURE_RGB_ARB it gets GL_RGB8, as
    // formats 1 and 3 do in any case.
    pbuffer->colorTexture = makeColorTexture(internalFormat, GL_UNSIGNED_BYTE, width, height, GL_LINEAR);
    GLint renderbuffer = 0;
    // Remembered so that the caller's renderbuffer binding can be put back once the storage is
    // made.
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    f.genRenderbuffers(1, &pbuffer->depthRenderbuffer);
    f.bindRenderbuffer(GL_RENDERBUFFER, pbuffer->depthRenderbuffer);
    f.renderbufferStorage(GL_RENDERBUFFER, format->stencilBits ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24, width,
                          height);
    f.bindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
    bool allocated = pbuffer->colorTexture != 0 && glGetError() == GL_NO_ERROR;

    HPBUFFERARB handle = pbuffer->handle;
    // Entered in the table before the outcome is known, because wglDestroyPbufferARB finds its
    // pbuffer there and does the clean-up on failure.
    livePbuffers()[reinterpret_cast<uintptr_t>(handle)] = std::move(owned);
    // The creating context's framebuffer is made at once, so an incomplete combination fails here
    // and not at first use.
    if (!allocated || !pbufferFramebuffer(pbuffer, context)) {
        wglDestroyPbufferARB(handle);
        return nullptr;
    }
    return handle;
}

// The device context is made with the pbuffer, so each call returns the same one.
HDC wglGetPbufferDCARB(HPBUFFERARB handle) {
    WglPbuffer* pbuffer = live(handle);
    return pbuffer ? pbuffer->dc : nullptr;
}

// Only checks that the pair belongs together. Nothing is freed, and the device context lasts until
// the pbuffer is destroyed.
int wglReleasePbufferDCARB(HPBUFFERARB handle, HDC dc) {
    WglPbuffer* pbuffer = live(handle);
    return pbuffer && dc == pbuffer->dc ? 1 : 0;
}

BOOL wglDestroyPbufferARB(HPBUFFERARB handle) {
    WglPbuffer* pbuffer = live(handle);
    if (!pbuffer) return 0;
    // Released while the colour texture still exists: the release compares the bound texture with
    // it and puts the replaced one back. Deleting first would leave the unit with texture 0.
    if (pbuffer->textureBound) wglReleaseTexImageARB(handle, WGL_FRONT_LEFT_ARB);
    forgetCurrentSurface(pbuffer->dc);
    removeDeviceContext(pbuffer->dc);
    deletePbufferObjects(pbuffer);
    // Frees the WglPbuffer, so it comes after every step that still reads it.
    livePbuffers().erase(reinterpret_cast<uintptr_t>(handle));
    return 1;
}

BOOL wglQueryPbufferARB(HPBUFFERARB handle, int attribute, int* value) {
    WglPbuffer* pbuffer = live(handle);
    if (!pbuffer || !value) return 0;
    switch (attribute) {
        case WGL_PBUFFER_WIDTH_ARB: *value = pbuffer->width; return 1;
        case WGL_PBUFFER_HEIGHT_ARB: *value = pbuffer->height; return 1;
        case WGL_PBUFFER_LOST_ARB: *value = pbuffer->lost ? 1 : 0; return 1;
        case WGL_TEXTURE_FORMAT_ARB: *value = pbuffer->textureFormat; return 1;
        case WGL_TEXTURE_TARGET_ARB:
            *value = pbuffer->textureFormat == WGL_NO_TEXTURE_ARB ? WGL_NO_TEXTURE_ARB : WGL_TEXTURE_2D_ARB;
            return 1;
        case WGL_MIPMAP_TEXTURE_ARB: *value = 0; return 1;
        default: return 0;
    }
}

BOOL wglBindTexImageARB(HPBUFFERARB handle, int buffer) {
    WglPbuffer* pbuffer = live(handle);
    if (!pbuffer || buffer != WGL_FRONT_LEFT_ARB) return 0;
    // A second bind without a release is refused; it would record the pbuffer's own texture as the
    // one to restore.
    if (pbuffer->textureFormat == WGL_NO_TEXTURE_ARB || pbuffer->textureBound) return 0;
    if (shareRoot(SDL_GL_GetCurrentContext()) != pbuffer->shareRoot) return 0;
    // The unit is kept along with the texture, since another unit may be active by the time of the
    // release.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &pbuffer->boundUnit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &pbuffer->replacedTexture);
    glBindTexture(GL_TEXTURE_2D, pbuffer->colorTexture);
    pbuffer->textureBound = true;
    return 1;
}

BOOL wglReleaseTexImageARB(HPBUFFERARB handle, int buffer) {
    WglPbuffer* pbuffer = live(handle);
    if (!pbuffer || buffer != WGL_FRONT_LEFT_ARB) return 0;
    // Releasing a pbuffer that is not bound succeeds and changes nothing.
    if (!pbuffer->textureBound) return 1;
    // Cleared before the check for a context, so a release without one still lets the pbuffer be
    // bound again.
    pbuffer->textureBound = false;
    const FboFunctions& f = fbo();
    if (!SDL_GL_GetCurrentContext() || !f.ready) return 1;
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    // Texture queries and binds act on the active unit. If the bind was on GL_TEXTURE0 and
    // GL_TEXTURE1 is active now, unit 0 is selected for the restore and unit 1 again at the end.
    if (unit != pbuffer->boundUnit) f.activeTexture(static_cast<GLenum>(pbuffer->boundUnit));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Put back the texture object the colour buffer stood in for, unless
    // someone bound another texture meanwhile.
    if (static_cast<GLuint>(bound) == pbuffer->colorTexture) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(pbuffer->replacedTexture));
    }
    if (unit != pbuffer->boundUnit) f.activeTexture(static_cast<GLenum>(unit));
    return 1;
}

// Stores nothing: it accepts mipmap level 0, which is already in force, and an empty or null list,
// and refuses the rest.
BOOL wglSetPbufferAttribARB(HPBUFFERARB handle, const int* attributes) {
    if (!live(handle)) return 0;
    for (const int* pair = attributes; pair && pair[0] != 0; pair += 2) {
        if (pair[0] != WGL_MIPMAP_LEVEL_ARB || pair[1] != 0) return 0;  // one level, no cube faces
    }
    return 1;
}

}  // namespace internal

// Sets only the flag that WGL_PBUFFER_LOST_ARB reports; the GL objects stay, and an unknown handle
// is ignored.
void surfaceMarkLost(HPBUFFERARB handle) {
    if (WglPbuffer* pbuffer = live(handle)) pbuffer->lost = true;
}

// The texture still belongs to the pbuffer, so callers must not delete it, and the name ends with
// the pbuffer. An unknown handle gives 0.
unsigned surfaceColorTexture(HPBUFFERARB handle) {
    WglPbuffer* pbuffer = live(handle);
    return pbuffer ? pbuffer->colorTexture : 0;
}

}  // namespace platform
