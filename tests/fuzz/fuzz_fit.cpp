// fitTextureSize on fuzzed sizes, pixel layouts, limits and pixels. Input:
// width (2 bytes, little-endian), height (2 bytes), bytes per pixel (1
// byte, taken 1 to 4), the driver's limit (2 bytes), a blue-green-red flag
// (1 byte), then the pixels (repeated to fill the image; zero when none).
#include <cstring>

#include "fuzz_support.h"
#include "image/image.h"

namespace {

// Keeps one run short: the resampler costs 4 bytes per source channel and
// a pass per output byte.
constexpr long long kMaxSourcePixels = 1 << 18;
constexpr int kHeaderBytes = 8;

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }
int nextPowerOfTwo(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) return 0;
    const int width = data[0] | (data[1] << 8);
    const int height = data[2] | (data[3] << 8);
    const int bytesPerPixel = 1 + data[4] % 4;
    // Zero and odd limits included: drivers report what they report.
    const int maxTextureSize = data[5] | (data[6] << 8);
    const unsigned char bgr = data[7] & 1;
    if (width < 1 || height < 1 || static_cast<long long>(width) * height > kMaxSourcePixels) return 0;

    const size_t bytes = size_t(width) * height * bytesPerPixel;
    Image image;
    image.width = width;
    image.height = height;
    image.bytesPerPixel = bytesPerPixel;
    image.bgrOrder = bgr;
    image.pixels = static_cast<unsigned char*>(std::calloc(bytes, 1));
    const uint8_t* pixels = data + kHeaderBytes;
    const size_t given = size - kHeaderBytes;
    for (size_t i = 0; given && i < bytes; ++i) image.pixels[i] = pixels[i % given];

    // The only reasons to fail: no usable limit, or a step (stretching or
    // halving) asked of a source beyond what images may be. The stretched
    // image is never held whole, so its size is no reason. An image that
    // needs no step comes back as it was, whatever its size (the readers
    // never make one beyond the limits).
    const int targetWidth = isPowerOfTwo(width) ? width : nextPowerOfTwo(width);
    const int targetHeight = isPowerOfTwo(height) ? height : nextPowerOfTwo(height);
    const bool stretch = targetWidth != width || targetHeight != height;
    const bool halve = targetWidth > maxTextureSize || targetHeight > maxTextureSize;
    const bool possible =
        maxTextureSize >= 1 && (!(stretch || halve) || imageSizeAcceptable(width, height, bytesPerPixel));
    const bool untouched = possible && !stretch && !halve;
    unsigned char* before = untouched ? static_cast<unsigned char*>(std::malloc(bytes)) : nullptr;
    if (before) std::memcpy(before, image.pixels, bytes);

    const int ok = fitTextureSize(image, maxTextureSize);
    if (ok != (possible ? 1 : 0)) fuzz::broken("fitTextureSize failed on a usable image or succeeded on another");
    if (!ok) {
        if (image.pixels) fuzz::broken("a failed fit kept pixels");
        std::free(before);
        return 0;
    }
    if (!image.pixels || !isPowerOfTwo(image.width) || !isPowerOfTwo(image.height))
        fuzz::broken("sides not powers of two");
    if (image.width > maxTextureSize || image.height > maxTextureSize) fuzz::broken("a side above the limit");
    if (image.bytesPerPixel != bytesPerPixel || image.bgrOrder != bgr) fuzz::broken("the pixel layout changed");
    if (before && std::memcmp(before, image.pixels, bytes) != 0) fuzz::broken("a fitting image was changed");
    const size_t out = size_t(image.width) * image.height * image.bytesPerPixel;
    unsigned sum = 0;
    for (size_t i = 0; i < out; ++i) sum += image.pixels[i];
    volatile unsigned keep = sum;
    (void)keep;
    std::free(before);
    std::free(image.pixels);
    return 0;
}
