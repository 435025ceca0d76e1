/*
 * Writes 24-bit pixel rows as BMP files and chooses the name and folder they go to.
 * storeScreenshot tries the wanted folder, turns to the fallback only if that folder refuses new
 * files, and returns the sentence to show the user. Each try is a writeNextScreenshot, which
 * creates the first free numbered name and lets writePicture write header and pixels and close the
 * file. The cause of a failure travels in errno until it is copied into the ScreenshotAttempt, so
 * no other system call may come between.
 */
#include "scene/screenshot_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t kBmpSignature = 0x4D42;  // "BM" read as a little-endian 16-bit value
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint16_t kBitsPerPixel = 24;

// Stores the low byte first whatever the machine's own byte order, and byte by byte because header
// fields such as the one at offset 2 are not aligned for their size. 0x4D42 becomes 0x42, 0x4D.
void put16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Bytes per row, rounded up to a multiple of 4 as BMP requires: width 5 needs 15 bytes and gets
// 16, width 4 needs 12 and stays at 12. It must agree with the pack alignment saveScreenshot sets,
// or rows would be read at other offsets than they are written.
int screenshotStride(int width) { return (3 * width + 3) & ~3; }

void writeScreenshotHeader(uint8_t header[kBmpHeaderBytes], int width, int height) {
    const uint32_t imageSize = static_cast<uint32_t>(screenshotStride(width)) * static_cast<uint32_t>(height);
    std::memset(header, 0, kBmpHeaderBytes);
    put16(header + 0, kBmpSignature);
    put32(header + 2, kBmpHeaderBytes + imageSize);
    put32(header + 10, kBmpHeaderBytes);
    put32(header + 14, kInfoHeaderBytes);
    put32(header + 18, static_cast<uint32_t>(width));
    // A positive height means the rows are stored bottom first, which is the order glReadPixels
    // delivers, so the picture needs no flipping.
    put32(header + 22, static_cast<uint32_t>(height));
    put16(header + 26, 1);  // planes
    put16(header + 28, kBitsPerPixel);
    put32(header + 34, imageSize);  // compression (30) and the rest stay 0
}

// Pads to three digits: index 7 gives screen007.bmp.
void screenshotName(int index, char name[kScreenshotNameSize]) {
    std::snprintf(name, kScreenshotNameSize, "screen%03d.bmp", index);
}

// Exchanges the first and third byte of each pixel in place. Rows are found by stride rather than
// by 3 * width, so the padding is stepped over and left unchanged.
void swapRedBlueRows(uint8_t* pixels, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        uint8_t* p = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x, p += 3) {
            const uint8_t t = p[0];
            p[0] = p[2];
            p[2] = t;
        }
    }
}

namespace {

// Writes all of it, through interruptions and short writes.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno; EIO gives the caller's message a cause instead
            // of a stale value.
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Headers and pixels into an open file, which is closed; errno tells a failure.
bool writePicture(int fd, const uint8_t* pixels, int width, int height) {
    uint8_t header[kBmpHeaderBytes];
    writeScreenshotHeader(header, width, height);
    const size_t imageSize = static_cast<size_t>(screenshotStride(width)) * static_cast<size_t>(height);
    // The pixels are not attempted once the header has failed, so errno still belongs to the first
    // error.
    const bool written = writeAll(fd, header, sizeof header) && writeAll(fd, pixels, imageSize);
    const int writeError = written ? 0 : errno;
    // A file system that defers its errors reports them here.
    const bool closed = ::close(fd) == 0;
    // close may have changed errno, so the write error is put back. If only close failed, its own
    // errno stands.
    if (!written) errno = writeError;
    return written && closed;
}

// Created only where nothing of the name exists: a dangling link is not
// followed, another file is not overwritten.
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
constexpr mode_t kCreateMode = 0666;  // less the umask, as any new file

// Folder name for messages. A non-empty directory is taken to end in '/', which is cut off:
// "shots/" gives "shots", while "/" stays whole. An empty one means the working directory, with a
// general phrase if its path cannot be had.
std::string folderName(const std::string& directory) {
    if (!directory.empty()) return directory.size() > 1 ? directory.substr(0, directory.size() - 1) : directory;
    char here[4096];
    return ::getcwd(here, sizeof here) ? std::string(here) : std::string("the working directory");
}

// A path built on a non-empty directory already contains it and is shown as it is. A bare name
// gets the working directory in front, with "/" handled apart to avoid a double slash.
std::string shown(const std::string& directory, const std::string& path) {
    if (!directory.empty()) return path;
    const std::string folder = folderName(directory);
    return folder == "/" ? "/" + path : folder + "/" + path;
}

// The folder itself refuses new files: pictures may go elsewhere.
bool folderRefuses(const ScreenshotAttempt& a) {
    return a.result == ScreenshotAttempt::Result::CannotCreate &&
           (a.error == EACCES || a.error == EPERM || a.error == EROFS);
}

std::string why(const ScreenshotAttempt& a, const std::string& directory) {
    switch (a.result) {
        case ScreenshotAttempt::Result::Saved: return "";
        case ScreenshotAttempt::Result::NamesRunOut:
            return "screen000.bmp to screen998.bmp all exist in " + folderName(directory) +
                   ": the numbers have run out (move some pictures away)";
        case ScreenshotAttempt::Result::CannotCreate:
            return "cannot create " + shown(directory, a.path) + ": " + std::strerror(a.error);
        case ScreenshotAttempt::Result::CannotWrite:
            return "cannot write " + shown(directory, a.path) + ": " + std::strerror(a.error) + " (nothing was kept)";
    }
    return "";
}

}  // namespace

