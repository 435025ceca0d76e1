// Reader choice by signature and extension, opening, row flipping and the
// size limits.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "image/image_local.h"

bool imageSizeAcceptable(long long width, long long height, int bytesPerPixel) {
    if (width < 1 || height < 1 || bytesPerPixel < 1 || bytesPerPixel > 4) return false;
    if (width > kMaxImageSide || height > kMaxImageSide) return false;
    // Sides are bounded above, so the product cannot overflow 64 bits.
    return static_cast<unsigned long long>(width * height * bytesPerPixel) <= kMaxImageBytes;
}

namespace image_detail {

std::FILE* openImageFile(const char* fileName, ImageStatus* status) {
    // O_NONBLOCK: opening a pipe must not wait for a writer; it changes
    // nothing for a regular file.
    const int fd = ::open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        refuse(status, error == ENOENT || error == ENOTDIR ? ImageFault::NotFound : ImageFault::CannotOpen, error);
        return nullptr;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        refuse(status, ImageFault::NotRegularFile);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        refuse(status, ImageFault::OutOfMemory);
    }
    return file;
}

Image readNamedFile(const char* fileName, ImageStatus* status, Image (*readStream)(std::FILE*, ImageStatus*)) {
    std::FILE* file = openImageFile(fileName, status);
    if (!file) return Image{};
    FileCloser closer(file);
    return readStream(file, status);
}

long long bytesRemaining(std::FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, here, SEEK_SET) != 0) return -1;
    // A position past the end (a seek over a header's skip field) has nothing left.
    return end > here ? end - here : 0;
}

}  // namespace image_detail

namespace {

enum class Extension { Other, Bmp, Tga, Jpeg, Png };

// The text after the last '.', at most its first four characters ("jpeg" is
// the longest), ASCII lower-cased.
Extension extensionOf(const char* fileName) {
    const char* dot = std::strrchr(fileName, '.');
    if (!dot) return Extension::Other;
    char extension[5] = {};
    for (int i = 0; i < 4 && dot[1 + i] != '\0'; ++i) {
        char c = dot[1 + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        extension[i] = c;
    }
    if (std::strcmp(extension, "bmp") == 0) return Extension::Bmp;
    if (std::strcmp(extension, "jpg") == 0 || std::strcmp(extension, "jpeg") == 0) return Extension::Jpeg;
    if (std::strcmp(extension, "tga") == 0) return Extension::Tga;
    if (std::strcmp(extension, "png") == 0) return Extension::Png;
    return Extension::Other;
}

Image refuseUnread(ImageStatus* status, const char* format) {
    image_detail::refuse(status, ImageFault::UnreadFormat);
    if (status) std::snprintf(status->message, sizeof status->message, "%s", format);
    return Image{};
}

// The file's first and last bytes, for the signatures; the position is back
// at the start afterwards. False when the file cannot seek.
bool sniffFile(std::FILE* file, image_detail::Sniffed& sniffed) {
    unsigned char head[image_detail::kSignatureBytes];
    unsigned char tail[image_detail::kTgaFooterBytes];
    const std::size_t headSize = std::fread(head, 1, sizeof head, file);
    const long long size = image_detail::bytesRemaining(file);
    if (size < 0) return false;
    std::size_t tailSize = 0;
    const long long end = static_cast<long long>(headSize) + size;
    if (end >= static_cast<long long>(sizeof tail) && std::fseek(file, -static_cast<long>(sizeof tail), SEEK_END) == 0)
        tailSize = std::fread(tail, 1, sizeof tail, file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return false;
    sniffed = image_detail::sniffImage(head, headSize, tail, tailSize);
    return true;
}

}  // namespace

Image readImage(const char* fileName, ImageStatus* status) {
    using namespace image_detail;
    if (!fileName) return refuse(status, ImageFault::NotFound, ENOENT);
    std::FILE* file = openImageFile(fileName, status);
    if (!file) return Image{};
    FileCloser closer(file);
    Sniffed sniffed;
    if (!sniffFile(file, sniffed)) return refuse(status, ImageFault::CannotOpen, EIO);
    switch (sniffed.kind) {
        case Signature::Png: return readPngStream(file, status);
        case Signature::Jpeg: return readJpegStream(file, status);
        case Signature::Bmp: return readBmpStream(file, status);
        case Signature::Tga: return readTgaStream(file, status);
        case Signature::Unread: return refuseUnread(status, sniffed.format);
        case Signature::None: break;
    }
    // No signature: the name decides, and the reader it names says why the
    // content is not its format.
    switch (extensionOf(fileName)) {
        case Extension::Bmp: return readBmpStream(file, status);
        case Extension::Tga: return readTgaStream(file, status);
        case Extension::Jpeg: return readJpegStream(file, status);
        case Extension::Png: return readPngStream(file, status);
        case Extension::Other: break;
    }
    return refuse(status, ImageFault::UnknownExtension);
}

void flipRows(Image& image) {
    if (!image.pixels || image.width < 1 || image.height < 2) return;
    // Swapping row pairs in place needs no second buffer, so it cannot fail.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * image.bytesPerPixel;
    unsigned char* top = image.pixels;
    unsigned char* bottom = image.pixels + rowBytes * (image.height - 1);
    for (; top < bottom; top += rowBytes, bottom -= rowBytes) {
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const unsigned char t = top[i];
            top[i] = bottom[i];
            bottom[i] = t;
        }
    }
}

Image readImageMemory(const unsigned char* bytes, std::size_t size, const char* name, ImageStatus* status) {
    using namespace image_detail;
    (void)name;  // the caller's label; the bytes alone decide
    if (!bytes || size == 0) return refuse(status, ImageFault::ShortHeader);
    const std::size_t headSize = size < kSignatureBytes ? size : kSignatureBytes;
    const std::size_t tailSize = size < kTgaFooterBytes ? size : kTgaFooterBytes;
    const Sniffed sniffed = sniffImage(bytes, headSize, bytes + size - tailSize, tailSize);
    switch (sniffed.kind) {
        case Signature::Png: return readPngMemory(bytes, size, status);
        case Signature::Jpeg: return readJpegMemory(bytes, size, status);
        case Signature::Bmp:
        case Signature::Tga: {
            // fmemopen only reads through the pointer in "rb" mode.
            std::FILE* stream = ::fmemopen(const_cast<unsigned char*>(bytes), size, "rb");
            if (!stream) return refuse(status, ImageFault::OutOfMemory);
            FileCloser closer(stream);
            return sniffed.kind == Signature::Bmp ? readBmpStream(stream, status) : readTgaStream(stream, status);
        }
        case Signature::Unread: return refuseUnread(status, sniffed.format);
        case Signature::None: break;
    }
    return refuse(status, ImageFault::UnknownSignature);
}
