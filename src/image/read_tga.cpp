// Truevision TGA: run-length and uncompressed true colour.
#include <cstring>

#include "image/image_local.h"

using namespace image_detail;

namespace {

constexpr int kHeaderBytes = 18;
constexpr int kTypeColourMapped = 1;
constexpr int kTypeGrey = 3;
constexpr int kTypeRunLengthColourMapped = 9;
constexpr int kTypeRunLength = 10;
constexpr int kTypeRunLengthGrey = 11;
constexpr int kMaxPacketPixels = 128;         // a packet's count is its low seven bits plus one
constexpr unsigned char kRightOrigin = 0x10;  // descriptor: rows stored right to left
constexpr unsigned char kTopOrigin = 0x20;    // descriptor: top row stored first
// A truncated file still gives an image (the missing pixels zero), but the
// file must be able to describe it: a run packet of 2 bytes or more gives at
// most 128 pixels, so more than 128 pixels per byte of pixel data is a
// header claiming what no file of that size holds. Small images are always
// allowed, so short test and icon files behave as before.
constexpr long long kPixelsPerFileByte = kMaxPacketPixels;
constexpr long long kPixelsAlwaysAllowed = 65536;

bool fileCanHold(std::FILE* file, int width, int height) {
    const long long left = bytesRemaining(file);
    if (left < 0) return false;
    const long long pixels = static_cast<long long>(width) * height;
    return pixels <= kPixelsAlwaysAllowed || pixels <= left * kPixelsPerFileByte;
}

// Reads up to `count` pixels into a zeroed buffer. Of a file that ends early,
// the pixels it does not hold in full stay zero.
void readWholePixels(std::FILE* file, unsigned char* buffer, std::size_t count, int bytesPerPixel) {
    const std::size_t wanted = count * bytesPerPixel;
    const std::size_t got = std::fread(buffer, 1, wanted, file);
    const std::size_t whole = got - got % bytesPerPixel;
    std::memset(buffer + whole, 0, got - whole);
}

// Packets until every pixel is produced; a packet crossing the end is cut.
// A file that ends early leaves the remaining pixels zero.
void decodeRunLength(std::FILE* file, Image& out) {
    const int bpp = out.bytesPerPixel;
    const long long total = static_cast<long long>(out.width) * out.height;
    unsigned char* dst = out.pixels;
    long long done = 0;
    unsigned char pixel[4];
    unsigned char packet[kMaxPacketPixels * 4];
    while (done < total) {
        const int h = std::fgetc(file);
        if (h == EOF) return;
        const bool run = h >= 128;
        long long count = run ? h - 127 : h + 1;
        if (count > total - done) count = total - done;
        if (run) {
            if (std::fread(pixel, 1, bpp, file) != static_cast<std::size_t>(bpp)) return;
            for (long long i = 0; i < count; ++i, dst += bpp) {
                dst[0] = pixel[2];
                dst[1] = pixel[1];
                dst[2] = pixel[0];
                if (bpp == 4) dst[3] = pixel[3];
            }
        } else {
            // A raw packet in one read; of a packet cut short by the end of
            // the file, the whole pixels it holds are kept.
            const std::size_t got = std::fread(packet, 1, static_cast<std::size_t>(count) * bpp, file);
            const long long whole = static_cast<long long>(got) / bpp;
            const unsigned char* src = packet;
            for (long long i = 0; i < whole; ++i, dst += bpp, src += bpp) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                if (bpp == 4) dst[3] = src[3];
            }
            if (whole < count) return;
        }
        done += count;
    }
}

