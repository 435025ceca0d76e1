// Resampling to power-of-two sides within a size limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "image/image.h"
#include "image/texture.h"

namespace {

// An owned Image filled by f(x, y, k); freed at scope end.
struct Owned {
    Image image;
    Owned(int w, int h, int bpp, const std::function<int(int, int, int)>& f, unsigned char bgr = 0) {
        image.width = w;
        image.height = h;
        image.bytesPerPixel = bpp;
        image.bgrOrder = bgr;
        image.pixels = static_cast<unsigned char*>(std::malloc(size_t(w) * h * bpp));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < bpp; ++k) image.pixels[(size_t(y) * w + x) * bpp + k] = uint8_t(f(x, y, k));
    }
    explicit Owned(Image i) : image(i) {}
    ~Owned() { std::free(image.pixels); }
    int at(int x, int y, int k = 0) const {
        return image.pixels[(size_t(y) * image.width + x) * image.bytesPerPixel + k];
    }
};

TEST(Resample, BilinearSampleMapping) {
    // 2 x 2 -> 4 x 4: column j samples j / 3 * 2; column 3 lands one past the
    // last source column and takes the edge value.
    Owned source(2, 2, 1, [](int x, int y, int) { return x == 0 ? 0 : 90; });
    Owned out(resampleBilinear(source.image, 4, 4));
    ASSERT_NE(out.image.pixels, nullptr);
    for (int y = 0; y < 4; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(out.at(0, y), 0);
        EXPECT_EQ(out.at(1, y), 60);  // weights 1/3 and 2/3
        EXPECT_EQ(out.at(2, y), 90);  // position 4/3: past the last pair, right edge
        EXPECT_EQ(out.at(3, y), 90);
    }
    // Rows alike, and the values are truncated: 1/3 of 100 is 33.3 -> 33.
    Owned rows(2, 2, 1, [](int, int y, int) { return y == 0 ? 100 : 0; });
    Owned tall(resampleBilinear(rows.image, 2, 4));
    EXPECT_EQ(tall.at(0, 0), 100);
    EXPECT_EQ(tall.at(0, 1), 33);
    EXPECT_EQ(tall.at(0, 2), 0);
    EXPECT_EQ(tall.at(0, 3), 0);

    // The position is rounded to single precision once, from its exact value:
    // 5 rows to 8, row 5 samples 5 / 7 x 5 = 3.5714285 (float 3.57142854), so
    // 4/7 of the way from 0 to 7 comes out just below 4 and truncates to 3.
    // Rounding 5 / 7 first gives 3.57142878 and 4.
    Owned five(1, 5, 1, [](int, int y, int) { return y == 4 ? 7 : 0; });
    Owned eight(resampleBilinear(five.image, 1, 8));
    ASSERT_NE(eight.image.pixels, nullptr);
    EXPECT_EQ(eight.at(0, 5), 3);
}

TEST(Resample, FitStretchesBothAxesOfA100x64Image) {
    // Rows hold 4 x their index: row i of the result comes from source row
    // position i x 64 / 63, so rows shift though there are still 64 of them.
    Owned source(
        100, 64, 3, [](int x, int y, int k) { return k == 0 ? 4 * y : (k == 1 ? 2 * x : 77); }, 1);
    Image image = source.image;
    source.image.pixels = nullptr;  // fitTextureSize takes over the buffer
    ASSERT_EQ(fitTextureSize(image, 1024), 1);
    Owned out(image);
    EXPECT_EQ(out.image.width, 128);
    EXPECT_EQ(out.image.height, 64);
    EXPECT_EQ(out.image.bytesPerPixel, 3);
    EXPECT_EQ(out.image.bgrOrder, 1);
    EXPECT_EQ(out.at(0, 0, 0), 0);
    EXPECT_EQ(out.at(0, 32, 0), 130);   // position 32.508: 128 + 0.508 x 4 = 130.03
    EXPECT_EQ(out.at(0, 62, 0), 251);   // position 62.984: 248 + 0.984 x 4 = 251.9, truncated
    EXPECT_EQ(out.at(0, 63, 0), 252);   // position 64: past the last row, bottom edge
    EXPECT_EQ(out.at(10, 0, 1), 15);    // position 10 / 127 x 100 = 7.874: 2 x 7.874 = 15.7
    EXPECT_EQ(out.at(127, 0, 1), 198);  // right edge
    EXPECT_EQ(out.at(64, 40, 2), 77);
}

