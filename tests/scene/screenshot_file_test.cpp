// The screenshot file: header fields, row stride, naming and probing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scene/pictures_folder.h"
#include "scene/screenshot_file.h"
#include "support/temp_dir.h"

namespace {

// Checks the screenshot code from single helpers up to whole files: row stride, header bytes,
// numbered names, the search for a free name, and the written pixels. Multi-byte fields are put
// together byte by byte, lowest first, so the checks depend neither on the machine's byte order
// nor on alignment; the size field, for one, starts at offset 2. The file tests write into a
// temporary folder and read the bytes back.
uint32_t read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Three bytes a pixel, rounded up to a multiple of four: width 1023 gives 3069, then 3072, while
// width 4 gives 12 and needs no padding.
TEST(ScreenshotFile, StrideRoundsRowsUpToFourBytes) {
    const struct {
        int width, stride;
    } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {800, 2400}, {802, 2408}, {1023, 3072}};
    for (const auto& c : cases) EXPECT_EQ(screenshotStride(c.width), c.stride) << c.width;
}

TEST(ScreenshotFile, HeaderFields) {
    uint8_t h[kBmpHeaderBytes];
    // Filled with a non-zero byte first, so that a field the writer leaves out cannot pass as
    // zero. The table below covers all 54 bytes without a gap.
    std::memset(h, 0xAB, sizeof h);
    writeScreenshotHeader(h, 802, 3);
    // 802 * 3 = 2406 bytes are padded to 2408 a row, so the image is 7224 bytes and the file 7278.
    const uint32_t image = 2408 * 3;
    const struct {
        int offset, size;
        uint32_t value;
    } fields[] = {{0, 2, 0x4D42}, {2, 4, 54 + image}, {6, 2, 0},  {8, 2, 0},   {10, 4, 54}, {14, 4, 40},
                  {18, 4, 802},   {22, 4, 3},         {26, 2, 1}, {28, 2, 24}, {30, 4, 0},  {34, 4, image},
                  {38, 4, 0},     {42, 4, 0},         {46, 4, 0}, {50, 4, 0}};
    for (const auto& f : fields) {
        const uint32_t got = f.size == 2 ? read16(h + f.offset) : read32(h + f.offset);
        EXPECT_EQ(got, f.value) << "offset " << f.offset;
    }
    EXPECT_EQ(h[0], 'B');
    EXPECT_EQ(h[1], 'M');
}

TEST(ScreenshotFile, NamesHaveThreeDigits) {
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "screen000.bmp"}, {10, "screen010.bmp"}, {100, "screen100.bmp"}, {998, "screen998.bmp"}};
    for (const auto& c : cases) {
        char name[kScreenshotNameSize];
        screenshotName(c.index, name);
        EXPECT_STREQ(name, c.name);
    }
}

TEST(ScreenshotFile, ProbingTakesTheFirstFreeName) {
    TempDir dir;
    const std::string prefix = dir.path() + "/";
    const std::vector<uint8_t> pixels(screenshotStride(2) * 2, 0);
    ScreenshotAttempt a = writeNextScreenshot(prefix, pixels.data(), 2, 2);
    ASSERT_EQ(a.result, ScreenshotAttempt::Result::Saved);
    EXPECT_EQ(a.path, prefix + "screen000.bmp");

    // Takes 001 to 010; the call above already took 000, so 011 is the first name left.
    for (int i = 1; i < 11; ++i) {
        char name[kScreenshotNameSize];
        screenshotName(i, name);
        dir.write(name, "x");
    }
    a = writeNextScreenshot(prefix, pixels.data(), 2, 2);
    EXPECT_EQ(a.path, prefix + "screen011.bmp");

    // A deleted name comes back at the next press.
    std::remove((prefix + "screen003.bmp").c_str());
    // The search starts from 000 again and keeps no counter between calls, so the gap at 003 is
    // found before 011 or later.
    a = writeNextScreenshot(prefix, pixels.data(), 2, 2);
    EXPECT_EQ(a.path, prefix + "screen003.bmp");
    EXPECT_EQ(dir.read("screen003.bmp").size(), size_t(54 + 8 * 2));
    EXPECT_EQ(dir.read("screen004.bmp").size(), 1u) << "a taken name is never written over";
}

TEST(ScreenshotFile, WritesHeaderAndPaddedRows) {
    TempDir dir;
    const int w = 2, h = 2, stride = screenshotStride(w);
    std::vector<uint8_t> pixels(stride * h, 0);
    // Red-green-blue as read without the BGR formats; swapped to the file's order.
    const uint8_t rgb[2][2][3] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {10, 20, 30}}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::memcpy(&pixels[y * stride + 3 * x], rgb[y][x], 3);
    // Two pixels fill bytes 0 to 5 of the 8-byte row, so byte 6 is padding. The swap must step
    // over it instead of treating the row as one run of pixels.
    pixels[6] = 0x77;  // padding stays as it is
    swapRedBlueRows(pixels.data(), w, h, stride);
    const std::string path = dir.path() + "/shot.bmp";
    ASSERT_TRUE(writeScreenshotFile(path.c_str(), pixels.data(), w, h));

    const std::vector<uint8_t> file = dir.read("shot.bmp");
    ASSERT_EQ(file.size(), size_t(54 + stride * h));
    EXPECT_EQ(read32(&file[2]), file.size());
    const uint8_t* data = &file[54];
    EXPECT_EQ(data[0], 0);  // blue of the red pixel first
    EXPECT_EQ(data[2], 255);
    EXPECT_EQ(data[6], 0x77);
    // The second row starts at byte 8. Its pixels (0, 0, 255) and (10, 20, 30) are stored as 255,
    // 0, 0 and 30, 20, 10, and the rows keep their order.
    EXPECT_EQ(data[stride + 0], 255);  // the blue pixel, second row
    EXPECT_EQ(data[stride + 3], 30);
    EXPECT_EQ(data[stride + 5], 10);

    EXPECT_FALSE(writeScreenshotFile((dir.path() + "/no/such/dir/x.bmp").c_str(), pixels.data(), w, h));
}

}  // namespace
