// BMP and TGA readers, and the choice of reader by file name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "image/image.h"
#include "image_files.h"

namespace {

// Pixels are tightly packed, bottom row first and left to right. bgrOrder is 1 where the file's
// blue-first bytes are kept and 0 where the reader has turned them to red first.
struct Expected {
    int width, height, bytesPerPixel, bgrOrder;
    Bytes pixels;
};

// A refused file leaves expected empty, since it is never looked at then, and names its fault; a
// readable one relies on the default of None.
struct ReadCase {
    const char* name;
    Bytes file;
    bool readable;
    Expected expected;
    ImageFault fault = ImageFault::None;  // why an unreadable file is refused
};

void checkRead(const Image& image, const ImageStatus& status, const ReadCase& c) {
    SCOPED_TRACE(c.name);
    // Checked for readable files too, which must report no fault. Comparing the codes as strings
    // makes a mismatch print both of them.
    EXPECT_STREQ(imageFaultCode(status.fault), imageFaultCode(c.fault));
    if (!c.readable) {
        EXPECT_EQ(image.pixels, nullptr);
        return;
    }
    // A fatal failure leaves only this helper, so the null pointer is never read below and
    // runCases goes on to the next row.
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, c.expected.width);
    EXPECT_EQ(image.height, c.expected.height);
    EXPECT_EQ(image.bytesPerPixel, c.expected.bytesPerPixel);
    EXPECT_EQ(image.bgrOrder, c.expected.bgrOrder);
    // The cast comes first so the whole product is computed in size_t. A 3x2 image of 3 bytes per
    // pixel gives 18 bytes, with no row padding counted.
    const size_t size = size_t(image.width) * image.height * image.bytesPerPixel;
    EXPECT_EQ(Bytes(image.pixels, image.pixels + size), c.expected.pixels);
}

// Each row goes through a real file, because the readers take a path. Passing the reader in lets
// the BMP and TGA tables share this loop and skip the choice by name that readImage makes.
void runCases(const std::vector<ReadCase>& cases, const char* extension, Image (*reader)(const char*, ImageStatus*)) {
    TempDir dir;
    for (const ReadCase& c : cases) {
        const std::string path = dir.write(std::string("case.") + extension, c.file);
        // A new status for each row, so a fault from one file cannot show up in the check of the
        // next.
        ImageStatus status;
        Image image = reader(path.c_str(), &status);
        checkRead(image, status, c);
        // The reader's buffer belongs to the caller and is given back with free; for a refused
        // file this is free of null, which does nothing.
        std::free(image.pixels);
    }
}

// Rows are given in file order, bottom row first, and without padding. The remaining fields keep
// their defaults until with() changes them. Sizes are not derived from the rows, so a header can
// claim more than the file holds, and coloursUsed stays 0 even when a palette is given.
BmpSpec bmp(int width, int height, int bits, std::vector<Bytes> rows, std::vector<uint32_t> palette = {},
            uint32_t coloursUsed = 0) {
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.bits = bits;
    s.rows = std::move(rows);
    s.palette = std::move(palette);
    s.coloursUsed = coloursUsed;
    return s;
}