TEST(Resample, HalvingArithmetic) {
    Owned pair(2, 1, 1, [](int x, int, int) { return x == 0 ? 255 : 0; });
    Owned w(halveWidth(pair.image));
    ASSERT_NE(w.image.pixels, nullptr);
    EXPECT_EQ(w.image.width, 1);
    EXPECT_EQ(w.at(0, 0), 127);

    Owned column(1, 2, 2, [](int, int y, int k) { return y == 0 ? 255 : k; });
    Owned h(halveHeight(column.image));
    EXPECT_EQ(h.image.height, 1);
    EXPECT_EQ(h.at(0, 0, 0), 127);
    EXPECT_EQ(h.at(0, 0, 1), 128);

    Owned block(
        2, 2, 4, [](int x, int y, int k) { return (x == 1 && y == 1) ? 0 : 1 + k * 60; }, 1);
    Owned b(halveBoth(block.image));
    ASSERT_NE(b.image.pixels, nullptr);
    EXPECT_EQ(b.image.width, 1);
    EXPECT_EQ(b.image.height, 1);
    EXPECT_EQ(b.image.bgrOrder, 1);
    EXPECT_EQ(b.at(0, 0, 0), 0);    // 1 + 1 + 1 + 0 = 3, >> 2
    EXPECT_EQ(b.at(0, 0, 3), 135);  // 181 x 3 = 543, >> 2

    Owned odd(3, 1, 1, [](int x, int, int) { return x * 10; });
    Owned o(halveWidth(odd.image));
    EXPECT_EQ(o.image.width, 1);
    EXPECT_EQ(o.at(0, 0), 5);

    // Requirements: nothing to halve gives no image rather than a zero side.
    Owned thin(1, 4, 1, [](int, int, int) { return 0; });
    Owned flat(4, 1, 1, [](int, int, int) { return 0; });
    EXPECT_EQ(Owned(halveWidth(thin.image)).image.pixels, nullptr);
    EXPECT_EQ(Owned(halveHeight(flat.image)).image.pixels, nullptr);
    EXPECT_EQ(Owned(halveBoth(thin.image)).image.pixels, nullptr);
    EXPECT_EQ(Owned(halveBoth(flat.image)).image.pixels, nullptr);
}

