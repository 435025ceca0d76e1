// Reader choice by extension, opening, row flipping and the size limits.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "image/image_internal.h"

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

long long bytesRemaining(std::FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, here, SEEK_SET) != 0) return -1;
    // A position past the end (a seek over a header's skip field) has nothing left.
    return end > here ? end - here : 0;
}

}  // namespace image_detail

Image readImage(const char* fileName, ImageStatus* status) {
    if (!fileName) return image_detail::refuse(status, ImageFault::NotFound, ENOENT);
    const char* dot = std::strrchr(fileName, '.');
    if (!dot) return image_detail::refuse(status, ImageFault::UnknownExtension);
    // Only the first four characters count: "jpeg" is the longest extension.
    char extension[5] = {};
    for (int i = 0; i < 4 && dot[1 + i] != '\0'; ++i) {
        char c = dot[1 + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        extension[i] = c;
    }
    if (std::strcmp(extension, "bmp") == 0) return readBmp(fileName, status);
    if (std::strcmp(extension, "jpg") == 0 || std::strcmp(extension, "jpeg") == 0) return readJpeg(fileName, status);
    if (std::strcmp(extension, "tga") == 0) return readTga(fileName, status);
    return image_detail::refuse(status, ImageFault::UnknownExtension);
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
    // Placeholder until the in-memory readers land.
    (void)bytes;
    (void)size;
    (void)name;
    return image_detail::refuse(status, ImageFault::UnknownExtension);
}
