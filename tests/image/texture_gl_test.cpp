// Texture upload and load on the offscreen driver; the extension flags are
// set by hand so that each driver path is reachable here.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/globals.h"
#include "gl/extensions.h"
#include "support/gl_context.h"
#include "image/texture.h"
#include "image_files.h"
#include "png_writer.h"

namespace {

// Fixture for tests that need a GL context. The extension flags, the size limit and sceneFailed
// are globals that the texture code reads or sets, so SetUp puts them back to one known state
// before each test and a test changes just the ones it is about. The helpers below query whatever
// texture is bound to GL_TEXTURE_2D, so they count on upload and load leaving their texture bound.
class TextureTest : public GlTest {
protected:
    void SetUp() override {
        // The base goes first, so that the values set below have the last word.
        GlTest::SetUp();
        ext::hasBgra = 1;
        ext::hasEdgeClamp = 1;
        ext::hasGenerateMipmap = 0;
        ext::hasTextureCompression = 0;
        ext::maxTextureSize = 1024;
        sceneFailed = 0;
    }

    // Gives the texture a copy of the bytes as its image. The old pixels are released with free,
    // so they must be null or come from malloc, as the new ones do. The caller sees to it that
    // bytes holds w x h x bpp values, for example 24 for 4 x 2 at 3 bytes; nothing here checks it.
    static void fill(Texture& t, int w, int h, int bpp, unsigned char bgr, const Bytes& bytes) {
        std::free(t.image.pixels);
        t.image.width = w;
        t.image.height = h;
        t.image.bytesPerPixel = bpp;
        t.image.bgrOrder = bgr;
        t.image.pixels = static_cast<unsigned char*>(std::malloc(bytes.size()));
        std::memcpy(t.image.pixels, bytes.data(), bytes.size());
    }

