// PNG files of every colour type, depth and interlacing, written in the
// test, read to the pixels their samples say and, where ImageMagick is
// installed (LUMIVAR_CONVERT), to the pixels it reads from the same files;
// damaged files with the decoder's reason, from a file and from memory.
#include <gtest/gtest.h>

#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "image/image.h"
#include "image_files.h"
#include "imagemagick_run.h"
#include "png_writer.h"

namespace {

struct Kind {
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced = false;
    bool trns = false;
    int width = 13;  // odd, and not a multiple of 8: rows end inside a byte and every pass has pixels
    int height = 11;
};

// Samples that change from pixel to pixel and channel to channel, each below 2^depth.
PngLayout specFor(const Kind& k) {
    PngLayout s;
    s.width = k.width;
    s.height = k.height;
    s.bitDepth = k.bitDepth;
    s.colourType = k.colourType;
    s.interlaced = k.interlaced;
    const int channels = pngChannels(k.colourType);
    const uint32_t limit = 1u << k.bitDepth;
    const int entries = k.bitDepth < 8 ? int(limit) : 200;  // fewer than 256: indices stay inside the palette
    for (int y = 0; y < k.height; ++y)
        for (int x = 0; x < k.width; ++x)
            for (int c = 0; c < channels; ++c) {
                const uint32_t v = uint32_t(x * 7919 + y * 104729 + c * 15485863) * 2654435761u >> 7;
                s.samples.push_back(uint16_t(k.colourType == 3 ? v % entries : v % limit));
            }
    if (k.colourType == 3)
        for (int i = 0; i < entries; ++i) {
            s.palette.push_back(uint8_t(i * 37 + 5));
            s.palette.push_back(uint8_t(255 - i * 11));
            s.palette.push_back(uint8_t(i * i));
        }
    if (k.trns) {
        // The colour of the first pixel becomes transparent wherever it occurs;
        // a palette gives alpha to its first entries only.
        if (k.colourType == 3) {
            const int alphas = entries < 5 ? entries - 1 : 5;
            for (int i = 0; i < alphas; ++i) s.trns.push_back(uint8_t(i * 60));
        } else {
            for (int c = 0; c < channels; ++c) {
                s.trns.push_back(uint8_t(s.samples[c] >> 8));
                s.trns.push_back(uint8_t(s.samples[c]));
            }
        }
    }
    return s;
}

bool hasAlpha(const Kind& k) { return k.trns || k.colourType == 4 || k.colourType == 6; }

// A sample at its depth as 8 bits: low depths scaled to 0-255, 16 bits cut to their high byte.
uint8_t to8(uint16_t v, int depth) {
    if (depth == 16) return uint8_t(v >> 8);
    return uint8_t(v * 255 / ((1u << depth) - 1));
}

// Red, green, blue, alpha of every pixel, top row first, from the samples alone.
Bytes expectedRgba(const PngLayout& s) {
    const int channels = pngChannels(s.colourType);
    Bytes out;
    for (int i = 0; i < s.width * s.height; ++i) {
        const uint16_t* p = &s.samples[size_t(i) * channels];
        uint8_t rgba[4] = {0, 0, 0, 255};
        switch (s.colourType) {
            case 0:
            case 4:
                rgba[0] = rgba[1] = rgba[2] = to8(p[0], s.bitDepth);
                if (s.colourType == 4) rgba[3] = to8(p[1], s.bitDepth);
                break;
            case 3:
                std::memcpy(rgba, &s.palette[size_t(p[0]) * 3], 3);
                if (p[0] < s.trns.size()) rgba[3] = s.trns[p[0]];
                break;
            default:
                for (int c = 0; c < channels; ++c) rgba[c] = to8(p[c], s.bitDepth);
        }
        if (!s.trns.empty() && (s.colourType == 0 || s.colourType == 2)) {
            bool same = true;
            for (int c = 0; c < channels; ++c) same = same && p[c] == s.samples[c];
            if (same) rgba[3] = 0;
        }
        out.insert(out.end(), rgba, rgba + 4);
    }
    return out;
}

// The image's pixels top row first, as red, green, blue, alpha (255 where it has none).
Bytes topFirstRgba(const Image& image) {
    Bytes out;
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.pixels + (size_t(y) * image.width + x) * image.bytesPerPixel;
            out.insert(out.end(), p, p + 3);
            out.push_back(image.bytesPerPixel == 4 ? p[3] : 255);
        }
    return out;
}

