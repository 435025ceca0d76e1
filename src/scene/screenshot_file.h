// The screenshot file: an uncompressed 24-bit BMP, bottom row first, rows of
// blue-green-red pixels padded to a multiple of four bytes, named
// screen000.bmp ... screen998.bmp after the first name that is free.
//
// Pure (file input and output only, no GL). Multi-byte header fields are
// little-endian whatever the host's byte order.
//
// A picture is created under a name that did not exist (never through a
// link, never over another file) and is whole or absent: a write that fails
// removes what it had written. Each attempt ends in one line for standard
// error that says where the picture went or why it did not.
#pragma once

#include <cstdint>
#include <string>

constexpr int kBmpHeaderBytes = 54;      // 14-byte file header + 40-byte information header
constexpr int kScreenshotNames = 999;    // screen000.bmp ... screen998.bmp
constexpr int kScreenshotNameSize = 16;  // "screen998.bmp" and its terminator, with room

// Bytes per stored row: 3 x width rounded up to a multiple of 4.
int screenshotStride(int width);

// The two headers of a width x height picture.
void writeScreenshotHeader(uint8_t header[kBmpHeaderBytes], int width, int height);

// "screenNNN.bmp" for index 0 ... 998 (three digits, leading zeros).
void screenshotName(int index, char name[kScreenshotNameSize]);

// Exchanges the first and third byte of each pixel of `height` rows of
// `width` pixels, `stride` bytes apart (the padding is left alone).
void swapRedBlueRows(uint8_t* pixels, int width, int height, int stride);

// Writes headers and `stride` x `height` pixel bytes to `path`, replacing
// what is there. False when the file cannot be created or written; then
// nothing is left under the name.
bool writeScreenshotFile(const char* path, const uint8_t* pixels, int width, int height);

// One attempt at the next picture in one folder.
struct ScreenshotAttempt {
    enum class Result {
        Saved,         // `path` holds the picture
        NamesRunOut,   // all 999 names exist
        CannotCreate,  // the folder refuses a new file (`error`)
        CannotWrite,   // created, then writing failed (`error`); nothing is left
    };
    Result result = Result::CannotCreate;
    std::string path;  // the file written, or the name that failed
    int error = 0;     // errno
};

// The first free name of the series in `directory` (empty: the working
// directory; otherwise ending in '/'), created exclusively and written.
// Probed anew at every call, so a deleted file's name comes back.
ScreenshotAttempt writeNextScreenshot(const std::string& directory, const uint8_t* pixels, int width, int height);

// Saves the picture in `directory`; when that folder cannot take a new file
// (not writable, read-only), in `fallback` (empty: none). Returns the line
// for standard error: "Screenshot: saved PATH", with where and why when the
// fallback was taken, or "Screenshot: not saved: WHY".
std::string storeScreenshot(const std::string& directory, const std::string& fallback, const uint8_t* pixels, int width,
                            int height);