    // A property of one mipmap level. A level that was never specified reports width and height 0,
    // which the mipmap test uses to see that no chain exists.
    static GLint levelParameter(int level, GLenum name) {
        GLint v = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &v);
        return v;
    }
    // A property of the texture object as a whole, such as its filters and wrap modes.
    static GLint parameter(GLenum name) {
        GLint v = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
        return v;
    }
    // Level 0 as the driver holds it, converted to the given format; channels must match that
    // format, since it alone sizes the buffer.
    static Bytes readBack(GLenum format, int w, int h, int channels) {
        Bytes out(size_t(w) * h * channels);
        // Rows are packed without gaps. With GL's default of 4, a 1 x 4 alpha texture would start
        // its rows 4 bytes apart and write past the 4-byte buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
};

// One picture in each byte order, with and without the BGRA extension. What the driver holds must
// be the same colours either way; the image in memory may change only where the driver cannot take
// BGR and the swap has to be done by hand.
TEST_F(TextureTest, UploadFormatsWithAndWithoutBgra) {
    // A row of 6 bytes is no multiple of 4: under the default unpack alignment the second row
    // would be read from byte 8 and start with 90 instead of 70.
    const Bytes rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};  // 2 x 2, rows of 6 bytes
    const Bytes bgr = {30, 20, 10, 60, 50, 40, 90, 80, 70, 120, 110, 100};
    // GL gives alpha 1 for a texture stored without alpha, hence 255 in each fourth byte.
    const Bytes rgbaOut = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
    const Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const Bytes bgra = {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16};
    const struct {
        const char* name;
        int width, height, bpp;
        unsigned char bgrOrder;
        int hasBgra;
        Bytes pixels;
        GLint internalFormat;
        Bytes readBackRgba;
        // The image's state after the upload: order 0 with swapped pixels shows that the exchange
        // was done in memory, order 1 with the same pixels that it was left to the driver.
        unsigned char bgrOrderAfter;
        Bytes pixelsAfter;
    } cases[] = {
        {"RGB", 2, 2, 3, 0, 1, rgb, GL_RGB8, rgbaOut, 0, rgb},
        {"BGR with the extension: uploaded unchanged", 2, 2, 3, 1, 1, bgr, GL_RGB8, rgbaOut, 1, bgr},
        {"BGR without it: swapped in memory", 2, 2, 3, 1, 0, bgr, GL_RGB8, rgbaOut, 0, rgb},
        {"RGBA", 2, 2, 4, 0, 0, rgba, GL_RGBA8, rgba, 0, rgba},
        {"BGRA with the extension", 2, 2, 4, 1, 1, bgra, GL_RGBA8, rgba, 1, bgra},
        {"BGRA without it", 2, 2, 4, 1, 0, bgra, GL_RGBA8, rgba, 0, rgba},
        {"RGB one pixel wide: rows of 3 bytes",
         1,
         2,
         3,
         0,
         1,
         {1, 2, 3, 4, 5, 6},
         GL_RGB8,
         {1, 2, 3, 255, 4, 5, 6, 255},
         0,
         {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ext::hasBgra = c.hasBgra;
        Texture t;
        fill(t, c.width, c.height, c.bpp, c.bgrOrder, c.pixels);
        // The arguments are repeat, filter type and compression; the tests below vary them one at
        // a time.
        ASSERT_EQ(t.upload(1, 1, 0), 1);
        EXPECT_NE(t.textureName, 0u);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
        EXPECT_EQ(readBack(GL_RGBA, c.width, c.height, 4), c.readBackRgba);
        EXPECT_EQ(t.image.bgrOrder, c.bgrOrderAfter);
        EXPECT_EQ(Bytes(t.image.pixels, t.image.pixels + c.pixels.size()), c.pixelsAfter);
    }
    // GL keeps an error until it is asked for, so one check after the loop covers the calls of all
    // the cases.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// One channel is stored as alpha alone. The narrow shapes matter for row alignment: at 2 x 2 an
// alignment of 4 would look for the second row at byte 4, just past the end of the pixels.
TEST_F(TextureTest, OneByteImagesAreAlphaTextures) {
    const struct {
        const char* name;
        int width, height;
        Bytes pixels;
    } cases[] = {
        {"2 x 2: rows of 2 bytes", 2, 2, {10, 20, 30, 40}},
        {"1 x 4: rows of 1 byte", 1, 4, {1, 2, 3, 4}},
        {"4 x 1", 4, 1, {5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Texture t;
        fill(t, c.width, c.height, 1, 0, c.pixels);
        ASSERT_EQ(t.upload(1, 0, 0), 1);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA8);
        EXPECT_EQ(readBack(GL_ALPHA, c.width, c.height, 1), c.pixels);
    }
    // Unpack alignment is context state, not the texture's. 4 is GL's default, so any other value
    // here would be left over from upload and would skew later uploads by other code.
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the caller's unpack alignment is restored";
}

// Both the request and the extension are needed; either one alone must give the plain format.
TEST_F(TextureTest, CompressionOnlyWhenAskedAndSupported) {
    const struct {
        int compress, hasCompression;
        bool compressed;
    } cases[] = {{0, 1, false}, {1, 0, false}, {1, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "compress " << c.compress << ", extension " << c.hasCompression);
        ext::hasTextureCompression = c.hasCompression;
        Texture t;
        fill(t, 4, 4, 4, 0, Bytes(64, 200));
        ASSERT_EQ(t.upload(1, 1, c.compress), 1);
        const GLint internal = levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT);
        if (c.compressed) {
            // Which compressed format results is left open; it only has to differ from the plain
            // one.
            EXPECT_NE(internal, GL_RGBA8);
        } else {
            EXPECT_EQ(internal, GL_RGBA8);
            EXPECT_EQ(levelParameter(0, GL_TEXTURE_COMPRESSED_ARB), GL_FALSE);
        }
    }
}

// Each filter type is tried with mipmaps made by the driver and without that extension, and the
// outcome must be the same apart from the GL_GENERATE_MIPMAP_SGIS setting. Type -1 gives the same
// as 1, and type 4 builds the chain although its minifying filter does not sample it.
TEST_F(TextureTest, FiltersAndMipmaps) {
    const struct {
        int filterType;
        GLint mag, min;
        bool mipmaps;
    } cases[] = {
        {-1, GL_LINEAR, GL_LINEAR, false},
        {0, GL_NEAREST, GL_NEAREST, false},
        {1, GL_LINEAR, GL_LINEAR, false},
        {2, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, true},
        {3, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, true},
        {4, GL_LINEAR, GL_LINEAR, true},
    };
    for (int automatic = 0; automatic <= 1; ++automatic)
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "filterType " << c.filterType << ", automatic mipmaps " << automatic);
            ext::hasGenerateMipmap = automatic;
            Texture t;
            // 4 x 2 is not square on purpose: the levels are 4 x 2, 2 x 1 and 1 x 1, so the height
            // reaches 1 a level before the width and must stay there.
            fill(t, 4, 2, 3, 1, Bytes(24, 90));
            ASSERT_EQ(t.upload(1, c.filterType, 0), 1);
            EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), c.mag);
            EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), c.min);
            // The driver is asked to build the chain only when the filter type wants one and the
            // extension is there.
            EXPECT_EQ(parameter(GL_GENERATE_MIPMAP_SGIS), (c.mipmaps && automatic) ? GL_TRUE : GL_FALSE);
            // The chain exists down to 1 x 1 whichever way it was built.
            EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), c.mipmaps ? 2 : 0);
            // Width 0 means that the level does not exist.
            EXPECT_EQ(levelParameter(2, GL_TEXTURE_WIDTH), c.mipmaps ? 1 : 0);
            EXPECT_EQ(levelParameter(2, GL_TEXTURE_HEIGHT), c.mipmaps ? 1 : 0);
        }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Repeat does not depend on the extension. Without repeat, GL_CLAMP_TO_EDGE is used where the
