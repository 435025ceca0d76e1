// PNG through libspng, from a file or from bytes in memory.
//
// Every colour type comes out as 8-bit red-green-blue, with alpha as a
// fourth byte when the file has any; libspng does the unpacking, palette
// lookup, tRNS and deinterlacing. Grey is widened to three bytes because the
// upload takes a one-byte image as an alpha texture, which would draw a grey
// base map as holes in the material's colour.
#include <spng.h>

#include <cstdio>
#include <cstring>

#include "image/image_local.h"

using namespace image_detail;

namespace {

// What ancillary chunks (text, ICC profiles, EXIF) may hold: far above any
// real profile, low enough that a compressed text chunk cannot inflate to
// gigabytes. Limits on the image's own data are the sides and bytes below.
constexpr std::size_t kChunkBytes = std::size_t(16) << 20;
constexpr std::size_t kChunkCacheBytes = std::size_t(64) << 20;

// The signature (8 bytes) and the header chunk's length, type, width and height.
constexpr std::size_t kHeaderSidesEnd = 24;

constexpr int kColourTypeGreyAlpha = 4;
constexpr int kColourTypeRgba = 6;

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

struct ContextFree {
    spng_ctx* ctx;
    ~ContextFree() { spng_ctx_free(ctx); }
};

Image refuseDecoder(ImageStatus* status, int error) {
    refuse(status, ImageFault::PngDecoder, error);
    if (status) std::snprintf(status->message, sizeof status->message, "%s", spng_strerror(error));
    return Image{};
}

// `header`: the file's first bytes (up to kHeaderSidesEnd), for the sides of
// an image that libspng refuses for them, so that the reason can name them.
Image decode(spng_ctx* ctx, const unsigned char* header, std::size_t headerSize, ImageStatus* status) {
    spng_set_image_limits(ctx, kMaxImageSide, kMaxImageSide);
    spng_set_chunk_limits(ctx, kChunkBytes, kChunkCacheBytes);

    spng_ihdr ihdr;
    int error = spng_get_ihdr(ctx, &ihdr);
    if ((error == SPNG_EUSER_WIDTH || error == SPNG_EUSER_HEIGHT) && headerSize >= kHeaderSidesEnd)
        return refuseSize(status, be32(header + 16), be32(header + 20), 4);
    if (error) return refuseDecoder(status, error);

    // The size is judged on the header alone first, so that nothing past it
    // is read for an image that is refused anyway; a tRNS chunk may then
    // add the fourth byte.
    bool alpha = ihdr.color_type == kColourTypeGreyAlpha || ihdr.color_type == kColourTypeRgba;
    if (!imageSizeAcceptable(ihdr.width, ihdr.height, alpha ? 4 : 3))
        return refuseSize(status, ihdr.width, ihdr.height, alpha ? 4 : 3);
    spng_trns trns;
    error = spng_get_trns(ctx, &trns);  // reads every chunk up to the image data
    if (error && error != SPNG_ECHUNKAVAIL) return refuseDecoder(status, error);
    alpha = alpha || error == 0;
    const int bytesPerPixel = alpha ? 4 : 3;
    if (!imageSizeAcceptable(ihdr.width, ihdr.height, bytesPerPixel))
        return refuseSize(status, ihdr.width, ihdr.height, bytesPerPixel);

    const int format = alpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
    std::size_t bytes = 0;
    error = spng_decoded_image_size(ctx, format, &bytes);
    if (error) return refuseDecoder(status, error);
    const int width = static_cast<int>(ihdr.width);
    const int height = static_cast<int>(ihdr.height);
    if (bytes != static_cast<std::size_t>(width) * height * bytesPerPixel) return refuseDecoder(status, SPNG_EOVERFLOW);
    Image out;
    out.pixels = allocatePixels(width, height, bytesPerPixel);
    if (!out.pixels) return refuse(status, ImageFault::OutOfMemory);
    error = spng_decode_image(ctx, out.pixels, bytes, format, SPNG_DECODE_TRNS);
    if (error) {
        std::free(out.pixels);
        return refuseDecoder(status, error);
    }
    out.width = width;
    out.height = height;
    out.bytesPerPixel = bytesPerPixel;
    flipRows(out);  // the file keeps the top row first
    return out;
}

}  // namespace

Image readPng(const char* fileName, ImageStatus* status) { return readNamedFile(fileName, status, readPngStream); }

namespace image_detail {

Image readPngStream(std::FILE* file, ImageStatus* status) {
    const long start = std::ftell(file);
    unsigned char header[kHeaderSidesEnd];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    if (start < 0 || std::fseek(file, start, SEEK_SET) != 0) return refuseDecoder(status, SPNG_IO_ERROR);
    ContextFree context{spng_ctx_new(0)};
    if (!context.ctx) return refuse(status, ImageFault::OutOfMemory);
    const int error = spng_set_png_file(context.ctx, file);
    if (error) return refuseDecoder(status, error);
    return decode(context.ctx, header, got, status);
}

Image readPngMemory(const unsigned char* bytes, std::size_t size, ImageStatus* status) {
    ContextFree context{spng_ctx_new(0)};
    if (!context.ctx) return refuse(status, ImageFault::OutOfMemory);
    const int error = spng_set_png_buffer(context.ctx, bytes, size);
    if (error) return refuseDecoder(status, error);
    return decode(context.ctx, bytes, size, status);
}

}  // namespace image_detail