TEST(Resample, FitShrinkPathsAndUntouchedImages) {
    const struct {
        const char* name;
        int w, h, limit, outW, outH;
    } cases[] = {
        {"256 x 128 under 1024: untouched", 256, 128, 1024, 256, 128},
        {"4096 x 2048 under 1024: both halved, then width", 4096, 2048, 1024, 1024, 1024},
        {"512 x 4096 under 2048: height only", 512, 4096, 2048, 512, 2048},
        {"3 x 5 under 2: stretched to 4 x 8, then shrunk", 3, 5, 2, 2, 2},
        {"1 x 3: the one-pixel side stays", 1, 3, 64, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Owned source(c.w, c.h, 1, [](int, int, int) { return 200; });
        Image image = source.image;
        source.image.pixels = nullptr;
        const unsigned char* before = image.pixels;
        ASSERT_EQ(fitTextureSize(image, c.limit), 1);
        Owned out(image);
        EXPECT_EQ(out.image.width, c.outW);
        EXPECT_EQ(out.image.height, c.outH);
        EXPECT_EQ(out.at(c.outW - 1, c.outH - 1), 200);
        if (c.w == c.outW && c.h == c.outH) {
            EXPECT_EQ(out.image.pixels, before);
        }
    }
}

// The steps one after another, each on the whole image: what fitTextureSize
// streams must come out byte for byte the same.
Image fitStepByStep(Image image, int limit) {
    auto next = [](int n) { return (n & (n - 1)) == 0 ? n : 1 << (32 - __builtin_clz(unsigned(n))); };
    auto step = [](Image& held, Image made) {
        std::free(held.pixels);
        held = made;
    };
    if (next(image.width) != image.width || next(image.height) != image.height)
        step(image, resampleBilinear(image, next(image.width), next(image.height)));
    while (image.pixels && image.width > limit && image.height > limit) step(image, halveBoth(image));
    while (image.pixels && image.width > limit) step(image, halveWidth(image));
    while (image.pixels && image.height > limit) step(image, halveHeight(image));
    return image;
}

TEST(Resample, FitStreamsExactlyThePixelsOfTheSteps) {
    const struct {
        const char* name;
        int w, h, bpp, limit;
    } cases[] = {
        {"stretch only", 100, 64, 3, 1024},
        {"stretch, then both halved and the width", 640, 480, 3, 128},
        {"stretch, then the width alone", 300, 17, 1, 64},
        {"stretch, then the height alone", 17, 300, 4, 16},
        {"stretch, then both down to one pixel", 5, 7, 2, 1},
        {"tall stretch halved many times", 129, 1000, 4, 8},
        {"no stretch, halvings only", 256, 1024, 3, 32},
        {"a one-pixel side", 1, 700, 1, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t state = 99;
        Owned source(
            c.w, c.h, c.bpp,
            [&](int x, int y, int k) {
                state = state * 1103515245u + 12345u;
                return int((state >> 16) ^ (x * 3 + y * 5 + k)) & 0xFF;
            },
            1);
        Image copy = source.image;
        copy.pixels = static_cast<unsigned char*>(std::malloc(size_t(c.w) * c.h * c.bpp));
        std::memcpy(copy.pixels, source.image.pixels, size_t(c.w) * c.h * c.bpp);
        Owned expected(fitStepByStep(copy, c.limit));
        ASSERT_NE(expected.image.pixels, nullptr);

        Image image = source.image;
        source.image.pixels = nullptr;
        ASSERT_EQ(fitTextureSize(image, c.limit), 1);
        Owned streamed(image);
        ASSERT_EQ(streamed.image.width, expected.image.width);
        ASSERT_EQ(streamed.image.height, expected.image.height);
        EXPECT_EQ(streamed.image.bytesPerPixel, c.bpp);
        EXPECT_EQ(streamed.image.bgrOrder, 1);
        const size_t bytes = size_t(expected.image.width) * expected.image.height * c.bpp;
        EXPECT_EQ(std::memcmp(streamed.image.pixels, expected.image.pixels, bytes), 0);
    }
}

TEST(Resample, OneByThreeColumnSamplesPositionZero) {
    Owned source(1, 3, 1, [](int, int y, int) { return y * 30; });
    Owned out(resampleBilinear(source.image, 1, 4));
    ASSERT_NE(out.image.pixels, nullptr);
    // Row i samples i / 3 x 3 = i: rows 0, 1 from the source, 2 and 3 the edge.
    EXPECT_EQ(out.at(0, 0), 0);
    EXPECT_EQ(out.at(0, 1), 30);
    EXPECT_EQ(out.at(0, 2), 60);
    EXPECT_EQ(out.at(0, 3), 60);
}

TEST(Resample, Failures) {
    Image none;
    EXPECT_EQ(fitTextureSize(none, 1024), 0);
    Texture texture;
    EXPECT_EQ(fitTextureSize(texture, 1024), 0);

    Owned source(3, 3, 1, [](int, int, int) { return 1; });
    Image image = source.image;
    source.image.pixels = nullptr;
    ImageStatus status;
    EXPECT_EQ(fitTextureSize(image, 0, &status), 0);  // no side can fit
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(status.fault, ImageFault::NoTextureSize);

    Owned small(2, 2, 3, [](int, int, int) { return 1; });
    EXPECT_EQ(Owned(resampleBilinear(small.image, kMaxImageSide * 2, 2)).image.pixels, nullptr);
    EXPECT_EQ(Owned(resampleBilinear(small.image, 0, 2)).image.pixels, nullptr);
}

}  // namespace