const Kind kKinds[] = {
    {"grey 1 bit", 0, 1},
    {"grey 2 bits", 0, 2},
    {"grey 4 bits", 0, 4},
    {"grey 8 bits", 0, 8},
    {"grey 16 bits", 0, 16},
    {"grey 8 bits with tRNS", 0, 8, false, true},
    {"grey 16 bits with tRNS", 0, 16, false, true},
    {"grey and alpha 8 bits", 4, 8},
    {"grey and alpha 16 bits", 4, 16},
    {"palette 1 bit", 3, 1},
    {"palette 2 bits", 3, 2},
    {"palette 4 bits", 3, 4},
    {"palette 8 bits", 3, 8},
    {"palette 4 bits with tRNS", 3, 4, false, true},
    {"palette 8 bits with tRNS", 3, 8, false, true},
    {"colour 8 bits", 2, 8},
    {"colour 16 bits", 2, 16},
    {"colour 8 bits with tRNS", 2, 8, false, true},
    {"colour and alpha 8 bits", 6, 8},
    {"colour and alpha 16 bits", 6, 16},
    {"interlaced grey 1 bit", 0, 1, true},
    {"interlaced grey 4 bits", 0, 4, true},
    {"interlaced palette 2 bits with tRNS", 3, 2, true, true},
    {"interlaced colour 16 bits", 2, 16, true},
    {"interlaced colour and alpha 8 bits", 6, 8, true},
    {"interlaced grey and alpha 16 bits", 4, 16, true},
    {"interlaced 3 x 2: passes without pixels", 2, 8, true, false, 3, 2},
    {"interlaced 1 x 1", 6, 16, true, false, 1, 1},
    {"one row 1 x 9 grey 2 bits", 0, 2, false, false, 1, 9},
};

TEST(Png, EveryKindReadsToItsSamples) {
    TempDir dir;
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const PngLayout layout = specFor(k);
        const std::string path = dir.write("kind.png", makePng(layout));
        ImageStatus status;
        Image image = readImage(path.c_str(), &status);
        ASSERT_NE(image.pixels, nullptr) << imageFaultCode(status.fault) << ": " << status.message;
        EXPECT_EQ(image.width, k.width);
        EXPECT_EQ(image.height, k.height);
        EXPECT_EQ(image.bytesPerPixel, hasAlpha(k) ? 4 : 3);
        EXPECT_EQ(image.bgrOrder, 0);
        EXPECT_EQ(topFirstRgba(image), expectedRgba(layout));
        std::free(image.pixels);
    }
}

#ifdef LUMIVAR_CONVERT
// ImageMagick's 16-bit output cut to its high byte is each sample as this
// reader gives it, for every depth (a 1-bit 1 is 65535, an 8-bit v is v x 257).
TEST(Png, EveryKindReadsAsImageMagickReadsIt) {
    TempDir dir;
    const std::string convert = LUMIVAR_CONVERT;
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::string path = dir.write("kind.png", makePng(specFor(k)));
        Image image = readImage(path.c_str());
        ASSERT_NE(image.pixels, nullptr);
        const imagemagick::Outcome read =
            imagemagick::execute(convert + " " + imagemagick::quoted(path) + " -depth 16 -endian MSB rgba:-", dir);
        ASSERT_TRUE(read.ok) << read.report;
        ASSERT_EQ(read.output.size(), size_t(k.width) * k.height * 8) << read.report;
        Bytes theirs;
        for (size_t i = 0; i < read.output.size(); i += 2) theirs.push_back(read.output[i]);
        EXPECT_EQ(topFirstRgba(image), theirs);
        std::free(image.pixels);
    }
}

// What a real encoder writes (libpng through ImageMagick, with its adaptive
// row filters, which the test's own files never use) reads as ImageMagick
// reads it.
TEST(Png, FilesImageMagickWritesReadAsItReadsThem) {
    TempDir dir;
    const std::string convert = LUMIVAR_CONVERT;
    std::string ppm = "P6\n37 23\n255\n";
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            ppm += char(x * 7);
            ppm += char(y * 11);
            ppm += char((x * y * 5 + 40) % 256);
        }
    const std::string source = dir.write("source.ppm", ppm);
    const struct {
        const char* name;
        const char* options;
        const char* coder;  // ImageMagick's output coder: PNG48 and PNG64 keep 16 bits
        int bytesPerPixel;
    } cases[] = {
        {"colour", "", "", 3},
        {"colour 16 bits", "", "PNG48:", 3},
        {"colour and alpha", "-alpha on -channel A -fx 0.5 +channel", "", 4},
        {"colour and alpha 16 bits, interlaced", "-alpha on -channel A -fx 0.3 +channel -interlace PNG", "PNG64:", 4},
        {"grey", "-colorspace Gray -define png:color-type=0", "", 3},
        {"grey 16 bits", "-colorspace Gray -define png:color-type=0 -define png:bit-depth=16", "", 3},
        {"palette", "-colors 16 -define png:color-type=3", "", 3},
        {"palette, interlaced", "-colors 200 -define png:color-type=3 -interlace PNG", "", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file("written.png");
        const imagemagick::Outcome written = imagemagick::execute(
            convert + " " + imagemagick::quoted(source) + " " + c.options + " " + imagemagick::quoted(c.coder + file),
            dir);
        ASSERT_TRUE(written.ok) << written.report;
        Image image = readImage(file.c_str());
        ASSERT_NE(image.pixels, nullptr);
        EXPECT_EQ(image.bytesPerPixel, c.bytesPerPixel);
        const imagemagick::Outcome read =
            imagemagick::execute(convert + " " + imagemagick::quoted(file) + " -depth 16 -endian MSB rgba:-", dir);
        ASSERT_TRUE(read.ok) << read.report;
        Bytes theirs;
        for (size_t i = 0; i < read.output.size(); i += 2) theirs.push_back(read.output[i]);
        EXPECT_EQ(topFirstRgba(image), theirs);
        std::free(image.pixels);
    }
}
#endif

