// The reader chosen by the bytes' own signature: images read from memory
// as their files read, content over a wrong extension, and the formats the
// program does not read named for what they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "image/image.h"
#include "image_files.h"
#include "jpeg_writer.h"
#include "png_writer.h"

namespace {

// A 5 x 3 PNG of `colourType` at 8 bits (palette images: 4 bits, with a tRNS chunk).
PngLayout smallPng(int colourType, bool interlaced) {
    // The three shapes made here differ in more than colour type. A palette row is 5 pixels of 4
    // bits, 20 bits, so each full row ends in a half-filled byte; the 8-bit types have none.
    PngLayout s;
    s.width = 5;
    s.height = 3;
    s.colourType = colourType;
    s.interlaced = interlaced;
    s.bitDepth = colourType == 3 ? 4 : 8;
    const size_t count = size_t(s.width) * s.height * pngChannels(colourType);
    // Samples have to stay below 2^bitDepth. Fifteen palette pixels give indices 0 to 14, all
    // within the 16 entries made below; at 8 bits the 16th sample is 272, brought back to 16 by
    // the remainder.
    for (size_t i = 0; i < count; ++i) s.samples.push_back(uint16_t(colourType == 3 ? i % 16 : i * 17 % 256));
    if (colourType == 3) {
        for (int i = 0; i < 16 * 3; ++i) s.palette.push_back(uint8_t(i * 5));
        // Shorter than the palette on purpose: a PNG reader treats entries past the end of tRNS as
        // opaque, so index 0 is clear, 1 half clear and 2 to 14 solid.
        s.trns = {0, 128, 255};
    }
    return s;
}

// The first n bytes of a file, taken from a copy so that the caller's stays whole; n must not
// exceed the size, or resize would add zeros instead. The 40 used below keep the 8-byte signature,
// the 25 bytes of IHDR and 7 bytes of the chunk after it: enough to be known as a PNG, with no
// pixel to decode.
Bytes cut(Bytes b, size_t n) {
    b.resize(n);
    return b;
}

// A TGA 2.0 file: the old one followed by the footer that marks it.
Bytes withTgaFooter(Bytes tga) {
    // Two 4-byte offsets, both zero: the file has neither an extension area nor a developer
    // directory.
    const Bytes footer = {0, 0, 0, 0, 0, 0, 0, 0};
    tga.insert(tga.end(), footer.begin(), footer.end());
    const char mark[] = "TRUEVISION-XFILE.";
    // sizeof counts the closing NUL, which belongs to the mark: 17 characters and the NUL make 18,
    // and with the offsets the footer is 26 bytes. It must be the last thing in the file, since it
    // is looked for from the end.
    tga.insert(tga.end(), mark, mark + sizeof mark);
    return tga;
}

// Each readable picture is decoded twice, from memory and from a file with the proper extension,
// and the two results must agree in size, layout and pixels. The damaged or unknown ones are only
// tried from memory and must give their own fault and no pixels.
TEST(ImageMemory, ReadsEachSignatureAsItsFileReads) {
    TempDir dir;
    JpegSpec jpeg;
    jpeg.width = 9;
    jpeg.height = 5;
    Bytes jpegPixels(size_t(9) * 5 * 3);
    for (size_t i = 0; i < jpegPixels.size(); ++i) jpegPixels[i] = uint8_t(i * 13);
    const Bytes tga = makeTga(2, 3, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    const struct {
        const char* name;  // as a file: the name that reads it
        Bytes bytes;
        ImageFault fault;
    } cases[] = {
        {"a.png", makePng(smallPng(3, true)), ImageFault::None},
        {"a.jpg", encodeJpeg(jpeg, jpegPixels), ImageFault::None},
        {"a.bmp", makeRgbBmp(3, {Bytes(9, 40), Bytes(9, 80)}), ImageFault::None},
        {"a.tga", withTgaFooter(tga), ImageFault::None},
        {"", tga, ImageFault::UnknownSignature},  // an old TGA carries no mark at all
        {"", Bytes{'D', 'D', 'S', ' ', 124, 0, 0, 0}, ImageFault::UnreadFormat},
        {"", Bytes{}, ImageFault::ShortHeader},
        {"", cut(makePng(smallPng(2, false)), 40), ImageFault::PngDecoder},
        {"", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16}, ImageFault::JpegDecoder},
    };
    for (const auto& c : cases) {
        // The failing cases have an empty name, so their trace shows the expected fault's code
        // instead.
        SCOPED_TRACE(c.name[0] ? c.name : imageFaultCode(c.fault));
        ImageStatus status;
        // The name given has no extension, so the format can only come from the bytes.
        Image image = readImageMemory(c.bytes.data(), c.bytes.size(), "picture", &status);
        EXPECT_EQ(status.fault, c.fault) << status.message;
        if (c.fault == ImageFault::None) {
            // Stops here on failure, because the comparison below reads through both pixel
            // pointers.
            ASSERT_NE(image.pixels, nullptr);
            Image file = readImage(dir.write(c.name, c.bytes).c_str());
            ASSERT_NE(file.pixels, nullptr);
            EXPECT_EQ(image.width, file.width);
            EXPECT_EQ(image.height, file.height);
            EXPECT_EQ(image.bytesPerPixel, file.bytesPerPixel);
            EXPECT_EQ(image.bgrOrder, file.bgrOrder);
            const size_t bytes = size_t(image.width) * image.height * image.bytesPerPixel;
            EXPECT_EQ(Bytes(image.pixels, image.pixels + bytes), Bytes(file.pixels, file.pixels + bytes));
            std::free(file.pixels);
        } else {
            EXPECT_EQ(image.pixels, nullptr);
        }
        // The caller owns the pixels. For a refused picture the pointer is null, which free
        // accepts.
        std::free(image.pixels);
    }
    // A null pointer with a size that is not zero must be refused before a byte is read.
    EXPECT_EQ(readImageMemory(nullptr, 5, "null").pixels, nullptr);
}

TEST(ReadImage, ContentWinsOverAWrongExtension) {
    // What users' tools write under the wrong name is read for what it is;
    // only TGA, which has no mark, still goes by its name.
    TempDir dir;
    JpegSpec jpeg;
    const Bytes jpegFile = encodeJpeg(jpeg, Bytes(8 * 8 * 3, 90));
    // Grey and alpha comes out as 4 bytes per pixel and the JPEG as 3, so bytesPerPixel below
    // tells which of the two decoders did the work.
    const Bytes pngFile = makePng(smallPng(4, false));
    const struct {
        const char* name;
        // Points at the two files above, which several rows share and which outlive the table.
        const Bytes* bytes;
        int bytesPerPixel;
    } cases[] = {
        {"photo.png", &jpegFile, 3}, {"photo.tga", &jpegFile, 3}, {"alpha.jpg", &pngFile, 4},
        {"alpha.bmp", &pngFile, 4},  {"alpha", &pngFile, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageStatus status;
        Image image = readImage(dir.write(c.name, *c.bytes).c_str(), &status);
        ASSERT_NE(image.pixels, nullptr) << imageFaultCode(status.fault);
        EXPECT_EQ(image.bytesPerPixel, c.bytesPerPixel);
        std::free(image.pixels);
    }
}

TEST(ReadImage, FormatsNotReadAreNamedByTheirSignature) {
    TempDir dir;
    // The size is passed by hand because most of these headers hold NUL bytes, at which a plain C
    // string would end.
    auto bytes = [](const char* text, size_t size) { return Bytes(text, text + size); };
    const struct {
        const char* file;
        Bytes start;
        const char* format;
        // The format with its article, as the sentence for the user begins; the field above is the
        // bare name that status.message carries.
        const char* words;
    } cases[] = {
        {"wall.dds", bytes("DDS |\0\0\0\x07\x10\0\0", 12), "DDS", "a DDS image"},
        {"wall.psd", bytes("8BPS\0\x01\0\0\0\0\0\0", 12), "Photoshop (PSD)", "a Photoshop (PSD) image"},
        {"wall.ktx", bytes("\xABKTX 11\xBB\r\n\x1A\n\x01\x02\x03\x04", 16), "KTX", "a KTX image"},
        {"wall.ktx2", bytes("\xABKTX 20\xBB\r\n\x1A\n\0\0\0\0", 16), "KTX2", "a KTX2 image"},
        {"wall.webp", bytes("RIFF\x24\0\0\0WEBPVP8 ", 16), "WebP", "a WebP image"},
        {"wall.gif", bytes("GIF89a\x01\0\x01\0\0\0", 12), "GIF", "a GIF image"},
        {"wall.tif", bytes("II*\0\x08\0\0\0", 8), "TIFF", "a TIFF image"},
        {"wall.tiff", bytes("MM\0*\0\0\0\x08", 8), "TIFF", "a TIFF image"},
        {"wall.exr", bytes("v/1\x01\x02\0\0\0", 8), "OpenEXR", "an OpenEXR image"},
        {"sky.hdr", bytes("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n", 34), "Radiance HDR", "a Radiance HDR image"},
        {"sky.hdr", bytes("#?RGBE\n", 7), "Radiance HDR", "a Radiance HDR image"},
        {"wall.basis", bytes("sB\x13\0\x4D\0\0\0", 8), "Basis Universal", "a Basis Universal image"},
        {"wall.avif",
         bytes("\0\0\0\x1C"
               "ftypavif\0\0\0\0",
               16),
         "AVIF", "an AVIF image"},
        // The signature is believed over the name, and a name the readers
        // take does not make it readable.
        {"wall.png", bytes("DDS |\0\0\0", 8), "DDS", "a DDS image"},
        {"wall.tga", bytes("GIF87a\x01\0", 8), "GIF", "a GIF image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + c.format);
        Bytes file = c.start;
        // Zeros stand in for the rest of the file: a 12-byte start becomes 76 bytes, so the answer
        // has to come from the first bytes and not from the file being too short.
        file.resize(file.size() + 64, 0);
        ImageStatus status;
        EXPECT_EQ(readImage(dir.write(c.file, file).c_str(), &status).pixels, nullptr);
        EXPECT_EQ(status.fault, ImageFault::UnreadFormat);
        EXPECT_STREQ(status.message, c.format);
        EXPECT_STREQ(imageFaultCode(status.fault), "unread-format");
        // Room to spare: the longest sentence expected here has 93 characters.
        char words[256];
        describeImageStatus(status, words, sizeof words);
        EXPECT_EQ(std::string(words),
                  std::string(c.words) + ", a format the program does not read: save it as PNG, JPEG, BMP or TGA");
        // A second status, so that a fault left by the file reading cannot pass for one set by the
        // memory reading.
        ImageStatus memory;
        EXPECT_EQ(readImageMemory(file.data(), file.size(), c.file, &memory).pixels, nullptr);
        EXPECT_EQ(memory.fault, ImageFault::UnreadFormat);
        EXPECT_STREQ(memory.message, c.format);
    }
}

}  // namespace
