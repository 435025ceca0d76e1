// Uncompressed Windows bitmaps.
//
// The colour table is read right after the information header of the size
// the header declares, and the pixel rows from the file header's pixel-data
// offset: for the common 40-byte header with rows right after the table both
// are where they have always been, and files with the larger headers that
// current tools write come out unshifted.
#include <cstring>

#include "image/image_local.h"

using namespace image_detail;

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;     // the fields we use all lie in the first 40 bytes
constexpr uint16_t kSignature = 0x4D42;  // "BM"
// Information header sizes whose first 40 bytes have the common layout:
// BITMAPINFOHEADER, and the V4 and V5 headers current tools write.
constexpr uint32_t kHeaderSizes[] = {40, 108, 124};
// Compression field values with names of their own.
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;

bool knownHeaderSize(uint32_t size) {
    for (uint32_t known : kHeaderSizes)
        if (size == known) return true;
    return false;
}

// Bytes of one file row: bits rounded up to whole bytes, then to 4 bytes.
long long fileRowBytes(long long width, int bits) { return ((width * bits + 31) / 32) * 4; }

struct Palette {
    unsigned char rgb[256][3] = {};
    uint32_t count = 0;
};

Image expandPalette(const unsigned char* rows, long long rowBytes, int width, int height, int bits,
                    const Palette& palette) {
    Image out = blankImage(width, height, 3);
    if (!out.pixels) return out;
    unsigned char* dst = out.pixels;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rows + rowBytes * y;
        for (int x = 0; x < width; ++x, dst += 3) {
            unsigned index;
            if (bits == 1)
                index = (row[x >> 3] >> (7 - (x & 7))) & 1;
            else if (bits == 4)
                index = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
            else
                index = row[x];
            // An index past the table the file holds is black (calloc'd).
            if (index < palette.count) std::memcpy(dst, palette.rgb[index], 3);
        }
    }
    return out;
}

// Drops the row padding and turns blue-green-red into red-green-blue.
Image unpadRgb(const unsigned char* rows, long long rowBytes, int width, int height) {
    Image out = blankImage(width, height, 3);
    if (!out.pixels) return out;
    unsigned char* dst = out.pixels;
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = rows + rowBytes * y;
        for (int x = 0; x < width; ++x, src += 3, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return out;
}

// Why a header that names a compression is refused.
Image refuseCompression(ImageStatus* status, uint32_t compression) {
    switch (compression) {
        case kRle8: return refuse(status, ImageFault::BmpRle8);
        case kRle4: return refuse(status, ImageFault::BmpRle4);
        case kBitFields: return refuse(status, ImageFault::BmpBitFields);
        default: return refuse(status, ImageFault::BmpCompression, compression);
    }
}

}  // namespace

Image readBmp(const char* fileName, ImageStatus* status) { return readNamedFile(fileName, status, readBmpStream); }

namespace image_detail {

Image readBmpStream(std::FILE* file, ImageStatus* status) {
    unsigned char header[kFileHeaderBytes + kInfoHeaderBytes] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    // Even a file too short for the headers may show that it is no BMP.
    if (got >= 2 && le16(header) != kSignature) return refuse(status, ImageFault::NotBmp);
    const uint32_t headerSize = le32(header + kFileHeaderBytes);
    if (got >= kFileHeaderBytes + 4 && !knownHeaderSize(headerSize))
        return refuse(status, ImageFault::BmpHeaderSize, headerSize);
    if (got != sizeof header) return refuse(status, ImageFault::ShortHeader);
    const unsigned char* info = header + kFileHeaderBytes;
    const uint32_t pixelOffset = le32(header + 10);
    const int32_t width = static_cast<int32_t>(le32(info + 4));
    const int32_t height = static_cast<int32_t>(le32(info + 8));
    const int bits = le16(info + 14);
    const uint32_t compression = le32(info + 16);
    const uint32_t coloursUsed = le32(info + 32);

    if (compression != 0) return refuseCompression(status, compression);
    // Top-down bitmaps (negative height) are not supported.
    if (height < 0) return refuse(status, ImageFault::BmpTopDown);
    if (width < 1 || height < 1) return refuse(status, ImageFault::BmpNoPixels);
    const bool palette = bits == 1 || bits == 4 || bits == 8;
    if (bits == 16) return refuse(status, ImageFault::Bmp16Bit);
    if (!palette && bits != 24 && bits != 32) return refuse(status, ImageFault::BmpBitCount, bits);
    const int outBytesPerPixel = palette ? 3 : bits / 8;
    if (!imageSizeAcceptable(width, height, outBytesPerPixel))
        return refuseSize(status, width, height, outBytesPerPixel);

    const long long tableStart = kFileHeaderBytes + static_cast<long long>(headerSize);
    if (std::fseek(file, static_cast<long>(tableStart), SEEK_SET) != 0) return refuse(status, ImageFault::ShortHeader);

    Palette table;
    if (palette) {
        const uint32_t capacity = 1u << bits;
        // A larger count is read only as far as the table can hold; the
        // pixel-data offset then skips the rest.
        table.count = coloursUsed == 0 || coloursUsed > capacity ? capacity : coloursUsed;
        unsigned char entries[256 * 4];
        if (std::fread(entries, 4, table.count, file) != table.count)
            return refuse(status, ImageFault::BmpColourTableShort);
        for (uint32_t i = 0; i < table.count; ++i) {
            table.rgb[i][0] = entries[i * 4 + 2];
            table.rgb[i][1] = entries[i * 4 + 1];
            table.rgb[i][2] = entries[i * 4 + 0];
        }
    }
    const long long tableEnd = tableStart + 4LL * table.count;
    if (pixelOffset < tableEnd) return refuse(status, ImageFault::BmpPixelOffset);  // rows overlapping the headers

    const long long rowBytes = fileRowBytes(width, bits);
    const long long blockBytes = rowBytes * height;
    if (std::fseek(file, static_cast<long>(pixelOffset), SEEK_SET) != 0)
        return refuse(status, ImageFault::BmpPixelsShort);
    // The pixel block must be in the file before we allocate room for it.
    const long long available = bytesRemaining(file);
    if (available < 0 || blockBytes > available) return refuse(status, ImageFault::BmpPixelsShort);

    unsigned char* block = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(blockBytes)));
    if (!block) return refuse(status, ImageFault::OutOfMemory);
    if (std::fread(block, 1, static_cast<std::size_t>(blockBytes), file) != static_cast<std::size_t>(blockBytes)) {
        std::free(block);
        return refuse(status, ImageFault::BmpPixelsShort);
    }

    Image out;
    if (palette) {
        out = expandPalette(block, rowBytes, width, height, bits, table);
        std::free(block);
    } else if (static_cast<long long>(width) * outBytesPerPixel == rowBytes) {
        // Rows need no padding: keep the file's bytes and say so.
        out.pixels = block;
        out.width = width;
        out.height = height;
        out.bytesPerPixel = outBytesPerPixel;
        out.bgrOrder = 1;
    } else {
        out = unpadRgb(block, rowBytes, width, height);
        std::free(block);
    }
    if (!out.pixels) return refuse(status, ImageFault::OutOfMemory);
    return out;
}

}  // namespace image_detail
