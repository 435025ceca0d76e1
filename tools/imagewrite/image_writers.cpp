/*
 * Turns in-memory pictures into BMP, TGA and JPEG files. The BMP and TGA writers build the whole
 * file image in a byte vector, headers first, and hand it to one shared routine that opens, writes
 * and closes the file. The JPEG writer instead opens its file first and lets libjpeg stream
 * compressed rows into it. Pixels come in as red-green-blue and leave as blue-green-red in BMP and
 * TGA, while JPEG takes them unchanged.
 */
#include "image_writers.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace imagewrite {

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// A failed open gives an empty pointer, and unique_ptr does not call its deleter on null, so
// callers need only test the result.
File openForWriting(const std::string& path) { return File(std::fopen(path.c_str(), "wb"), &std::fclose); }

// Low byte first whatever the machine's own byte order: 2835 (0x0B13) goes out as 13 0B.
void put16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

bool writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    File f = openForWriting(path);
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    // Buffered data may reach the disk only at the close, so its result counts too. The close
    // stands first so that it runs even after a short write, and release() keeps the deleter from
    // closing a second time.
    return std::fclose(f.release()) == 0 && ok;
}

// The 14-byte file header and the 40-byte information header.
void bmpHeaders(std::vector<uint8_t>& b, int w, int h, int bits, uint32_t paletteBytes, uint32_t pixelBytes) {
    const uint32_t offset = 54 + paletteBytes;
    b.push_back('B');
    b.push_back('M');
    // Size of the whole file: a 5 x 2 picture at 24 bits has 16-byte rows, so 54 + 0 + 32 = 86.
    put32(b, offset + pixelBytes);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, static_cast<uint32_t>(w));
    // A positive height tells readers that the bottom row comes first, which is why both BMP
    // writers can go through y upwards.
    put32(b, static_cast<uint32_t>(h));
    put16(b, 1);
    put16(b, static_cast<unsigned>(bits));
    put32(b, 0);  // no compression
    put32(b, pixelBytes);
    put32(b, 2835);  // 72 dots per inch
    put32(b, 2835);
    put32(b, bits == 8 ? 256 : 0);
    put32(b, 0);
}

}  // namespace

bool writeBmp24(const std::string& path, const Picture& pic) {
    // BMP rows fill whole groups of four bytes: width 5 needs 15, rounded up to 16, so one zero
    // byte follows the pixels.
    const size_t row = (static_cast<size_t>(pic.width) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> b;
    b.reserve(54 + row * pic.height);
    bmpHeaders(b, pic.width, pic.height, 24, 0, static_cast<uint32_t>(row * pic.height));
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t* p = pic.at(x, y);
            b.push_back(p[2]);
            b.push_back(p[1]);
            b.push_back(p[0]);
        }
        for (size_t pad = static_cast<size_t>(pic.width) * 3; pad < row; ++pad) b.push_back(0);
    }
    return writeAll(path, b);
}

// The caller must supply at least width * height indices and 768 palette bytes; neither length is
// checked here.
bool writeBmp8(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
               const std::vector<uint8_t>& palette) {
    const size_t row = (static_cast<size_t>(width) + 3) & ~size_t(3);
    std::vector<uint8_t> b;
    bmpHeaders(b, width, height, 8, 1024, static_cast<uint32_t>(row * height));
    // Palette entries take four bytes in the file, blue first and a zero last, hence the 1024
    // bytes announced to the header.
    for (int i = 0; i < 256; ++i) {
        b.push_back(palette[i * 3 + 2]);
        b.push_back(palette[i * 3 + 1]);
        b.push_back(palette[i * 3 + 0]);
        b.push_back(0);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) b.push_back(indices[static_cast<size_t>(y) * width + x]);
        for (size_t pad = static_cast<size_t>(width); pad < row; ++pad) b.push_back(0);
    }
    return writeAll(path, b);
}

bool writeTga(const std::string& path, const Picture& pic, bool runLength) {
    std::vector<uint8_t> b;
    b.push_back(0);                              // no image ID
    b.push_back(0);                              // no colour map
    b.push_back(runLength ? 10 : 2);             // true colour, run-length or raw
    for (int i = 0; i < 5; ++i) b.push_back(0);  // colour map fields
    put16(b, 0);                                 // origin x
    put16(b, 0);                                 // origin y
    put16(b, static_cast<unsigned>(pic.width));
    put16(b, static_cast<unsigned>(pic.height));
    b.push_back(24);
    b.push_back(0);  // bottom-left origin, no alpha bits
    auto pushPixel = [&](const uint8_t* p) {
        b.push_back(p[2]);
        b.push_back(p[1]);
        b.push_back(p[0]);
    };
    if (!runLength) {
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) pushPixel(pic.at(x, y));
        return writeAll(path, b);
    }
    // Packets never cross a row end, as the format asks of encoders.
    for (int y = 0; y < pic.height; ++y) {
        int x = 0;
        while (x < pic.width) {
            int run = 1;
            // Each candidate is compared with the run's first pixel; 128 is the most that a
            // packet's seven count bits can hold.
            while (x + run < pic.width && run < 128 && std::equal(pic.at(x, y), pic.at(x, y) + 3, pic.at(x + run, y)))
                ++run;
            if (run >= 2) {
                // The high bit marks a run and the rest holds its length less one: five equal
                // pixels give 0x84, then the pixel once.
                b.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
                pushPixel(pic.at(x, y));
                x += run;
                continue;
            }
            // Raw packet up to the next run of two or more.
            int n = 1;
            // Pixel x starts no run, so it is taken unconditionally. For A B C C, n stops at 2
            // because C equals its neighbour, and the next turn packs both Cs as a run.
            while (x + n < pic.width && n < 128 &&
                   !(x + n + 1 < pic.width && std::equal(pic.at(x + n, y), pic.at(x + n, y) + 3, pic.at(x + n + 1, y))))
                ++n;
            b.push_back(static_cast<uint8_t>(n - 1));
            for (int i = 0; i < n; ++i) pushPixel(pic.at(x + i, y));
            x += n;
        }
    }
    return writeAll(path, b);
}

bool writeJpeg(const std::string& path, const Picture& pic, int quality) {
    File f = openForWriting(path);
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler must be in place before the compressor is created, since creation can
    // already report errors.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f.get());
    cinfo.image_width = static_cast<JDIMENSION>(pic.width);
    cinfo.image_height = static_cast<JDIMENSION>(pic.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before; they also reset the
    // transform and quality, so those come after.
    jpeg_set_defaults(&cinfo);
    cinfo.dct_method = JDCT_ISLOW;  // the integer transform: same bytes on every machine
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Top row of the picture first: the last stored row.
        const int y = pic.height - 1 - static_cast<int>(cinfo.next_scanline);
        // libjpeg's row type is not const, but the compressor only reads from it.
        JSAMPROW row = const_cast<JSAMPROW>(pic.at(0, y));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Writes out what is still buffered and the end marker, so it must precede the close.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f.release()) == 0;
}

}  // namespace imagewrite