// driver has it and the older GL_CLAMP, which can blend in the border colour, where it has not.
TEST_F(TextureTest, WrapModes) {
    const struct {
        int repeat, hasEdgeClamp;
        GLint wrap;
    } cases[] = {{1, 0, GL_REPEAT}, {1, 1, GL_REPEAT}, {0, 1, GL_CLAMP_TO_EDGE}, {0, 0, GL_CLAMP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "repeat " << c.repeat << ", edge clamp " << c.hasEdgeClamp);
        ext::hasEdgeClamp = c.hasEdgeClamp;
        Texture t;
        fill(t, 1, 1, 4, 0, Bytes(4, 1));
        ASSERT_EQ(t.upload(c.repeat, 1, 0), 1);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), c.wrap);
    }
}

// Upload turns down an image without pixels and one of 2 bytes per pixel, which is none of the 1,
// 3 and 4 byte layouts used above. No texture name may be left behind in either case.
TEST_F(TextureTest, UploadRefusals) {
    Texture empty;
    EXPECT_EQ(empty.upload(1, 1, 0), 0);
    EXPECT_EQ(empty.textureName, 0u);

    Texture twoBytes;
    fill(twoBytes, 1, 1, 2, 0, Bytes(2, 1));
    EXPECT_EQ(twoBytes.upload(1, 1, 0), 0);
    EXPECT_EQ(twoBytes.textureName, 0u);
}

