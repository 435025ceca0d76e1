// Image files cut at every byte, filled with garbage after a plausible
// header, or asking the JPEG decoder for more scans than any encoder
// writes. Each read gives an image that keeps its size promise, or none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "image/image.h"
#include "image/image_files.h"
#include "image/jpeg_writer.h"

namespace {

// Reads every pixel byte, so that AddressSanitizer sees a short buffer.
unsigned touchAll(const Image& image) {
    unsigned sum = 0;
    const size_t bytes = size_t(image.width) * image.height * image.bytesPerPixel;
    for (size_t i = 0; i < bytes; ++i) sum += image.pixels[i];
    return sum;
}

// The promise of any successful read, whatever the file was.
void expectSound(const Image& image) {
    if (!image.pixels) return;
    EXPECT_TRUE(image.bytesPerPixel == 1 || image.bytesPerPixel == 3 || image.bytesPerPixel == 4);
    EXPECT_TRUE(imageSizeAcceptable(image.width, image.height, image.bytesPerPixel));
    touchAll(image);
}

Bytes ramp(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 29 + 3);
    return b;
}

BmpSpec bmpOf(int width, int height, int bits) {
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.bits = bits;
    if (bits <= 8) {
        for (int i = 0; i < (1 << bits); ++i) s.palette.push_back(0x010203u * i);
    }
    for (int y = 0; y < height; ++y) s.rows.push_back(ramp((size_t(width) * bits + 7) / 8));
    return s;
}

Bytes prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + n); }

TEST(ImageTruncation, ABitmapCutAnywhereGivesNoImage) {
    TempDir dir;
    for (int bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        const Bytes whole = makeBmp(bmpOf(5, 3, bits));
        for (size_t n = 0; n < whole.size(); ++n) {
            SCOPED_TRACE("cut after " + std::to_string(n) + " bytes");
            Image image = readImage(dir.write("cut.bmp", prefix(whole, n)).c_str());
            EXPECT_EQ(image.pixels, nullptr);
            std::free(image.pixels);
        }
        Image image = readImage(dir.write("whole.bmp", whole).c_str());
        ASSERT_NE(image.pixels, nullptr);
        expectSound(image);
        std::free(image.pixels);
    }
}

// A TGA cut after its header still gives the whole picture, the pixels it
// no longer holds in full being zero.
TEST(ImageTruncation, ATargaCutAfterItsHeaderKeepsWhatItHolds) {
    TempDir dir;
    const struct {
        const char* what;
        Bytes whole;
        int bytesPerPixel;
    } cases[] = {
        {"uncompressed 24-bit", makeTga(2, 3, 2, 24, ramp(18)), 3},
        {"uncompressed 32-bit, top row first", makeTga(2, 2, 2, 32, ramp(16), 0x20), 4},
        {"16-bit", makeTga(2, 3, 2, 16, ramp(12)), 3},
        {"run-length 24-bit", makeTga(10, 6, 1, 24, {0x82, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9, 0x80, 10, 11, 12}), 3},
        {"with an image ID", makeTga(2, 2, 1, 24, ramp(6), 0, 9), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t n = 0; n <= c.whole.size(); ++n) {
            SCOPED_TRACE("cut after " + std::to_string(n) + " bytes");
            Image image = readImage(dir.write("cut.tga", prefix(c.whole, n)).c_str());
            if (n < 18) {
                EXPECT_EQ(image.pixels, nullptr);
            } else {
                ASSERT_NE(image.pixels, nullptr);
                EXPECT_EQ(image.bytesPerPixel, c.bytesPerPixel);
                expectSound(image);
            }
            std::free(image.pixels);
        }
    }
}

// A JPEG of ramp pixels; `scans` gives a scan script of one component
// (empty: baseline, or the library's progression when asked).
Bytes jpeg(int width, int height, int components, const std::vector<jpeg_scan_info>& scans = {},
           bool progressive = false) {
    JpegSpec spec;
    spec.width = width;
    spec.height = height;
    spec.components = components;
    spec.progressive = progressive;
    spec.scans = scans;
    return encodeJpeg(spec, ramp(size_t(width) * height * components));
}

