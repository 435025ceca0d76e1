// Why an image could not be read or made a texture, for scripts and in words.
#include <cstdio>
#include <cstring>

#include "image/image.h"

namespace {

// Turns an ImageFault into text for two uses: a short code for scripts and a sentence for people.
// Both come from one table row, found by a linear search on the fault. The code is handed out as
// it stands, while the words serve as a printf format that is filled from the ImageStatus. The
// table and the switch that fills the format therefore form a pair: the conversions in a row's
// words must match, in number and type, the arguments its case passes. There is no mutable state,
// and calls need no order.
struct FaultWords {
    ImageFault fault;
    const char* code;
    // printf format; its arguments are the status's fields as `describe` passes them.
    const char* words;
};

// The multiplication sign in Windows-1250.
#define TIMES "\xD7"

// The None row must stay first, as wordsFor falls back to it; the other rows may stand in any
// order. The compiler can't check these formats against their arguments, because they reach
// snprintf through a pointer.
const FaultWords kFaults[] = {
    {ImageFault::None, "ok", "read"},
    {ImageFault::NotFound, "not-found", "file not found"},
    {ImageFault::CannotOpen, "cannot-open", "cannot be opened: %s"},
    {ImageFault::NotRegularFile, "not-a-file", "not a regular file"},
    {ImageFault::UnknownExtension, "unknown-extension",
     "neither a BMP, JPEG or PNG by its first bytes nor a .bmp, .tga, .jpg, .jpeg or .png name"},
    {ImageFault::ShortHeader, "short-header", "the file ends inside its header"},
    {ImageFault::SidesTooLarge, "too-large", "%lld " TIMES " %lld: larger than %d " TIMES " %d"},
    {ImageFault::TooManyBytes, "too-many-bytes",
     "%lld " TIMES " %lld with %d bytes a pixel: more than the %d MiB an image may take"},
    {ImageFault::OutOfMemory, "out-of-memory", "out of memory"},
    {ImageFault::NoPixels, "no-pixels", "no pixels"},
    {ImageFault::NotBmp, "not-bmp", "not a BMP file (it does not start with \"BM\")"},
    {ImageFault::BmpRle8, "bmp-rle8", "compressed BMP (RLE8) is not read: save it uncompressed"},
    {ImageFault::BmpRle4, "bmp-rle4", "compressed BMP (RLE4) is not read: save it uncompressed"},
    {ImageFault::BmpBitFields, "bmp-bit-fields", "BMP with bit fields is not read: save it as 24-bit"},
    {ImageFault::BmpCompression, "bmp-compression",
     "compressed BMP (compression %lld) is not read: save it uncompressed"},
    {ImageFault::BmpHeaderSize, "bmp-header-size",
     "BMP with a %lld-byte information header is not read: save it as a Windows BMP"},
    {ImageFault::BmpTopDown, "bmp-top-down", "top-down BMP (negative height) is not read: save it bottom-up"},
    {ImageFault::BmpNoPixels, "bmp-no-pixels", "BMP of no pixels (its width or height is 0)"},
    {ImageFault::Bmp16Bit, "bmp-16-bit", "16-bit BMP is not read: save it as 24-bit"},
    {ImageFault::BmpBitCount, "bmp-bit-count", "%lld-bit BMP is not read: save it as 24-bit"},
    {ImageFault::BmpColourTableShort, "bmp-colour-table-short", "BMP colour table cut short: the file ends early"},
    {ImageFault::BmpPixelOffset, "bmp-pixel-offset", "BMP pixel-data offset points into its headers"},
    {ImageFault::BmpPixelsShort, "bmp-pixels-short", "BMP pixel rows cut short: the file ends early"},
    {ImageFault::TgaColourMapped, "tga-colour-mapped",
     "colour-mapped TGA (type %lld) is not read: save it as 24-bit colour"},
    {ImageFault::TgaGrey, "tga-grey", "grey TGA (type %lld) is not read: save it as 24-bit colour"},
    {ImageFault::TgaRunLengthDepth, "tga-rle-depth",
     "run-length TGA of %lld bits is not read: save it as 24 or 32 bits"},
    {ImageFault::TgaDepth, "tga-depth", "%lld-bit TGA is not read: save it as 24 or 32 bits"},
    {ImageFault::TgaNoPixels, "tga-no-pixels", "TGA of no pixels (its width or height is 0)"},
    {ImageFault::TgaPixelsMissing, "tga-pixels-missing", "TGA header claims far more pixels than the file holds"},
    {ImageFault::JpegDecoder, "jpeg-error", "JPEG decoding error: %s"},
    {ImageFault::JpegTooManyScans, "jpeg-too-many-scans", "progressive JPEG of more than 100 scans is refused"},
    {ImageFault::PngDecoder, "png-decoder", "PNG decoding error: %s"},
    {ImageFault::UnreadFormat, "unread-format",
     "%s %s image, a format the program does not read: save it as PNG, JPEG, BMP or TGA"},
    {ImageFault::UnknownSignature, "unknown-signature", "neither a PNG, JPEG, BMP nor TGA 2.0 image by its bytes"},
    {ImageFault::NoTextureSize, "no-texture-size", "the driver gives no usable texture size (%lld)"},
    {ImageFault::UploadFormat, "upload-format", "no texture format for %lld bytes a pixel"},
};

#undef TIMES

// The reference points into the static table, so it stays valid for the whole run.
const FaultWords& wordsFor(ImageFault fault) {
    for (const FaultWords& w : kFaults)
        if (w.fault == fault) return w;
    // Reached only by a fault without a row, which would then read as "ok": a new enumerator needs
    // its own row.
    return kFaults[0];
}

}  // namespace

