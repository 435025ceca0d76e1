// What an image is by its own bytes: the readers' formats, and the formats
// people hand out that the program does not read, so that such a texture is
// reported as what it is rather than as missing.
#include <cstring>

#include "image/image_local.h"

namespace image_detail {

namespace {

struct Mark {
    std::size_t offset;
    const char* bytes;
    std::size_t size;
};

// A format the readers do not take, told by up to two marks.
struct Unread {
    const char* name;
    Mark first;
    Mark second;  // size 0: none
};

#define MARK(offset, text) \
    Mark { offset, text, sizeof(text) - 1 }
#define NO_MARK \
    Mark { 0, "", 0 }

const Unread kUnread[] = {
    {"DDS", MARK(0, "DDS "), NO_MARK},
    {"Photoshop (PSD)", MARK(0, "8BPS"), NO_MARK},
    {"KTX", MARK(0, "\xABKTX 11\xBB\r\n\x1A\n"), NO_MARK},
    {"KTX2", MARK(0, "\xABKTX 20\xBB\r\n\x1A\n"), NO_MARK},
    {"WebP", MARK(0, "RIFF"), MARK(8, "WEBP")},
    {"GIF", MARK(0, "GIF87a"), NO_MARK},
    {"GIF", MARK(0, "GIF89a"), NO_MARK},
    {"TIFF", MARK(0, "II*\0"), NO_MARK},
    {"TIFF", MARK(0, "MM\0*"), NO_MARK},
    {"BigTIFF", MARK(0, "II+\0"), NO_MARK},
    {"BigTIFF", MARK(0, "MM\0+"), NO_MARK},
    {"OpenEXR", MARK(0, "v/1\x01"), NO_MARK},
    {"Radiance HDR", MARK(0, "#?RADIANCE"), NO_MARK},
    {"Radiance HDR", MARK(0, "#?RGBE"), NO_MARK},
    // The version (0x10 to 0x13) and header size that follow "sB" are small
    // 16-bit numbers: their high bytes, 0, keep two letters from matching text.
    {"Basis Universal", MARK(0, "sB"), MARK(3, "\0")},
    {"AVIF", MARK(4, "ftypavif"), NO_MARK},
    {"AVIF", MARK(4, "ftypavis"), NO_MARK},
    {"HEIF", MARK(4, "ftypheic"), NO_MARK},
    {"JPEG XL", MARK(0, "\xFF\x0A"), NO_MARK},
    {"JPEG XL", MARK(0, "\0\0\0\x0CJXL \r\n\x87\n"), NO_MARK},
    {"JPEG 2000", MARK(0, "\0\0\0\x0CjP  \r\n\x87\n"), NO_MARK},
    {"JPEG 2000", MARK(0, "\xFF\x4F\xFF\x51"), NO_MARK},
    {"QOI", MARK(0, "qoif"), NO_MARK},
};

#undef MARK
#undef NO_MARK

bool has(const unsigned char* head, std::size_t size, const Mark& mark) {
    return mark.offset + mark.size <= size && std::memcmp(head + mark.offset, mark.bytes, mark.size) == 0;
}

// "BM" alone is two letters; the information header's size that follows the
// 14-byte file header makes it a bitmap (the reader names the sizes it refuses).
bool bitmap(const unsigned char* head, std::size_t size) {
    if (size < 18 || head[0] != 'B' || head[1] != 'M') return false;
    static const uint32_t kInfoSizes[] = {12, 16, 40, 52, 56, 64, 108, 124};
    const uint32_t infoSize = le32(head + 14);
    for (uint32_t known : kInfoSizes)
        if (infoSize == known) return true;
    return false;
}

}  // namespace

Sniffed sniffImage(const unsigned char* head, std::size_t headSize, const unsigned char* tail, std::size_t tailSize) {
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (headSize >= sizeof kPng && std::memcmp(head, kPng, sizeof kPng) == 0) return {Signature::Png};
    if (headSize >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return {Signature::Jpeg};
    if (bitmap(head, headSize)) return {Signature::Bmp};
    for (const Unread& format : kUnread)
        if (has(head, headSize, format.first) && (format.second.size == 0 || has(head, headSize, format.second)))
            return {Signature::Unread, format.name};
    static const char kTgaFooter[] = "TRUEVISION-XFILE.";  // and its terminating zero
    const std::size_t footer = sizeof kTgaFooter;
    if (tailSize >= footer && std::memcmp(tail + tailSize - footer, kTgaFooter, footer) == 0) return {Signature::Tga};
    return {};
}

}  // namespace image_detail
