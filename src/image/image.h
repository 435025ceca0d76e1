// Images in main memory, the file readers that make them (BMP, TGA, JPEG,
// PNG) and the resampling that brings them to texture sizes.
//
// Contract:
// - Every reader delivers rows bottom row first, left to right, unpadded, as
//   OpenGL expects texture rows. Pixel (x, y) channel k lives at byte
//   ((y * width) + x) * bytesPerPixel + k.
// - A read that fails gives an Image whose pixels are null; its other fields
//   are then without meaning. Readers never show a message; the JPEG decoder's
//   own warnings and errors go to standard error. Given an ImageStatus, they
//   say why they failed (image_faults.cpp puts it in words).
// - Only regular files are read: a pipe or device never blocks a reader.
// - Sizes: a side above kMaxImageSide or a pixel buffer above kMaxImageBytes
//   is refused before anything is allocated, by readers and resampling alike.
//   fitTextureSize alone may make a larger buffer: the texture it makes is
//   bounded by its sides (kMaxImageSide, the driver's limit), and it never
//   holds more than its source, that texture and a few rows.
// - The pixel buffer is malloc'd; whoever holds the Image releases it with
//   std::free.
// - Cost: readers and resampling run once per texture at load time.
#pragma once

#include <cstddef>

struct Image {
    int bytesPerPixel = 0;  // 1 grey, 3 colour, 4 colour and a fourth byte
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;  // owned by whoever holds the Image; null = no image
    unsigned char bgrOrder = 0;       // 1: blue, green, red (, fourth) byte order
};

// The largest texture side drivers allow; the room's textures are at most 2048.
constexpr int kMaxImageSide = 16384;
// 8192 x 8192 with four bytes per pixel: far above any texture the program
// uses, low enough that a hostile header cannot ask for gigabytes.
constexpr std::size_t kMaxImageBytes = std::size_t(256) << 20;

// True when width x height x bytesPerPixel is a buffer the limits above allow
// (sides positive, bytesPerPixel 1 to 4).
bool imageSizeAcceptable(long long width, long long height, int bytesPerPixel);

// ---------------------------------------------------------------------------
// Why an image gives no pixels (image_faults.cpp)

enum class ImageFault {
    None,
    // Any file
    NotFound,    // value: errno
    CannotOpen,  // value: errno
    NotRegularFile,
    UnknownExtension,
    ShortHeader,    // the file ends inside its header
    SidesTooLarge,  // width x height
    TooManyBytes,   // width x height x bytesPerPixel
    OutOfMemory,
    NoPixels,  // sides below 1 or bytes per pixel outside 1 to 4
    // BMP
    NotBmp,
    BmpRle8,
    BmpRle4,
    BmpBitFields,
    BmpCompression,  // value: the compression field
    BmpHeaderSize,   // value: the information header's size
    BmpTopDown,
    BmpNoPixels,  // width or height 0 or negative width
    Bmp16Bit,
    BmpBitCount,  // value: bits per pixel
    BmpColourTableShort,
    BmpPixelOffset,  // the pixel-data offset points into the headers
    BmpPixelsShort,
    // TGA
    TgaColourMapped,    // value: the image type (1 or 9)
    TgaGrey,            // value: the image type (3 or 11)
    TgaRunLengthDepth,  // value: bits per pixel
    TgaDepth,           // value: bits per pixel
    TgaNoPixels,
    TgaPixelsMissing,  // the header claims far more than the file holds
    // JPEG
    JpegDecoder,  // message: the decoder's words
    JpegTooManyScans,
    // PNG
    PngDecoder,  // message: the decoder's words; value: its error number
    // Formats not read, told by their first bytes
    UnreadFormat,      // message: the format's name ("DDS", "WebP")
    UnknownSignature,  // bytes in memory that carry no signature the readers know
    // Texture size and upload
    NoTextureSize,  // value: the driver's limit
    UploadFormat,   // value: bytes per pixel
};

// What went wrong, with the numbers that say it (those that apply).
struct ImageStatus {
    ImageFault fault = ImageFault::None;
    long long width = 0;
    long long height = 0;
    int bytesPerPixel = 0;
    long long value = 0;
    char message[200] = {};
};

// A short name that stays the same, for scripts ("bmp-rle8"); "ok" for None.
const char* imageFaultCode(ImageFault fault);
// The reason in words for an author, in Windows-1250 (as the program's boxes
// take it; the sign in "larger than 16384 × 16384" is byte 0xD7), cut to fit.
void describeImageStatus(const ImageStatus& status, char* text, std::size_t size);