// The whole path of a file: read, fitted to power-of-two sides, uploaded, pixels released. Then
// the same object is loaded twice more, by its stored name and under a lower size limit.
TEST_F(TextureTest, LoadResizesUploadsAndDropsThePixels) {
    TempDir dir;
    BmpSpec s;
    s.width = 3;
    s.height = 3;
    s.rows = {Bytes(9, 10), Bytes(9, 20), Bytes(9, 30)};
    const std::string path = dir.write("wall.BMP", makeBmp(s));

    Texture t;
    ASSERT_EQ(t.load(path.c_str(), 1, 2, 0), 1);
    // The pixels are gone once the driver has them, while size and layout stay on record. The
    // sides are the fitted ones, 4 for the file's 3.
    EXPECT_EQ(t.image.pixels, nullptr);
    EXPECT_EQ(t.image.width, 4);
    EXPECT_EQ(t.image.height, 4);
    EXPECT_EQ(t.image.bytesPerPixel, 3);
    ASSERT_NE(t.fileName, nullptr);
    EXPECT_STREQ(t.fileName, path.c_str());
    EXPECT_NE(t.textureName, 0u);
    // A name that is not 0 proves little; glIsTexture asks the driver whether a texture object
    // stands behind it.
    EXPECT_TRUE(glIsTexture(t.textureName));
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(sceneFailed, 0);

    // No name: the stored one is read again.
    ASSERT_EQ(t.load(nullptr, 0, 0, 0), 1);
    // Passing no name must not lose the stored one, or a further reload would have nothing to
    // read.
    EXPECT_STREQ(t.fileName, path.c_str());
    EXPECT_TRUE(glIsTexture(t.textureName));

    // The driver's limit is applied.
    ext::maxTextureSize = 2;
    ASSERT_EQ(t.load(path.c_str(), 1, 1, 0), 1);
    // 3 is stretched to 4 first and then halved to 2 to meet the limit; the image's record and the
    // driver's level must agree on it.
    EXPECT_EQ(t.image.width, 2);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 2);
}

// BMP rows are padded to a multiple of 4 bytes; 4 pixels of 3 bytes make 12 and need no padding.
// Both sides are powers of two already, so no resampling touches the order of the channels.
TEST_F(TextureTest, BitmapRowsWithoutPaddingKeepBgrWhenTheDriverTakesIt) {
    TempDir dir;
    BmpSpec s;
    s.width = 4;
    s.height = 1;
    s.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    const std::string path = dir.write("row.bmp", makeBmp(s));
    for (int hasBgra = 0; hasBgra <= 1; ++hasBgra) {
        SCOPED_TRACE(hasBgra);
        ext::hasBgra = hasBgra;
        Texture t;
        ASSERT_EQ(t.load(path.c_str(), 1, 1, 0), 1);
        // With the extension the file's BGR goes up as it is and the order stays 1; without it the
        // pixels are swapped and the order becomes 0.
        EXPECT_EQ(t.image.bgrOrder, hasBgra);
        // The same colours either way: the file's 1, 2, 3 are blue, green, red and come back as 3,
        // 2, 1. The brackets round Bytes keep the macro from splitting its argument at the commas.
        EXPECT_EQ(readBack(GL_RGBA, 4, 1, 4), (Bytes{3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255}));
    }
}

TEST_F(TextureTest, MissingFileIsNamedInABox) {
    TempDir dir;
    // A load that works comes first, so that the failure below has a texture and a name it could
    // wrongly destroy.
    const std::string good = dir.write("good.tga", makeTga(2, 1, 1, 24, {1, 2, 3}));
    Texture t;
    ASSERT_EQ(t.load(good.c_str(), 1, 1, 0), 1);
    const unsigned int name = t.textureName;

    const std::string missing = dir.file("missing.jpg");
    isEnglish = 1;
    // The box's text arrives on standard error in these tests, so the capture has to start before
    // the load.
    testing::internal::CaptureStderr();
    EXPECT_EQ(t.load(missing.c_str(), 1, 1, 0), 0);
    const std::string box = testing::internal::GetCapturedStderr();
    // The literal is split before "bor" because a hex escape takes in every hex digit that
    // follows: joined up, the b would become part of \xBA.
    EXPECT_NE(box.find("Nen\xC3\xA1jden\xC3\xBD s\xC3\xBA"
                       "bor: " +
                       missing),
              std::string::npos)
        << box;
    EXPECT_EQ(sceneFailed, 1);
    // The texture object from before stays.
    EXPECT_EQ(t.textureName, name);
    EXPECT_TRUE(glIsTexture(name));
    // The stored name still belongs to the texture that is kept, so a reload without a name goes
    // back to the good file.
    EXPECT_STREQ(t.fileName, good.c_str());
}