// Makes a truncated file out of a complete one. The size should not exceed the original, because
// resize would then append zeros instead of cutting.
Bytes cut(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

// Works on its own copy, so one base spec can serve many rows. The plain function pointer accepts
// only lambdas that capture nothing.
BmpSpec with(BmpSpec s, void (*change)(BmpSpec&)) {
    change(s);
    return s;
}

// Entries are 0xRRGGBB. The 4-bit row with bytes 0x9F 0xC0 picks entries 9, 15 and 12: red, white
// and blue.
const std::vector<uint32_t> kSixteen = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Entry i is the grey i, i, i, so a decoded pixel shows directly which index was used: 7 gives
// 0x070707. The remainder keeps each channel to one byte when there are more than 256 entries;
// entry 299 becomes grey 43.
std::vector<uint32_t> rampPalette(int n) {
    std::vector<uint32_t> p;
    for (int i = 0; i < n; ++i) p.push_back(uint32_t(i % 256) * 0x010101u);
    return p;
}

// Palette images always come out as three RGB bytes per pixel. Direct-colour files keep their
// bytes in BGR order, except 24-bit ones whose rows carry padding, which are repacked and turned
// to RGB on the way.
TEST(BmpReader, AcceptedForms) {
    // Nine bytes per row need three more to reach a multiple of four, which makes this the padded
    // case. The row with the 108-byte header reuses it and must give the same pixels.
    const BmpSpec rgb3x2 = bmp(3, 2, 24, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}});
    // In the 1-bit row, 0xA0 0x40 is 10100000 01 for the ten pixels in use, so pixels 0, 2 and 9
    // take entry 1 and the others entry 0. The last six bits of the second byte are ignored.
    const std::vector<ReadCase> cases = {
        {"24-bit, rows padded from 9 to 12 bytes: unpadded and turned to RGB",
         makeBmp(rgb3x2),
         true,
         {3, 2, 3, 0, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13, 18, 17, 16}}},
        {"24-bit, rows need no padding: file bytes kept, BGR",
         makeBmp(bmp(4, 1, 24, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}})),
         true,
         {4, 1, 3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
        {"32-bit: file bytes kept, BGRA",
         makeBmp(bmp(1, 2, 32, {{1, 2, 3, 4}, {5, 6, 7, 8}})),
         true,
         {1, 2, 4, 1, {1, 2, 3, 4, 5, 6, 7, 8}}},
        {"1-bit, colours-used 0: two entries, leftmost pixel in the highest bit",
         makeBmp(bmp(10, 1, 1, {{0xA0, 0x40}}, {0x102030, 0xFFEEDD})),
         true,
         {10, 1, 3, 0, {0xFF, 0xEE, 0xDD, 0x10, 0x20, 0x30, 0xFF, 0xEE, 0xDD, 0x10, 0x20, 0x30, 0x10, 0x20, 0x30,
                        0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0xFF, 0xEE, 0xDD}}},
        {"4-bit, colours-used 0: sixteen entries, high nibble first",
         makeBmp(bmp(3, 1, 4, {{0x9F, 0xC0}}, kSixteen)),
         true,
         {3, 1, 3, 0, {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF}}},
        {"4-bit, colours-used 4: rows start right after four entries",
         makeBmp(bmp(2, 1, 4, {{0x31}}, {0x000000, 0x112233, 0x445566, 0x778899}, 4)),
         true,
         {2, 1, 3, 0, {0x77, 0x88, 0x99, 0x11, 0x22, 0x33}}},
        {"8-bit, colours-used 0: 256 entries",
         makeBmp(bmp(2, 1, 8, {{7, 255}}, rampPalette(256))),
         true,
         {2, 1, 3, 0, {7, 7, 7, 255, 255, 255}}},
        {"8-bit, colours-used 300: 256 entries read, the rest skipped",
         makeBmp(bmp(2, 1, 8, {{7, 255}}, rampPalette(300), 300)),
         true,
         {2, 1, 3, 0, {7, 7, 7, 255, 255, 255}}},
        {"8-bit, index past a 2-entry table: black",
         makeBmp(bmp(2, 1, 8, {{1, 5}}, {0x000000, 0xABCDEF}, 2)),
         true,
         {2, 1, 3, 0, {0xAB, 0xCD, 0xEF, 0, 0, 0}}},
        {"108-byte header",
         makeBmp(with(rgb3x2, [](BmpSpec& s) { s.headerSize = 108; })),
         true,
         {3, 2, 3, 0, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13, 18, 17, 16}}},
        {"124-byte header, palette after it",
         makeBmp(with(bmp(2, 1, 8, {{1, 0}}, {0x010203, 0x0A0B0C}, 2), [](BmpSpec& s) { s.headerSize = 124; })),
         true,
         {2, 1, 3, 0, {0x0A, 0x0B, 0x0C, 1, 2, 3}}},
        {"pixel rows from the pixel-data offset, past a gap",
         makeBmp(with(bmp(1, 1, 32, {{9, 8, 7, 6}}), [](BmpSpec& s) { s.gapBeforePixels = 10; })),
         true,
         {1, 1, 4, 1, {9, 8, 7, 6}}},
    };
    runCases(cases, "bmp", readBmp);
}