// ---------------------------------------------------------------------------
// Readers (read_image.cpp, image_signature.cpp, read_bmp.cpp, read_tga.cpp,
// read_jpeg.cpp, read_png.cpp). Each fills `status`, when given, on failure
// only.

// Chooses the reader by the file's first bytes: the PNG, JPEG and BMP
// signatures and the TGA 2.0 footer pick their reader whatever the name says
// (a JPEG named .png is read as a JPEG), and the signature of a format the
// program does not read (DDS, PSD, KTX, WebP, GIF, TIFF, OpenEXR, Radiance
// HDR, Basis and a few more) gives UnreadFormat. A file with none of these
// goes by its name's extension: the text after the last '.', at most its
// first four characters, ASCII lower-cased: "bmp", "tga", "jpg", "jpeg" or
// "png" (the reader then gives its own reason when the content is not its
// format); anything else yields no image (UnknownExtension).
Image readImage(const char* fileName, ImageStatus* status = nullptr);

// Uncompressed BMP of 1, 4, 8, 24 or 32 bits, bottom-up, information header
// of 40, 108 or 124 bytes. Palette images become red-green-blue; 24-bit
// images whose rows need no padding and all 32-bit images keep the file's
// blue-green-red order (bgrOrder 1). A palette index past the colour table
// gives black.
Image readBmp(const char* fileName, ImageStatus* status = nullptr);

// TGA: run-length true colour (type 10, 24 or 32 bits) as red-green-blue;
// every other type as uncompressed 24 or 32 bits in the file's blue-green-red
// order (bgrOrder 1) or 16 bits as red-green-blue. Files stored top-first or
// right-to-left are turned into the usual order. Pixels missing from a
// truncated file are zero.
Image readTga(const char* fileName, ImageStatus* status = nullptr);

// JPEG through libjpeg's defaults: colour as red-green-blue, greyscale as one
// byte. A decoding error gives no image; it never ends the program. The
// decoder's memory is capped and a file of more than 100 scans is refused,
// so that a small file cannot take gigabytes or minutes.
Image readJpeg(const char* fileName, ImageStatus* status = nullptr);

// PNG through libspng: grey, grey and alpha, palette, colour and colour and
// alpha, 1 to 16 bits, interlaced or not. Images with alpha (an alpha
// channel or a tRNS chunk) give 4 bytes per pixel, red, green, blue, alpha;
// all others 3, red, green, blue: grey too, as a one-byte image would be
// uploaded as an alpha texture. 16-bit samples keep their high byte; gamma
// and colour chunks are not applied. The sides and bytes limits are checked
// against the header before any pixel is decoded, and ancillary chunks
// (text, profiles) may take at most 64 MiB. A damaged file gives the
// decoder's reason (PngDecoder).
Image readPng(const char* fileName, ImageStatus* status = nullptr);

// An image held in memory (a scene file's own picture): the reader is chosen
// by the signatures readImage looks at; bytes without one give
// UnknownSignature (TGA only with its 2.0 footer, having no other mark).
// `name` only labels messages; the bytes are only read.
Image readImageMemory(const unsigned char* bytes, std::size_t size, const char* name, ImageStatus* status = nullptr);

// Reverses the order of the rows in place. No pixels: nothing happens.
void flipRows(Image& image);

// ---------------------------------------------------------------------------
// Resampling (resample.cpp). Every operation returns a new Image with a
// freshly allocated buffer (null on failure) and the source's bytesPerPixel
// and bgrOrder; the source is only read. All channels are treated alike.

// Brings the image to power-of-two sides no larger than maxTextureSize:
// non-power-of-two sides are stretched to the next power of two by
// resampleBilinear, then sides above the limit are halved (both while both
// are above it, then the width, then the height). The pixels are exactly
// those of these steps done one after another, but the stretched rows are
// made one at a time and go straight through the halvings, so the stretched
// image is never held whole. Replaces the image in place. 1 on success; 0
// when there are no pixels, maxTextureSize is below 1, the source is beyond
// the readers' limits or memory is short (the image then holds no pixels,
// and `status`, when given, says which).
int fitTextureSize(Image& image, int maxTextureSize, ImageStatus* status = nullptr);

// Output column j samples source position j / (newWidth - 1) * width, so the
// last column lands one past the last source column and takes the edge value;
// rows alike. A target side of 1 samples position 0. Channel values are
// truncated toward zero.
Image resampleBilinear(const Image& source, int newWidth, int newHeight);

// Box-filter halvings, integer averages truncated. halveWidth needs a width
// of at least 2, halveHeight a height of at least 2, halveBoth both.
Image halveWidth(const Image& source);
Image halveHeight(const Image& source);
Image halveBoth(const Image& source);