// Writes to exactly the path given, replacing a file already there, whereas writeNextScreenshot
// never overwrites. After a failed write the path is removed, so no partial picture stays behind.
bool writeScreenshotFile(const char* path, const uint8_t* pixels, int width, int height) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kCreateMode);
    if (fd < 0) return false;
    if (writePicture(fd, pixels, width, height)) return true;
    ::unlink(path);
    return false;
}

// Searches from 0 on every call, so gaps are filled: with 000 and 002 present the picture becomes
// 001. Existence is tested by the creating open itself, so two programs saving at once cannot both
// get the same name.
ScreenshotAttempt writeNextScreenshot(const std::string& directory, const uint8_t* pixels, int width, int height) {
    ScreenshotAttempt attempt;
    for (int i = 0; i < kScreenshotNames; ++i) {
        char name[kScreenshotNameSize];
        screenshotName(i, name);
        attempt.path = directory + name;
        int fd;
        do {
            fd = ::open(attempt.path.c_str(), kCreateFlags, kCreateMode);
        } while (fd < 0 && errno == EINTR);
        // Only a taken name moves the search on. Another error ends it and is reported with the
        // path that was tried.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            attempt.result = ScreenshotAttempt::Result::CannotCreate;
            attempt.error = errno;
            return attempt;
        }
        if (writePicture(fd, pixels, width, height)) {
            attempt.result = ScreenshotAttempt::Result::Saved;
            return attempt;
        }
        attempt.result = ScreenshotAttempt::Result::CannotWrite;
        // Copied before unlink, which may change errno.
        attempt.error = errno;
        ::unlink(attempt.path.c_str());  // the name was free before: what is there is ours
        return attempt;
    }
    attempt.result = ScreenshotAttempt::Result::NamesRunOut;
    return attempt;
}

std::string storeScreenshot(const std::string& directory, const std::string& fallback, const uint8_t* pixels, int width,
                            int height) {
    const ScreenshotAttempt first = writeNextScreenshot(directory, pixels, width, height);
    if (first.result == ScreenshotAttempt::Result::Saved) return "Screenshot: saved " + shown(directory, first.path);
    // The fallback is tried only for missing permission or a read-only file system. A full disk or
    // used-up numbers are reported for the first folder, and a fallback equal to that folder would
    // only be refused again.
    if (!folderRefuses(first) || fallback.empty() || fallback == directory)
        return "Screenshot: not saved: " + why(first, directory);
    // Keeps the first folder's reason, so both later messages can say why the picture is not where
    // it was expected.
    const std::string refused = folderName(directory) + " cannot be written (" + std::strerror(first.error) + ")";
    const ScreenshotAttempt second = writeNextScreenshot(fallback, pixels, width, height);
    if (second.result == ScreenshotAttempt::Result::Saved)
        return "Screenshot: " + refused + "; saved " + shown(fallback, second.path) + " instead";
    return "Screenshot: not saved: " + refused + ", and in " + folderName(fallback) + ": " + why(second, fallback);
}
