// Files written by ImageMagick decode to the pixels ImageMagick itself reads
// back from them (with their origin applied). Registered only where
// ImageMagick is installed; the path of its binary comes from the build
// (LUMIVAR_CONVERT).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/image.h"
#include "image_files.h"
#include "imagemagick_run.h"

namespace {

using imagemagick::execute;
using imagemagick::Outcome;
using imagemagick::quoted;

constexpr int kWidth = 37;  // odd: every row of a 24-bit BMP is padded
constexpr int kHeight = 23;

// Many colours, no two neighbours alike.
Bytes sourcePpm() {
    std::string header = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    Bytes b(header.begin(), header.end());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            b.push_back(uint8_t(x * 7));
            b.push_back(uint8_t(y * 11));
            b.push_back(uint8_t((x * y * 5 + 40) % 256));
        }
    return b;
}

// The reader's pixels as ImageMagick's raw output lays them out: top row
// first, red before blue.
Bytes topFirstRgbOrder(const Image& image) {
    Bytes out;
    const int bpp = image.bytesPerPixel;
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.pixels + (size_t(y) * image.width + x) * bpp;
            for (int k = 0; k < bpp; ++k) out.push_back(p[(image.bgrOrder && bpp >= 3 && k != 3) ? 2 - k : k]);
        }
    return out;
}

TEST(ImageMagickFiles, DecodeToTheSamePixels) {
    TempDir dir;
    const std::string convert = LUMIVAR_CONVERT;
    const std::string source = dir.write("source.ppm", sourcePpm());
    const struct {
        const char* name;
        const char* options;
        const char* format;  // ImageMagick's output coder, "" to go by the extension
        int bytesPerPixel;
        int tolerance;  // JPEG: identical with the same libjpeg; other builds may round a step apart
    } cases[] = {
        {"v5.bmp", "", "", 3, 0},
        {"v3.bmp", "", "BMP3:", 3, 0},
        {"palette256.bmp", "-colors 200 -type Palette -compress None", "BMP3:", 3, 0},
        {"palette16.bmp", "-colors 16 -type Palette", "BMP3:", 3, 0},
        {"palette16v5.bmp", "-colors 16 -type Palette", "", 3, 0},
        {"mono.bmp", "-monochrome", "BMP3:", 3, 0},
        {"raw.tga", "", "", 3, 0},
        {"rle.tga", "-compress RLE", "", 3, 0},
        {"alpha.tga", "-alpha on -channel A -fx 0.5 +channel", "", 4, 0},
        {"alpha-rle.tga", "-alpha on -channel A -fx 0.25 +channel -compress RLE", "", 4, 0},
        {"top-first.tga", "-orient TopLeft", "", 3, 0},
        {"colour.jpg", "-quality 90", "", 3, 1},
        {"grey.jpg", "-colorspace Gray -quality 90", "", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file(c.name);
        const std::string command =
            convert + " " + quoted(source) + " " + c.options + " " + quoted(std::string(c.format) + file);
        const Outcome written = execute(command, dir);
        ASSERT_TRUE(written.ok) << written.report;

        Image image = readImage(file.c_str());
        ASSERT_NE(image.pixels, nullptr);
        EXPECT_EQ(image.width, kWidth);
        EXPECT_EQ(image.height, kHeight);
        ASSERT_EQ(image.bytesPerPixel, c.bytesPerPixel);
        const char* raw = c.bytesPerPixel == 1 ? "gray:-" : (c.bytesPerPixel == 4 ? "rgba:-" : "rgb:-");
        // ImageMagick keeps a TGA's origin as metadata; -auto-orient applies it.
        const Outcome read = execute(convert + " " + quoted(file) + " -auto-orient -depth 8 " + raw, dir);
        ASSERT_TRUE(read.ok) << read.report;
        const Bytes& expected = read.output;
        const Bytes got = topFirstRgbOrder(image);
        ASSERT_EQ(got.size(), expected.size()) << read.report;
        int worst = 0;
        for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(int(got[i]) - int(expected[i])));
        EXPECT_LE(worst, c.tolerance);
        std::free(image.pixels);
    }

    // What ImageMagick writes by default for these is outside the accepted
    // forms: 8-bit bitmaps run-length compressed, 32-bit ones with bit fields.
    const struct {
        const char* name;
        const char* options;
    } refused[] = {
        {"BMP3:rle8.bmp", "-colors 200 -type Palette"},
        {"alpha32.bmp", "-alpha on -channel A -fx 0.5 +channel"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const size_t colon = name.find(':');
        const std::string file = dir.file(colon == std::string::npos ? name : name.substr(colon + 1));
        const std::string target = colon == std::string::npos ? file : name.substr(0, colon + 1) + file;
        const Outcome written = execute(convert + " " + quoted(source) + " " + c.options + " " + quoted(target), dir);
        ASSERT_TRUE(written.ok) << written.report;
        EXPECT_EQ(readImage(file.c_str()).pixels, nullptr);
    }
}

}  // namespace
