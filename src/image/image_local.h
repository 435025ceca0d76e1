// Helpers shared by the readers and the resampler; not part of the public API.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "image/image.h"

namespace image_detail {

// A zero-filled buffer of width x height x bytesPerPixel bytes, or null when
// the size is refused or memory is short.
inline unsigned char* allocatePixels(long long width, long long height, int bytesPerPixel) {
    if (!imageSizeAcceptable(width, height, bytesPerPixel)) return nullptr;
    return static_cast<unsigned char*>(
        std::calloc(static_cast<std::size_t>(width * height), static_cast<std::size_t>(bytesPerPixel)));
}

// A zeroed image of that size (bgrOrder 0), or one without pixels when the
// size is refused or memory is short.
inline Image blankImage(int width, int height, int bytesPerPixel) {
    Image out;
    out.pixels = allocatePixels(width, height, bytesPerPixel);
    if (!out.pixels) return out;
    out.width = width;
    out.height = height;
    out.bytesPerPixel = bytesPerPixel;
    return out;
}

inline uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Closes the file when the reader returns, on every path.
struct FileCloser {
    std::FILE* file;
    explicit FileCloser(std::FILE* f) : file(f) {}
    ~FileCloser() {
        if (file) std::fclose(file);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
};

// Why imageSizeAcceptable refuses a size.
inline ImageFault sizeFault(long long width, long long height, int bytesPerPixel) {
    if (width < 1 || height < 1 || bytesPerPixel < 1 || bytesPerPixel > 4) return ImageFault::NoPixels;
    if (width > kMaxImageSide || height > kMaxImageSide) return ImageFault::SidesTooLarge;
    return ImageFault::TooManyBytes;
}

// A failed read: records why in `status` (when given) and gives no image.
inline Image refuse(ImageStatus* status, ImageFault fault, long long value = 0) {
    if (status) {
        status->fault = fault;
        status->value = value;
    }
    return Image{};
}

// A read refused for its size, which the status keeps.
inline Image refuseSize(ImageStatus* status, long long width, long long height, int bytesPerPixel) {
    if (status) {
        status->width = width;
        status->height = height;
        status->bytesPerPixel = bytesPerPixel;
    }
    return refuse(status, sizeFault(width, height, bytesPerPixel));
}

// Opens a regular file for reading; a pipe or device is refused without
// waiting on it. Null, with the reason in `status`, when it cannot be read.
std::FILE* openImageFile(const char* fileName, ImageStatus* status);

// A reader on a stream run on a named file: opened by openImageFile,
// closed when the reader returns.
Image readNamedFile(const char* fileName, ImageStatus* status, Image (*readStream)(std::FILE*, ImageStatus*));

// Bytes from the current position to the end of the file: 0 when the
// position is already past the end, -1 when the file cannot seek.
long long bytesRemaining(std::FILE* file);

// The readers on an open stream, read from its current position (the file
// stays open), and on bytes in memory. BMP and TGA read memory through a
// stream over the bytes (fmemopen), so both sources run the same code.
Image readBmpStream(std::FILE* file, ImageStatus* status);
Image readTgaStream(std::FILE* file, ImageStatus* status);
Image readJpegStream(std::FILE* file, ImageStatus* status);
Image readJpegMemory(const unsigned char* bytes, std::size_t size, ImageStatus* status);
Image readPngStream(std::FILE* file, ImageStatus* status);
Image readPngMemory(const unsigned char* bytes, std::size_t size, ImageStatus* status);

// ---------------------------------------------------------------------------
// Signatures (image_signature.cpp)

enum class Signature {
    None,  // nothing known: the extension decides
    Bmp,
    Jpeg,
    Png,
    Tga,     // a TGA 2.0 footer; older TGA files carry no signature at all
    Unread,  // a format the program does not read
};

struct Sniffed {
    Signature kind = Signature::None;
    const char* format = nullptr;  // Unread: the format's name ("DDS")
};

// Bytes of the start that every signature lies in, and of the end that the
// TGA 2.0 footer takes.
constexpr std::size_t kSignatureBytes = 32;
constexpr std::size_t kTgaFooterBytes = 26;

// What the first bytes (`head`, up to kSignatureBytes) and the last ones
// (`tail`, up to kTgaFooterBytes; may be empty) say the image is.
Sniffed sniffImage(const unsigned char* head, std::size_t headSize, const unsigned char* tail, std::size_t tailSize);

}  // namespace image_detail