// The counterpart of the missing file: here the file exists, so the box must give the reason under
// "Error" and must not say that it was not found.
TEST_F(TextureTest, AFileThatIsThereButCannotBeUsedSaysWhyInItsBox) {
    TempDir dir;
    BmpSpec wide;  // its header alone: the size is refused before the pixels are looked for
    // Above the limit of 16384 that the message quotes.
    wide.width = 20000;
    const std::string tooLarge = dir.write("wide.bmp", makeBmp(wide));
    BmpSpec small;
    small.width = 3;
    small.rows = {Bytes(9, 50)};
    const std::string good = dir.write("small.bmp", makeBmp(small));
    const struct {
        const char* name;
        std::string path;
        int maxTextureSize;
        ImageFault fault;
        std::string box;
        // The two cases differ here: a picture the reader refuses sets the flag, while a driver
        // that offers no texture size leaves it 0.
        int sceneFailed;
    } cases[] = {
        {"over the readers' limits: not called missing", tooLarge, 1024, ImageFault::SidesTooLarge,
         "Error: " + tooLarge + ": 20000 \xC3\x97 1: larger than 16384 \xC3\x97 16384", 1},
        {"no texture size to fit", good, 0, ImageFault::NoTextureSize,
         "Error: " + good + ": the driver gives no usable texture size (0)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not per case, so the flag has to be cleared here or the first
        // case's 1 would show up in the second.
        sceneFailed = 0;
        ext::maxTextureSize = c.maxTextureSize;
        Texture t;
        testing::internal::CaptureStderr();
        EXPECT_EQ(t.load(c.path.c_str(), 1, 1, 0), 0);
        const std::string box = testing::internal::GetCapturedStderr();
        EXPECT_NE(box.find(c.box), std::string::npos) << box;
        // Only the stem of the word is looked for, so that no ending of it slips through.
        EXPECT_EQ(box.find("Nen\xC3\xA1jden"), std::string::npos) << box;
        // The texture keeps the reason after the failed load, so callers can tell the cases apart
        // without reading the box.
        EXPECT_EQ(t.status.fault, c.fault);
        EXPECT_EQ(sceneFailed, c.sceneFailed);
    }
}

TEST_F(TextureTest, AFileInAFormatNotReadIsNotCalledMissing) {
    // Each is there: its box says what it is, under "Error", and start-up
    // still ends as for a missing texture.
    TempDir dir;
    PngLayout small;
    small.width = 2;
    small.height = 2;
    // 2 x 2 pixels of the default colour type, 3 samples each.
    small.samples.assign(12, 7);
    Bytes cutPng = makePng(small);
    // The 12-byte IEND chunk goes, and 8 bytes before it: the last IDAT chunk's 4-byte checksum
    // and the end of its data. The header stays whole, so the fault comes up only while decoding.
    cutPng.resize(cutPng.size() - 20);  // inside the image data
    const struct {
        const char* file;
        Bytes bytes;
        std::string reason;
        std::string memoryReason = "";  // empty: the same; bytes in memory have no name to go by
    } cases[] = {
        {"wall.dds", Bytes{'D', 'D', 'S', ' ', 124, 0, 0, 0, 7, 16, 0, 0},
         "a DDS image, a format the program does not read: save it as PNG, JPEG, BMP or TGA"},
        {"wall.psd", Bytes{'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0},
         "a Photoshop (PSD) image, a format the program does not read"},
        {"wall.png", Bytes{'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '},
         "a WebP image, a format the program does not read"},
        {"cut.png", cutPng, "PNG decoding error: "},
        {"garbage.bmp", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, "not a BMP file",
         "neither a PNG, JPEG, BMP nor TGA 2.0 image by its bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.write(c.file, c.bytes);
        // The same bytes go through both entries, which must fail alike. They part over
        // garbage.bmp: the file is judged by its extension, while bytes in memory have only their
        // signature.
        for (int fromMemory = 0; fromMemory < 2; ++fromMemory) {
            SCOPED_TRACE(fromMemory ? "from memory" : "from the file");
            sceneFailed = 0;
            Texture t;
            testing::internal::CaptureStderr();
            const int loaded = fromMemory ? t.loadMemory(c.file, c.bytes.data(), c.bytes.size(), 1, 1, 0)
                                          : t.load(path.c_str(), 1, 1, 0);
            const std::string box = testing::internal::GetCapturedStderr();
            EXPECT_EQ(loaded, 0);
            // The box names the picture as the caller did: the full path for a file, the bare
            // label for memory.
            const std::string label = fromMemory ? std::string(c.file) : path;
            const std::string& reason = fromMemory && !c.memoryReason.empty() ? c.memoryReason : c.reason;
            // The reason is only the start of what may follow, which leaves the decoder's own
            // words after "PNG decoding error: " open.
            EXPECT_NE(box.find("Error: " + label + ": " + reason), std::string::npos) << box;
            EXPECT_EQ(box.find("Nen\xC3\xA1jden"), std::string::npos) << box;
            EXPECT_EQ(sceneFailed, 1);
            EXPECT_EQ(t.textureName, 0u);
        }
    }
}

TEST_F(TextureTest, LoadMemoryUploadsAPictureTheSceneHolds) {
    // A 3 x 2 colour-and-alpha PNG, stretched to 4 x 2 on upload.
    PngLayout layout;
    layout.width = 3;
    layout.height = 2;
    layout.colourType = 6;
    // 3 x 2 x 4 = 24 samples, at most 230, so each fits 8 bits and has a value of its own.
    for (int i = 0; i < 24; ++i) layout.samples.push_back(uint16_t(i * 10));
    const Bytes png = makePng(layout);
    Texture t;
    testing::internal::CaptureStderr();
    ASSERT_EQ(t.loadMemory("scene.glb#image0", png.data(), png.size(), 1, 1, 0), 1);
    // A load that succeeds must be silent.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(t.textureName, 0u);
    EXPECT_EQ(t.image.pixels, nullptr);
    EXPECT_EQ(t.image.width, 4);
    EXPECT_EQ(t.image.height, 2);
    EXPECT_EQ(t.image.bytesPerPixel, 4);
    // The label is stored like a file name, although no such file exists.
    EXPECT_STREQ(t.fileName, "scene.glb#image0");
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    // The bottom row comes first: its first pixel is the file's pixel (0, 1).
    const Bytes back = readBack(GL_RGBA, 4, 2, 4);
    // Pixel (0, 1) starts at sample 3 x 4 = 12, so it holds 120 to 150. The first column is
    // sampled at position 0, so the stretch from 3 to 4 columns leaves it exact.
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 4), (Bytes{120, 130, 140, 150}));
    EXPECT_EQ(sceneFailed, 0);
}

// A fresh texture has no stored name to fall back on. The load returns 0, yet neither a box nor
// sceneFailed may report it as a failure.
TEST_F(TextureTest, LoadWithoutAnyNameDoesNothing) {
    Texture t;
    testing::internal::CaptureStderr();
    EXPECT_EQ(t.load(nullptr, 1, 1, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(sceneFailed, 0);
    EXPECT_EQ(t.textureName, 0u);
}

TEST_F(TextureTest, DestructionDeletesTheTextureObject) {
    unsigned int name = 0;
    {
        Texture t;
        fill(t, 1, 1, 3, 0, {1, 2, 3});
        ASSERT_EQ(t.upload(1, 1, 0), 1);
        name = t.textureName;
        // Checked while the object lives, since otherwise the check after the scope would also
        // pass for a texture that never existed.
        EXPECT_TRUE(glIsTexture(name));
    }
    // The name was copied out because the texture is gone by now; the context is still there to
    // answer.
    EXPECT_FALSE(glIsTexture(name));
}

}  // namespace
