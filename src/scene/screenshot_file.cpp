/*
 * Builds 24-bit BMP files and picks their names. A caller first asks for a free path, puts the
 * pixels into blue-green-red order if they are not so already, then has the headers and pixels
 * written in one go. The row stride ties the steps together: the caller's buffer, the sizes in the
 * header and the amount written must all come from the same rounding.
 */
#include "scene/screenshot_file.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t kBmpSignature = 0x4D42;  // "BM" read as a little-endian 16-bit value
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint16_t kBitsPerPixel = 24;

// Stores byte by byte, which also lets fields sit at offsets such as 2 and 10 that are not aligned
// for their size.
void put16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Adding 3 and clearing the two low bits rounds up: width 5 gives 15, then 18, then 16, while
// width 4 stays at 12.
int screenshotStride(int width) { return (3 * width + 3) & ~3; }

// For 800 x 600 the stride is 2400, the image 1440000 bytes and the recorded file size 1440054.
void writeScreenshotHeader(uint8_t header[kBmpHeaderBytes], int width, int height) {
    const uint32_t imageSize = static_cast<uint32_t>(screenshotStride(width)) * static_cast<uint32_t>(height);
    std::memset(header, 0, kBmpHeaderBytes);
    put16(header + 0, kBmpSignature);
    put32(header + 2, kBmpHeaderBytes + imageSize);
    put32(header + 10, kBmpHeaderBytes);
    put32(header + 14, kInfoHeaderBytes);
    put32(header + 18, static_cast<uint32_t>(width));
    // A positive height means the bottom row is stored first, the order in which glReadPixels
    // delivers rows.
    put32(header + 22, static_cast<uint32_t>(height));
    put16(header + 26, 1);  // planes
    put16(header + 28, kBitsPerPixel);
    put32(header + 34, imageSize);  // compression (30) and the rest stay 0
}

void screenshotName(int index, char name[kScreenshotNameSize]) {
    std::snprintf(name, kScreenshotNameSize, "screen%03d.bmp", index);
}

bool chooseScreenshotPath(const char* directory, char* path, int size) {
    for (int i = 0; i < kScreenshotNames; ++i) {
        char name[kScreenshotNameSize];
        screenshotName(i, name);
        const int n = std::snprintf(path, static_cast<size_t>(size), "%s%s", directory, name);
        // A cut-off path is refused instead of being probed: with 512 bytes, a directory of 498
        // characters just fits the 13-character name.
        if (n < 0 || n >= size) return false;
        FILE* existing = std::fopen(path, "rb");
        if (!existing) return true;
        std::fclose(existing);
    }
    return true;  // every name taken: the last one is overwritten
}

void swapRedBlueRows(uint8_t* pixels, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        // Each row starts from the stride, not from where the last one ended, which skips the
        // padding.
        uint8_t* p = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x, p += 3) {
            const uint8_t t = p[0];
            p[0] = p[2];
            p[2] = t;
        }
    }
}

bool writeScreenshotFile(const char* path, const uint8_t* pixels, int width, int height) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    uint8_t header[kBmpHeaderBytes];
    writeScreenshotHeader(header, width, height);
    const size_t imageSize = static_cast<size_t>(screenshotStride(width)) * static_cast<size_t>(height);
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    ok = ok && std::fwrite(pixels, 1, imageSize, file) == imageSize;
    // The close comes first in the expression so that it happens even after a failed write;
    // buffered data may reach the disk only here, so its result counts too.
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}
