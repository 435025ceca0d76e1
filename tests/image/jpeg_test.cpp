// JPEG reader: files written by libjpeg's own compressor in the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
}

#include "image/image.h"
#include "image_files.h"
#include "jpeg_writer.h"

namespace {

// Quality 100 keeps flat areas exact within a step or two.
void writeJpeg(const std::string& path, int width, int height, int components, const Bytes& topFirst) {
    JpegSpec spec;
    spec.width = width;
    spec.height = height;
    spec.components = components;
    spec.quality = 100;
    const Bytes bytes = encodeJpeg(spec, topFirst);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

Bytes readFile(const std::string& path) {
    Bytes b;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return b;
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back(uint8_t(c));
    std::fclose(f);
    return b;
}

// Picture: top half one colour, bottom half another, 16 x 16.
Bytes twoBands(int components, const uint8_t* top, const uint8_t* bottom) {
    Bytes b;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int k = 0; k < components; ++k) b.push_back(y < 8 ? top[k] : bottom[k]);
    return b;
}

void expectNear(const unsigned char* got, const uint8_t* want, int n, const char* where) {
    for (int k = 0; k < n; ++k) EXPECT_NEAR(int(got[k]), int(want[k]), 3) << where << " channel " << k;
}

TEST(JpegReader, GreyAndColourArriveBottomRowFirst) {
    TempDir dir;
    const struct {
        const char* name;
        int components;
        uint8_t top[3], bottom[3];
    } cases[] = {
        {"grey.jpg", 1, {20}, {230}},
        {"colour.jpeg", 3, {200, 30, 40}, {10, 60, 220}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        writeJpeg(path, 16, 16, c.components, twoBands(c.components, c.top, c.bottom));
        Image image = readImage(path.c_str());
        ASSERT_NE(image.pixels, nullptr);
        EXPECT_EQ(image.width, 16);
        EXPECT_EQ(image.height, 16);
        EXPECT_EQ(image.bytesPerPixel, c.components);
        EXPECT_EQ(image.bgrOrder, 0);
        const size_t rowBytes = size_t(16) * c.components;
        expectNear(image.pixels, c.bottom, c.components, "first row in memory");
        expectNear(image.pixels + rowBytes * 15 + (15 * c.components), c.top, c.components, "last row");
        std::free(image.pixels);
    }
}

// Decoding errors come back as "no image"; the process goes on.
TEST(JpegReader, CorruptFilesYieldNoImage) {
    TempDir dir;
    const std::string good = dir.file("good.jpg");
    const uint8_t grey[] = {128};
    writeJpeg(good, 16, 16, 1, twoBands(1, grey, grey));
    const Bytes valid = readFile(good);
    ASSERT_GT(valid.size(), 200u);

    Bytes headerOnly(valid.begin(), valid.begin() + 20);
    Bytes hugeFrame = valid;
    // The frame header (FF C0) carries height and width after length and precision.
    for (size_t i = 0; i + 8 < hugeFrame.size(); ++i)
        if (hugeFrame[i] == 0xFF && hugeFrame[i + 1] == 0xC0) {
            hugeFrame[i + 5] = hugeFrame[i + 7] = 0x80;
            hugeFrame[i + 6] = hugeFrame[i + 8] = 0x00;
            break;
        }
    Bytes badTables = valid;
    // Damage the Huffman table definitions (FF C4): a table with impossible counts.
    for (size_t i = 0; i + 20 < badTables.size(); ++i)
        if (badTables[i] == 0xFF && badTables[i + 1] == 0xC4) {
            for (size_t k = i + 5; k < i + 21; ++k) badTables[k] = 0xFF;
            break;
        }

    // The reason: the decoder's own words, or the size that was refused.
    const struct {
        const char* name;
        Bytes bytes;
        ImageFault fault;
        const char* words;
    } cases[] = {
        {"not a JPEG at all", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}, ImageFault::JpegDecoder,
         "JPEG decoding error: Not a JPEG file: starts with 0x6e 0x6f"},
        {"empty file", Bytes{}, ImageFault::JpegDecoder, "JPEG decoding error: "},
        {"cut inside the headers", headerOnly, ImageFault::JpegDecoder, "JPEG decoding error: "},
        {"32768 x 32768 frame", hugeFrame, ImageFault::SidesTooLarge, "32768 \xD7 32768: larger than 16384 \xD7 16384"},
        {"broken Huffman table", badTables, ImageFault::JpegDecoder, "JPEG decoding error: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("bad.jpg", c.bytes);
        testing::internal::CaptureStderr();
        ImageStatus status;
        Image image = readJpeg(path.c_str(), &status);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(status.fault, c.fault);
        char words[300];
        describeImageStatus(status, words, sizeof words);
        EXPECT_EQ(std::string(words).rfind(c.words, 0), 0u) << words;
        std::free(image.pixels);
    }
    ImageStatus status;
    EXPECT_EQ(readJpeg("no/such/file.jpg", &status).pixels, nullptr);
    EXPECT_EQ(status.fault, ImageFault::NotFound);
}

// A file cut in its compressed data is something libjpeg only warns about:
// the picture arrives with the missing part filled in.
TEST(JpegReader, TruncatedDataStillDecodes) {
    TempDir dir;
    const std::string good = dir.file("noise.jpg");
    Bytes noise(64 * 64);
    uint32_t state = 12345;
    for (uint8_t& v : noise) v = uint8_t((state = state * 1103515245u + 12345u) >> 24);
    writeJpeg(good, 64, 64, 1, noise);
    const Bytes valid = readFile(good);
    ASSERT_GT(valid.size(), 2000u);
    const std::string path = dir.write("cut.jpg", Bytes(valid.begin(), valid.begin() + valid.size() / 2));
    testing::internal::CaptureStderr();
    Image image = readJpeg(path.c_str());
    const std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, 64);
    EXPECT_FALSE(messages.empty()) << "libjpeg's warning goes to standard error";
    std::free(image.pixels);
}

// 9000 x 4100 stretches to 16384 x 8192, a buffer over the readers' cap:
// fitting streams the stretched rows into the halving of the width, so it
// loads within the cap and a texture of the driver's limit comes out.
TEST(JpegReader, A9000By4100PictureFitsAnEightThousandLimit) {
    TempDir dir;
    JpegSpec spec;
    spec.width = 9000;
    spec.height = 4100;
    // Left half red, right half blue, green rising down the rows.
    const Bytes jpeg = encodeJpegRows(spec, [&](int y, unsigned char* row) {
        for (int x = 0; x < spec.width; ++x, row += 3) {
            row[0] = x < spec.width / 2 ? 220 : 20;
            row[1] = uint8_t(y * 200 / spec.height);
            row[2] = x < spec.width / 2 ? 20 : 220;
        }
    });
    const std::string path = dir.write("large.jpg", jpeg);
    ImageStatus status;
    Image image = readImage(path.c_str(), &status);
    ASSERT_NE(image.pixels, nullptr);
    ASSERT_EQ(fitTextureSize(image, 8192, &status), 1) << imageFaultCode(status.fault);
    EXPECT_EQ(image.width, 8192);
    EXPECT_EQ(image.height, 8192);
    EXPECT_EQ(image.bytesPerPixel, 3);
    const auto pixel = [&](int x, int y) { return image.pixels + (size_t(y) * image.width + x) * 3; };
    const uint8_t bottomLeft[] = {220, 200, 20}, topRight[] = {20, 0, 220};
    expectNear(pixel(100, 10), bottomLeft, 3, "bottom left, the last picture row");
    expectNear(pixel(8000, 8190), topRight, 3, "top right, the first picture row");
    std::free(image.pixels);
}

}  // namespace