// 16-bit pixels: x RRRRR GGGGG BBBBB, little-endian; the top bit is ignored.
bool decode16(std::FILE* file, Image& out) {
    const std::size_t count = static_cast<std::size_t>(out.width) * out.height;
    unsigned char* packed = static_cast<unsigned char*>(std::calloc(count, 2));
    if (!packed) return false;
    readWholePixels(file, packed, count, 2);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned v = le16(packed + 2 * i);
        out.pixels[3 * i + 0] = static_cast<unsigned char>((v >> 7) & 0xF8);
        out.pixels[3 * i + 1] = static_cast<unsigned char>((v >> 2) & 0xF8);
        out.pixels[3 * i + 2] = static_cast<unsigned char>((v & 0x1F) << 3);
    }
    std::free(packed);
    return true;
}

void mirrorColumns(Image& image) {
    const int bpp = image.bytesPerPixel;
    for (int y = 0; y < image.height; ++y) {
        unsigned char* left = image.pixels + static_cast<std::size_t>(y) * image.width * bpp;
        unsigned char* right = left + static_cast<std::size_t>(image.width - 1) * bpp;
        for (; left < right; left += bpp, right -= bpp) {
            unsigned char t[4];
            std::memcpy(t, left, bpp);
            std::memcpy(left, right, bpp);
            std::memcpy(right, t, bpp);
        }
    }
}

// Why a header of this type and depth is not read; None when it is.
ImageFault depthFault(int type, int depth) {
    if (type == kTypeRunLength) return depth == 24 || depth == 32 ? ImageFault::None : ImageFault::TgaRunLengthDepth;
    if (depth == 16 || depth == 24 || depth == 32) return ImageFault::None;
    // Every other type is read as true colour by its depth; the depth that
    // colour-mapped and grey files have says what the author saved.
    if (type == kTypeColourMapped || type == kTypeRunLengthColourMapped) return ImageFault::TgaColourMapped;
    if (type == kTypeGrey || type == kTypeRunLengthGrey) return ImageFault::TgaGrey;
    return ImageFault::TgaDepth;
}

}  // namespace

Image readTga(const char* fileName, ImageStatus* status) { return readNamedFile(fileName, status, readTgaStream); }

namespace image_detail {

Image readTgaStream(std::FILE* file, ImageStatus* status) {
    unsigned char header[kHeaderBytes];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) return refuse(status, ImageFault::ShortHeader);
    const int idLength = header[0];
    const int type = header[2];
    const int width = le16(header + 12);
    const int height = le16(header + 14);
    const int depth = header[16];
    const unsigned char descriptor = header[17];
    // The image ID is skipped; a colour map is not (true-colour files have none).
    if (std::fseek(file, idLength, SEEK_CUR) != 0) return refuse(status, ImageFault::ShortHeader);
    if (width < 1 || height < 1) return refuse(status, ImageFault::TgaNoPixels);
    const ImageFault unread = depthFault(type, depth);
    if (unread != ImageFault::None)
        return refuse(status, unread,
                      unread == ImageFault::TgaColourMapped || unread == ImageFault::TgaGrey ? type : depth);
    const int bytesPerPixel = depth == 16 ? 3 : depth / 8;
    if (!imageSizeAcceptable(width, height, bytesPerPixel)) return refuseSize(status, width, height, bytesPerPixel);
    if (!fileCanHold(file, width, height)) return refuse(status, ImageFault::TgaPixelsMissing);

    Image out = blankImage(width, height, bytesPerPixel);
    if (!out.pixels) return refuse(status, ImageFault::OutOfMemory);
    if (type == kTypeRunLength) {
        decodeRunLength(file, out);
    } else if (depth == 16) {
        if (!decode16(file, out)) {
            std::free(out.pixels);
            return refuse(status, ImageFault::OutOfMemory);
        }
    } else {
        readWholePixels(file, out.pixels, static_cast<std::size_t>(width) * height, out.bytesPerPixel);
        out.bgrOrder = 1;
    }

    // Every reader delivers bottom row first, left to right.
    if (descriptor & kTopOrigin) flipRows(out);
    if (descriptor & kRightOrigin) mirrorColumns(out);
    return out;
}

}  // namespace image_detail