// The result is a string literal: callers must not free or change it.
const char* imageFaultCode(ImageFault fault) { return wordsFor(fault).code; }

void describeImageStatus(const ImageStatus& s, char* text, std::size_t size) {
    // With no room even for the terminating zero, the buffer is left untouched; past this point
    // the text is always terminated.
    if (size == 0) return;
    const char* format = wordsFor(s.fault).words;
    switch (s.fault) {
        // The status keeps errno as a long long, but strerror takes an int.
        case ImageFault::CannotOpen: std::snprintf(text, size, format, std::strerror(static_cast<int>(s.value))); break;
        // A 20000 by 100 image gives "20000 × 100: larger than 16384 × 16384".
        case ImageFault::SidesTooLarge:
            std::snprintf(text, size, format, s.width, s.height, kMaxImageSide, kMaxImageSide);
            break;
        case ImageFault::TooManyBytes:
            // The shift turns bytes into MiB (268435456 >> 20 = 256), and the cast matches the
            // format's %d, which a size_t would not.
            std::snprintf(text, size, format, s.width, s.height, s.bytesPerPixel,
                          static_cast<int>(kMaxImageBytes >> 20));
            break;
        case ImageFault::JpegDecoder:
        // The decoder's words go in as an argument, never as the format, so a percent sign in them
        // is harmless.
        case ImageFault::PngDecoder: std::snprintf(text, size, format, s.message); break;
        case ImageFault::UnreadFormat:
            // strchr also finds the terminating zero, so an empty message would count as a vowel
            // without the second test. "OpenEXR" gives "an OpenEXR image", "DDS" gives "a DDS
            // image".
            std::snprintf(text, size, format, std::strchr("AEIOU", s.message[0]) && s.message[0] ? "an" : "a",
                          s.message);
            break;
        case ImageFault::BmpCompression:
        case ImageFault::BmpHeaderSize:
        case ImageFault::BmpBitCount:
        case ImageFault::TgaColourMapped:
        case ImageFault::TgaGrey:
        case ImageFault::TgaRunLengthDepth:
        case ImageFault::TgaDepth:
        case ImageFault::NoTextureSize:
        // These rows each hold a single %lld, so the value goes in uncast: a BmpHeaderSize of 12
        // reads "BMP with a 12-byte information header".
        case ImageFault::UploadFormat: std::snprintf(text, size, format, s.value); break;
        // Words without conversions are copied as they are. A row that gains a conversion needs a
        // case above, or its "%lld" would show up literally in the text.
        default: std::snprintf(text, size, "%s", format); break;
    }
}
