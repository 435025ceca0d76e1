// Power-of-two sides within the driver's limit: bilinear stretching and
// box-filter halvings on 8-bit channels.
#include <cmath>

#include "image/image_internal.h"

using namespace image_detail;

namespace {

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// 2 raised to the number of significant bits of n: the smallest power of two
// above n when n is not one itself.
int nextPowerOfTwo(int n) {
    int bits = 0;
    for (unsigned v = static_cast<unsigned>(n); v != 0; v >>= 1) ++bits;
    return 1 << bits;
}

Image blankLike(const Image& source, int width, int height) {
    Image out = blankImage(width, height, source.bytesPerPixel);
    if (out.pixels) out.bgrOrder = source.bgrOrder;
    return out;
}

bool usable(const Image& image) {
    return image.pixels && imageSizeAcceptable(image.width, image.height, image.bytesPerPixel);
}

// Source position of output index i on an axis of `target` outputs over
// `side` source pixels. The position is worked out in double precision and
// rounded to single precision once: rounding the quotient first as well
// moves a sixth of the positions by one step, and with them bytes that lie
// on a whole value. A one-pixel target has no spacing to divide by: position 0.
float samplePosition(int i, int target, int side) {
    if (target == 1) return 0.0f;
    return static_cast<float>(static_cast<double>(i) / static_cast<double>(target - 1) * static_cast<double>(side));
}

// Replaces `image` by `next`, releasing the old buffer; false when `next`
// holds no pixels (the image is then empty).
bool replaceWith(Image& image, Image next) {
    std::free(image.pixels);
    image = next;
    return image.pixels != nullptr;
}

}  // namespace

Image resampleBilinear(const Image& source, int newWidth, int newHeight) {
    if (!usable(source)) return Image{};
    Image out = blankLike(source, newWidth, newHeight);
    if (!out.pixels) return out;

    const int W = source.width, H = source.height, bpp = source.bytesPerPixel;
    const std::size_t count = static_cast<std::size_t>(W) * H * bpp;
    float* p = static_cast<float*>(std::malloc(count * sizeof(float)));
    if (!p) {
        std::free(out.pixels);
        return Image{};
    }
    for (std::size_t n = 0; n < count; ++n) p[n] = source.pixels[n];
    auto at = [&](int a, int b, int k) { return p[(static_cast<std::size_t>(b) * W + a) * bpp + k]; };

    unsigned char* dst = out.pixels;
    for (int i = 0; i < newHeight; ++i) {
        const float y = samplePosition(i, newHeight, H);
        const int iy = static_cast<int>(std::floor(y));
        const float fy = y - std::floor(y);
        for (int j = 0; j < newWidth; ++j) {
            const float x = samplePosition(j, newWidth, W);
            const int ix = static_cast<int>(std::floor(x));
            const float fx = x - std::floor(x);
            for (int k = 0; k < bpp; ++k, ++dst) {
                float v;
                if (ix < W - 1 && iy < H - 1)
                    v = (1 - fy) * ((1 - fx) * at(ix, iy, k) + fx * at(ix + 1, iy, k)) +
                        fy * ((1 - fx) * at(ix, iy + 1, k) + fx * at(ix + 1, iy + 1, k));
                else if (ix < W - 1)  // bottom edge reached
                    v = (1 - fx) * at(ix, H - 1, k) + fx * at(ix + 1, H - 1, k);
                else if (iy < H - 1)  // right edge reached
                    v = (1 - fy) * at(W - 1, iy, k) + fy * at(W - 1, iy + 1, k);
                else
                    v = at(W - 1, H - 1, k);
                // Truncation, not rounding; the clamp only keeps float error
                // from leaving the byte range.
                *dst = static_cast<unsigned char>(v <= 0.0f ? 0.0f : (v >= 255.0f ? 255.0f : v));
            }
        }
    }
    std::free(p);
    return out;
}

Image halveWidth(const Image& source) {
    if (!usable(source) || source.width < 2) return Image{};
    Image out = blankLike(source, source.width / 2, source.height);
    if (!out.pixels) return out;
    const int bpp = source.bytesPerPixel;
    unsigned char* dst = out.pixels;
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = source.pixels + static_cast<std::size_t>(y) * source.width * bpp;
        for (int j = 0; j < out.width; ++j)
            for (int k = 0; k < bpp; ++k) *dst++ = (row[2 * j * bpp + k] + row[(2 * j + 1) * bpp + k]) >> 1;
    }
    return out;
}

Image halveHeight(const Image& source) {
    if (!usable(source) || source.height < 2) return Image{};
    Image out = blankLike(source, source.width, source.height / 2);
    if (!out.pixels) return out;
    const std::size_t rowBytes = static_cast<std::size_t>(source.width) * source.bytesPerPixel;
    unsigned char* dst = out.pixels;
    for (int i = 0; i < out.height; ++i) {
        const unsigned char* a = source.pixels + rowBytes * (2 * i);
        const unsigned char* b = a + rowBytes;
        for (std::size_t n = 0; n < rowBytes; ++n) *dst++ = (a[n] + b[n]) >> 1;
    }
    return out;
}

Image halveBoth(const Image& source) {
    // Both sides must be at least 2: halving a side of 1 would leave none.
    if (!usable(source) || source.width < 2 || source.height < 2) return Image{};
    Image out = blankLike(source, source.width / 2, source.height / 2);
    if (!out.pixels) return out;
    const int bpp = source.bytesPerPixel;
    const std::size_t rowBytes = static_cast<std::size_t>(source.width) * bpp;
    unsigned char* dst = out.pixels;
    for (int i = 0; i < out.height; ++i) {
        const unsigned char* a = source.pixels + rowBytes * (2 * i);
        const unsigned char* b = a + rowBytes;
        for (int j = 0; j < out.width; ++j)
            for (int k = 0; k < bpp; ++k) {
                const int left = 2 * j * bpp + k, right = (2 * j + 1) * bpp + k;
                *dst++ = (a[left] + a[right] + b[left] + b[right]) >> 2;
            }
    }
    return out;
}

int fitTextureSize(Image& image, int maxTextureSize) {
    if (!image.pixels) return 0;
    if (maxTextureSize < 1) {
        replaceWith(image, Image{});
        return 0;
    }
    if (!isPowerOfTwo(image.width) || !isPowerOfTwo(image.height)) {
        // Sides are only ever enlarged here; both axes are resampled.
        const int w = isPowerOfTwo(image.width) ? image.width : nextPowerOfTwo(image.width);
        const int h = isPowerOfTwo(image.height) ? image.height : nextPowerOfTwo(image.height);
        if (!replaceWith(image, resampleBilinear(image, w, h))) return 0;
    }
    while (image.width > maxTextureSize && image.height > maxTextureSize)
        if (!replaceWith(image, halveBoth(image))) return 0;
    while (image.width > maxTextureSize)
        if (!replaceWith(image, halveWidth(image))) return 0;
    while (image.height > maxTextureSize)
        if (!replaceWith(image, halveHeight(image))) return 0;
    return 1;
}