TEST(ImageTruncation, AJpegCutAnywhereGivesAPictureOfItsSizeOrNone) {
    TempDir dir;
    const struct {
        const char* what;
        Bytes whole;
    } cases[] = {
        {"baseline colour", jpeg(24, 16, 3)},
        {"progressive grey", jpeg(16, 9, 1, {}, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();  // libjpeg's warnings
        for (size_t n = 0; n <= c.whole.size(); ++n) {
            SCOPED_TRACE("cut after " + std::to_string(n) + " bytes");
            Image image = readImage(dir.write("cut.jpg", prefix(c.whole, n)).c_str());
            expectSound(image);
            if (n == c.whole.size()) {
                EXPECT_NE(image.pixels, nullptr);
            }
            std::free(image.pixels);
        }
        testing::internal::GetCapturedStderr();
    }
}

// One component, DC first, then each AC coefficient on its own: with
// `refine` every coefficient is sent in two halves of its bits.
std::vector<jpeg_scan_info> oneCoefficientScans(bool refine) {
    std::vector<jpeg_scan_info> scans;
    auto add = [&](int ss, int se, int ah, int al) {
        jpeg_scan_info s{};
        s.comps_in_scan = 1;
        s.component_index[0] = 0;
        s.Ss = ss;
        s.Se = se;
        s.Ah = ah;
        s.Al = al;
        scans.push_back(s);
    };
    add(0, 0, 0, 0);
    for (int k = 1; k < 64; ++k) add(k, k, 0, refine ? 1 : 0);
    if (refine) {
        for (int k = 1; k < 64; ++k) add(k, k, 1, 0);
    }
    return scans;
}

TEST(JpegLimits, AFileOfMoreThanAHundredScansIsRefused) {
    TempDir dir;
    const Bytes many = jpeg(16, 16, 1, oneCoefficientScans(false));    // 64 scans
    const Bytes tooMany = jpeg(16, 16, 1, oneCoefficientScans(true));  // 127 scans

    Image image = readImage(dir.write("many.jpg", many).c_str());
    ASSERT_NE(image.pixels, nullptr) << "64 scans are within the limit";
    EXPECT_EQ(image.width, 16);
    std::free(image.pixels);

    testing::internal::CaptureStderr();
    image = readImage(dir.write("too-many.jpg", tooMany).c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_NE(said.find("more than 100 scans"), std::string::npos) << said;
    std::free(image.pixels);
}

uint32_t next(uint32_t& state) { return state = state * 1664525u + 1013904223u; }

Bytes noise(size_t n, uint32_t& state) {
    Bytes b(n);
    for (uint8_t& v : b) v = uint8_t(next(state) >> 24);
    return b;
}

// Valid-looking starts followed by noise, and headers whose fields are noise.
TEST(ImageGarbage, NoiseAfterAPlausibleStartNeverBreaksAReader) {
    TempDir dir;
    uint32_t state = 7;
    testing::internal::CaptureStderr();
    for (int run = 0; run < 150; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // A bitmap header with small random sides and a random bit count.
        BmpSpec spec = bmpOf(1 + next(state) % 9, 1 + next(state) % 9, 24);
        Bytes bmp = makeBmp(spec);
        const int bitChoices[] = {1, 4, 8, 24, 32, 16, 0};
        bmp[28] = uint8_t(bitChoices[next(state) % 7]);
        Bytes tail = noise(next(state) % 512, state);
        bmp.insert(bmp.end(), tail.begin(), tail.end());
        for (int i = 0; i < 3; ++i) bmp[next(state) % bmp.size()] = uint8_t(next(state));
        Image a = readImage(dir.write("noise.bmp", bmp).c_str());
        expectSound(a);
        std::free(a.pixels);

        // A TGA header with random type, sides up to 64, depth and descriptor.
        const int types[] = {2, 10, 3, 1, 0, 11};
        const int depths[] = {16, 24, 32, 8, 15};
        Bytes tga = makeTga(types[next(state) % 6], 1 + next(state) % 64, 1 + next(state) % 64, depths[next(state) % 5],
                            noise(next(state) % 2048, state), uint8_t(next(state)), next(state) % 4);
        Image b = readImage(dir.write("noise.tga", tga).c_str());
        expectSound(b);
        std::free(b.pixels);

        // A real JPEG with bytes after its headers overwritten.
        Bytes jpg = jpeg(8 + next(state) % 24, 8 + next(state) % 24, next(state) % 2 ? 3 : 1);
        for (int i = 0; i < 6; ++i) jpg[jpg.size() / 3 + next(state) % (jpg.size() * 2 / 3)] = uint8_t(next(state));
        Image c = readImage(dir.write("noise.jpg", jpg).c_str());
        expectSound(c);
        std::free(c.pixels);
    }
    testing::internal::GetCapturedStderr();
}

}  // namespace