// A copy of `png` whose chunk of `type` has a wrong CRC (its data intact).
Bytes breakCrc(Bytes png, const char* type) {
    for (size_t at = 8; at + 8 <= png.size();) {
        const uint32_t length = (uint32_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        if (std::memcmp(&png[at + 4], type, 4) == 0) {
            png[at + 8 + length] ^= 0x55;
            return png;
        }
        at += 12 + length;
    }
    return png;
}

Bytes cut(Bytes b, size_t n) {
    b.resize(n);
    return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A header alone: the size is judged before the pixels are looked for.
Bytes headerOnly(uint32_t width, uint32_t height, int depth, int colourType) {
    return concat({pngSignature(), pngHeader(width, height, depth, colourType, false), pngChunk("IEND", {})});
}

TEST(Png, DamagedFilesSayWhy) {
    TempDir dir;
    Kind k{"colour", 2, 8, false, false, 64, 64};
    const Bytes good = makePng(specFor(k));
    PngLayout palette = specFor({"palette", 3, 8});
    palette.palette.clear();
    Bytes badStream = good;
    {
        // Zlib's header survives; the deflate data after it does not.
        PngLayout one = specFor(k);
        one.idatChunks = 1;
        const Bytes data = pngImageData(one);
        Bytes broken = data;
        for (size_t i = 2; i < broken.size(); ++i) broken[i] = uint8_t(0xFF - i);
        badStream =
            concat({pngSignature(), pngHeader(64, 64, 8, 2, false), pngChunk("IDAT", broken), pngChunk("IEND", {})});
    }
    const struct {
        const char* name;
        Bytes file;
        ImageFault fault;
        int decoderError;                 // PngDecoder: libspng's error number
        long long width = 0, height = 0;  // size faults: the sides the reason names
    } cases[] = {
        {"cut inside the image data", cut(good, good.size() * 2 / 3), ImageFault::PngDecoder, SPNG_IO_EOF},
        {"cut inside the header", cut(good, 20), ImageFault::PngDecoder, SPNG_IO_EOF},
        {"signature alone", pngSignature(), ImageFault::PngDecoder, SPNG_IO_EOF},
        {"header CRC wrong", breakCrc(good, "IHDR"), ImageFault::PngDecoder, SPNG_ECHUNK_CRC},
        {"image data CRC wrong", breakCrc(good, "IDAT"), ImageFault::PngDecoder, SPNG_ECHUNK_CRC},
        {"deflate data damaged", badStream, ImageFault::PngDecoder, SPNG_EIDAT_STREAM},
        {"palette image without a palette", makePng(palette), ImageFault::PngDecoder, SPNG_ENOPLTE},
        {"width 0", headerOnly(0, 5, 8, 2), ImageFault::PngDecoder, SPNG_EWIDTH},
        {"bit depth 3", headerOnly(5, 5, 3, 0), ImageFault::PngDecoder, SPNG_EBIT_DEPTH},
        {"100000 x 100000: refused before decoding", headerOnly(100000, 100000, 8, 6), ImageFault::SidesTooLarge, 0,
         100000, 100000},
        {"2^31 - 1 square: the largest header PNG allows", headerOnly(0x7FFFFFFF, 0x7FFFFFFF, 16, 6),
         ImageFault::SidesTooLarge, 0, 0x7FFFFFFF, 0x7FFFFFFF},
        {"16000 x 16000 colour and alpha: more bytes than an image may take", headerOnly(16000, 16000, 8, 6),
         ImageFault::TooManyBytes, 0, 16000, 16000},
        {"16000 x 16000 grey: 3 bytes a pixel once read", headerOnly(16000, 16000, 1, 0), ImageFault::TooManyBytes, 0,
         16000, 16000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("damaged.png", c.file);
        for (int fromMemory = 0; fromMemory < 2; ++fromMemory) {
            SCOPED_TRACE(fromMemory ? "from memory" : "from the file");
            ImageStatus status;
            Image image = fromMemory ? readImageMemory(c.file.data(), c.file.size(), "damaged.png", &status)
                                     : readImage(path.c_str(), &status);
            EXPECT_EQ(image.pixels, nullptr);
            std::free(image.pixels);
            char words[256];
            describeImageStatus(status, words, sizeof words);
            EXPECT_EQ(status.fault, c.fault) << words;
            if (c.fault == ImageFault::PngDecoder) {
                // A cut file reads to its end from memory as from the file.
                EXPECT_EQ(status.value, c.decoderError) << words;
                EXPECT_EQ(std::string(words), "PNG decoding error: " + std::string(spng_strerror(c.decoderError)));
                EXPECT_STREQ(imageFaultCode(status.fault), "png-decoder");
            } else {
                EXPECT_EQ(status.width, c.width);
                EXPECT_EQ(status.height, c.height);
            }
        }
    }
}

}  // namespace