// Each kind of defect has to be reported under its own fault, so a row passes only if the reader
// refuses the file for the stated reason.
TEST(BmpReader, RejectedForms) {
    // A valid 2x2 image that the rows below spoil, mostly in one field at a time, so the fault can
    // be traced to that change.
    const BmpSpec good = bmp(2, 2, 24, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    // With the height raised to 3, three rows of 8 padded bytes need 24, but the file has only 16.
    // In the cut palette, 54 bytes are the two headers, and the 100 after them hold just 25 of the
    // 256 four-byte entries. Moving the pixel offset back by 20 puts it at 34, inside those
    // headers.
    const std::vector<ReadCase> cases = {
        {"compression 1 (run-length 8-bit)",
         makeBmp(with(bmp(2, 1, 8, {{0, 1}}, {0, 0xFFFFFF}, 2), [](BmpSpec& s) { s.compression = 1; })),
         false,
         {},
         ImageFault::BmpRle8},
        {"compression 2 (run-length 4-bit)",
         makeBmp(with(bmp(2, 1, 4, {{0x01}}, {0, 0xFFFFFF}, 2), [](BmpSpec& s) { s.compression = 2; })),
         false,
         {},
         ImageFault::BmpRle4},
        {"compression 4 (a JPEG inside)",
         makeBmp(with(good, [](BmpSpec& s) { s.compression = 4; })),
         false,
         {},
         ImageFault::BmpCompression},
        {"bit-fields compression",
         makeBmp(with(good, [](BmpSpec& s) { s.compression = 3; })),
         false,
         {},
         ImageFault::BmpBitFields},
        {"16 bits per pixel", makeBmp(bmp(2, 1, 16, {{1, 2, 3, 4}})), false, {}, ImageFault::Bmp16Bit},
        {"2 bits per pixel", makeBmp(bmp(4, 1, 2, {{0x1B}}, {0, 1, 2, 3})), false, {}, ImageFault::BmpBitCount},
        {"negative height (top-down)",
         makeBmp(with(good, [](BmpSpec& s) { s.height = -2; })),
         false,
         {},
         ImageFault::BmpTopDown},
        {"zero width", makeBmp(with(good, [](BmpSpec& s) { s.width = 0; })), false, {}, ImageFault::BmpNoPixels},
        {"wrong signature", makeBmp(with(good, [](BmpSpec& s) { s.signature = "MB"; })), false, {}, ImageFault::NotBmp},
        {"OS/2 12-byte header",
         makeBmp(with(good, [](BmpSpec& s) { s.headerSize = 12; })),
         false,
         {},
         ImageFault::BmpHeaderSize},
        {"unknown 64-byte header",
         makeBmp(with(good, [](BmpSpec& s) { s.headerSize = 64; })),
         false,
         {},
         ImageFault::BmpHeaderSize},
        {"pixel block larger than the file",
         makeBmp(with(good, [](BmpSpec& s) { s.height = 3; })),
         false,
         {},
         ImageFault::BmpPixelsShort},
        {"absurd width, tiny file",
         makeBmp(with(good, [](BmpSpec& s) { s.width = 1 << 30; })),
         false,
         {},
         ImageFault::SidesTooLarge},
        {"width whose row size overflows 32 bits",
         makeBmp(with(good,
                      [](BmpSpec& s) {
                          // At four bytes per pixel a row would take 0x1FFFFFFFC bytes, which
                          // wraps to 0xFFFFFFFC in 32 bits. The sides have to be refused before
                          // such a product is relied on.
                          s.width = 0x7FFFFFFF;
                          s.bits = 32;
                      })),
         false,
         {},
         ImageFault::SidesTooLarge},
        {"colour table cut short",
         cut(makeBmp(bmp(1, 1, 8, {{0}}, rampPalette(256))), 54 + 100),
         false,
         {},
         ImageFault::BmpColourTableShort},
        {"pixel-data offset inside the headers",
         makeBmp(with(good, [](BmpSpec& s) { s.offsetAdjust = -20; })),
         false,
         {},
         ImageFault::BmpPixelOffset},
        {"pixel-data offset past the end of the file",
         makeBmp(with(good, [](BmpSpec& s) { s.offsetAdjust = 1000; })),
         false,
         {},
         ImageFault::BmpPixelsShort},
        {"file shorter than its headers", Bytes{'B', 'M', 0, 0, 0, 0}, false, {}, ImageFault::ShortHeader},
        {"empty file", Bytes{}, false, {}, ImageFault::ShortHeader},
    };
    runCases(cases, "bmp", readBmp);
    ImageStatus status;
    // A missing file has its own fault, distinct from the ShortHeader that an existing but empty
    // file gives.
    EXPECT_EQ(readBmp("no/such/file.bmp", &status).pixels, nullptr);
    EXPECT_EQ(status.fault, ImageFault::NotFound);
}

// Spells out the result of a run: {3, 2, 1} four times is the 12 bytes of a four-pixel row.
Bytes rep(const Bytes& unit, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// The arguments of makeTga are image type, width, height, bits and data, then optionally the
// descriptor byte, whose 0x20 and 0x10 bits mean top and right origin, and the length of the image
// ID. Uncompressed 24-bit and 32-bit data stays BGR, while run-length and 16-bit data comes out as
// RGB.
TEST(TgaReader, Forms) {
    // A packet byte with its top bit set repeats one pixel, otherwise raw pixels follow; the low
    // seven bits plus one are the count. So 0x83 is a run of 4, 0x01 is two raw pixels, and 0x85
    // is a run of 6 that a two-pixel image cuts to 2. In 16-bit data the bytes 0x00 0xFC form
    // 0xFC00: red is 31, scaled by 8 to 248, with the top bit ignored.
    const std::vector<ReadCase> cases = {
        {"uncompressed 24-bit: file bytes kept, BGR",
         makeTga(2, 2, 1, 24, {1, 2, 3, 4, 5, 6}),
         true,
         {2, 1, 3, 1, {1, 2, 3, 4, 5, 6}}},
        {"uncompressed 32-bit", makeTga(2, 1, 1, 32, {1, 2, 3, 4}), true, {1, 1, 4, 1, {1, 2, 3, 4}}},
        {"image ID skipped", makeTga(2, 1, 1, 24, {7, 8, 9}, 0, 5), true, {1, 1, 3, 1, {7, 8, 9}}},
        {"run-length: 0x83 repeats one pixel four times, as RGB",
         makeTga(10, 4, 1, 24, {0x83, 1, 2, 3}),
         true,
         {4, 1, 3, 0, rep({3, 2, 1}, 4)}},
        {"run-length 32-bit: raw packet then run",
         makeTga(10, 3, 1, 32, {0x01, 1, 2, 3, 4, 5, 6, 7, 8, 0x80, 9, 10, 11, 12}),
         true,
         {3, 1, 4, 0, {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12}}},
        {"run-length: run crossing the end is cut",
         makeTga(10, 2, 1, 24, {0x85, 1, 2, 3, 0x80, 9, 9, 9}),
         true,
         {2, 1, 3, 0, rep({3, 2, 1}, 2)}},
        {"run-length: raw packet crossing the end is cut",
         makeTga(10, 1, 2, 24, {0x00, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9}),
         true,
         {1, 2, 3, 0, {3, 2, 1, 6, 5, 4}}},
        {"run-length: file ends early, rest zero",
         makeTga(10, 3, 1, 24, {0x00, 1, 2, 3, 0x81}),
         true,
         {3, 1, 3, 0, {3, 2, 1, 0, 0, 0, 0, 0, 0}}},
        {"run-length 16-bit: refused",
         makeTga(10, 1, 1, 16, {0x80, 0xFF, 0x7F}),
         false,
         {},
         ImageFault::TgaRunLengthDepth},
        {"16-bit 0x7FFF is white 248", makeTga(2, 1, 1, 16, {0xFF, 0x7F}), true, {1, 1, 3, 0, {248, 248, 248}}},
        {"16-bit channels: red, green, blue; top bit ignored",
         makeTga(2, 3, 1, 16, {0x00, 0xFC, 0xE0, 0x83, 0x1F, 0x80}),
         true,
         {3, 1, 3, 0, {248, 0, 0, 0, 248, 0, 0, 0, 248}}},
        {"truncated 24-bit: missing and partial pixels zero",
         makeTga(2, 3, 1, 24, {1, 2, 3, 4}),
         true,
         {3, 1, 3, 1, {1, 2, 3, 0, 0, 0, 0, 0, 0}}},
        {"truncated 16-bit: missing pixels black",
         makeTga(2, 2, 1, 16, {0xFF, 0x7F, 0xFF}),
         true,
         {2, 1, 3, 0, {248, 248, 248, 0, 0, 0}}},
        {"top origin: flipped to bottom row first",
         makeTga(2, 1, 2, 24, {1, 1, 1, 2, 2, 2}, 0x20),
         true,
         {1, 2, 3, 1, {2, 2, 2, 1, 1, 1}}},
        {"right origin: mirrored to left to right",
         makeTga(2, 2, 1, 32, {1, 1, 1, 1, 2, 2, 2, 2}, 0x10),
         true,
         {2, 1, 4, 1, {2, 2, 2, 2, 1, 1, 1, 1}}},
        {"run-length, top origin",
         makeTga(10, 1, 2, 24, {0x00, 1, 2, 3, 0x00, 4, 5, 6}, 0x28),
         true,
         {1, 2, 3, 0, {6, 5, 4, 3, 2, 1}}},
        {"colour-mapped 8-bit: refused", makeTga(1, 1, 1, 8, {0}), false, {}, ImageFault::TgaColourMapped},
        {"greyscale 8-bit: refused", makeTga(3, 1, 1, 8, {0}), false, {}, ImageFault::TgaGrey},
        {"run-length greyscale 8-bit: refused", makeTga(11, 1, 1, 8, {0x80, 0}), false, {}, ImageFault::TgaGrey},
        {"run-length colour-mapped 8-bit: refused",
         makeTga(9, 1, 1, 8, {0x80, 0}),
         false,
         {},
         ImageFault::TgaColourMapped},
        {"true colour of 8 bits: refused", makeTga(2, 1, 1, 8, {0}), false, {}, ImageFault::TgaDepth},
        {"zero width", makeTga(2, 0, 1, 24, {}), false, {}, ImageFault::TgaNoPixels},
        {"zero height", makeTga(2, 1, 0, 24, {}), false, {}, ImageFault::TgaNoPixels},
        {"65535 x 65535 x 4 bytes: refused before allocating",
         makeTga(2, 65535, 65535, 32, {1, 2, 3, 4}),
         false,
         {},
         ImageFault::SidesTooLarge},
        // An image ID running past the end leaves nothing to read: a small
        // image comes out zero, a large one is more than the file can hold.
        {"image ID past the end of the file: pixels zero",
         cut(makeTga(2, 2, 1, 24, {}, 0, 200), 18 + 10),
         true,
         {2, 1, 3, 1, Bytes(6, 0)}},
        {"image ID past the end of the file, 300 x 300: refused",
         cut(makeTga(2, 300, 300, 24, {}, 0, 200), 18 + 10),
         false,
         {},
         ImageFault::TgaPixelsMissing},
        {"header cut short", Bytes{0, 0, 2, 0, 0}, false, {}, ImageFault::ShortHeader},
        {"header alone claiming 8192 x 8192: more than the file can hold",
         makeTga(2, 8192, 8192, 24, {}),
         false,
         {},
         ImageFault::TgaPixelsMissing},
        {"run-length claiming 8192 x 8192 from one packet",
         makeTga(10, 8192, 8192, 32, {0xFF, 1, 2, 3, 4}),
         false,
         {},
         ImageFault::TgaPixelsMissing},
    };
    // Short pixel data is filled with zeros rather than refused, but only within limits: from a
    // 28-byte file, 2x1 reads as black, while 300x300 would need 270000 bytes and gives
    // TgaPixelsMissing.
    runCases(cases, "tga", readTga);
    ImageStatus status;
    EXPECT_EQ(readTga("no/such/file.tga", &status).pixels, nullptr);
    EXPECT_EQ(status.fault, ImageFault::NotFound);
}

TEST(ReadImage, ChoosesReaderBySignatureThenExtension) {
    // A bitmap carries its signature and is read whatever its name; a TGA
    // carries none, so its name decides, and a name whose reader finds
    // something else in the file gets that reader's reason.
    TempDir dir;
    const Bytes bitmap = makeBmp(bmp(1, 1, 32, {{1, 2, 3, 4}}));
    const Bytes targa = makeTga(2, 1, 1, 32, {1, 2, 3, 4});
    // The name tex. appears with both contents: the bitmap is read by its signature, while the TGA
    // has no usable extension and is refused. Only the part after the last dot counts, in either
    // case, so a.b.tga and A.TGA are read but noextension-tga is not.
    const struct {
        const char* name;
        const Bytes* content;
        ImageFault fault;
    } cases[] = {
        {"TEX.BMP", &bitmap, ImageFault::None},
        {"tex.Bmp", &bitmap, ImageFault::None},
        {"tex.bmp", &bitmap, ImageFault::None},
        {"a.b.tga", &targa, ImageFault::None},
        {"A.TGA", &targa, ImageFault::None},
        {"tex.bmp2", &bitmap, ImageFault::None},
        {"tex.png", &bitmap, ImageFault::None},
        {"noextension", &bitmap, ImageFault::None},
        {"tex.bmp.png", &bitmap, ImageFault::None},
        {"tex.", &bitmap, ImageFault::None},
        {"tex.targa", &targa, ImageFault::UnknownExtension},
        {"noextension-tga", &targa, ImageFault::UnknownExtension},
        {"tex.", &targa, ImageFault::UnknownExtension},
        {"targa.bmp", &targa, ImageFault::NotBmp},
        {"targa.png", &targa, ImageFault::PngDecoder},
        {"targa.jpg", &targa, ImageFault::JpegDecoder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written under the row's own name, since the name is part of what is being tested.
        const std::string path = dir.write(c.name, *c.content);
        ImageStatus status;
        Image image = readImage(path.c_str(), &status);
        // Pixels and fault must agree: a buffer comes back exactly when no fault is reported.
        EXPECT_EQ(image.pixels != nullptr, c.fault == ImageFault::None);
        EXPECT_EQ(status.fault, c.fault);
        std::free(image.pixels);
    }
    // A null path gives an empty image, and the status argument may be left out.
    EXPECT_EQ(readImage(nullptr).pixels, nullptr);
}

TEST(ReadImage, ReadsOnlyRegularFiles) {
    // A pipe named like an image is refused at once, never waited on.
    TempDir dir;
    // Both names end in an extension that has a reader, so the refusal can come only from the kind
    // of file and not from the name.
    const std::string pipe = dir.file("pipe.bmp");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.tga"));
    for (const std::string& path : {pipe, dir.file("folder.tga")}) {
        SCOPED_TRACE(path);
        ImageStatus status;
        // Opening a pipe for reading normally blocks until something opens it for writing. Nothing
        // here ever does, so a reader that simply opened the path would hang the test.
        EXPECT_EQ(readImage(path.c_str(), &status).pixels, nullptr);
        EXPECT_EQ(status.fault, ImageFault::NotRegularFile);
    }
}

TEST(FlipRows, ReversesRowOrder) {
    // Allocated with malloc to match how the readers' buffers are released, with free.
    unsigned char* pixels = static_cast<unsigned char*>(std::malloc(6));
    const unsigned char rows[] = {1, 2, 3, 4, 5, 6};  // three rows of two bytes
    std::copy(rows, rows + 6, pixels);
    Image image;
    // One pixel of two bytes makes a two-byte row. With three rows the outer two change places and
    // the middle one, 3 4, stays where it is.
    image.width = 1;
    image.height = 3;
    image.bytesPerPixel = 2;
    image.pixels = pixels;
    flipRows(image);
    EXPECT_EQ(Bytes(image.pixels, image.pixels + 6), (Bytes{5, 6, 3, 4, 1, 2}));
    std::free(image.pixels);
    // A default Image has no pixel buffer, and flipping it must leave the pointer null.
    Image empty;
    flipRows(empty);  // no pixels: nothing happens
    EXPECT_EQ(empty.pixels, nullptr);
}

}  // namespace
