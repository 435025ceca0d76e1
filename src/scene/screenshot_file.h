// The screenshot file: an uncompressed 24-bit BMP, bottom row first, rows of
// blue-green-red pixels padded to a multiple of four bytes, named
// screen000.bmp ... screen998.bmp after the first name that is free.
//
// Pure (C file input and output only, no GL). Multi-byte header fields are
// little-endian whatever the host's byte order.
#pragma once

#include <cstdint>

constexpr int kBmpHeaderBytes = 54;     // 14-byte file header + 40-byte information header
constexpr int kScreenshotNames = 999;   // screen000.bmp ... screen998.bmp
constexpr int kScreenshotNameSize = 16; // "screen998.bmp" and its terminator, with room

// Bytes per stored row: 3 x width rounded up to a multiple of 4.
int screenshotStride(int width);

// The two headers of a width x height picture.
void writeScreenshotHeader(uint8_t header[kBmpHeaderBytes], int width, int height);

// "screenNNN.bmp" for index 0 ... 998 (three digits, leading zeros).
void screenshotName(int index, char name[kScreenshotNameSize]);

// The first name of the series that cannot be opened for reading, with
// `directory` (empty or ending in '/') in front; screen998.bmp when all
// exist. Probed anew at every call, so a deleted file's name comes back.
// Writes at most `size` bytes; false when the path does not fit.
bool chooseScreenshotPath(const char* directory, char* path, int size);

// Exchanges the first and third byte of each pixel of `height` rows of
// `width` pixels, `stride` bytes apart (the padding is left alone).
void swapRedBlueRows(uint8_t* pixels, int width, int height, int stride);

// Writes headers and `stride` x `height` pixel bytes to `path`. False when the
// file cannot be created or written.
bool writeScreenshotFile(const char* path, const uint8_t* pixels, int width, int height);
