// Image decoding: our readers against stb_image on the same files, for each
// format the room may use, at 512, 1024 and 2048 pixels square. Both sides
// end with the same layout, stb_image's (top row first, red before blue):
// ours is timed up to its pixels brought into that layout, and the two
// outputs are compared.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <stb/stb_image.h>

#include "bench_support.h"
#include "benchmarks.h"
#include "image/image.h"

namespace bench {

namespace {

constexpr int kSides[] = {512, 1024, 2048};
constexpr int kJpegQuality = 90;  // a texture saved for looks, not for size

// Texture-like content: smooth gradients under fine noise, with flat patches
// so that run-length packets of both kinds occur.
std::vector<uint8_t> picture(int side) {
    std::vector<uint8_t> rgb(static_cast<size_t>(side) * side * 3);
    uint32_t seed = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const bool flat = ((x / 32) + (y / 32)) % 3 == 0;
            const int noise = flat ? 0 : static_cast<int>(seed >> 28);
            uint8_t* p = &rgb[(static_cast<size_t>(y) * side + x) * 3];
            p[0] = static_cast<uint8_t>((x * 255 / side + noise) & 0xff);
            p[1] = static_cast<uint8_t>((y * 255 / side + noise) & 0xff);
            p[2] = static_cast<uint8_t>(((x + y) * 127 / side + noise) & 0xff);
        }
    }
    return rgb;
}

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = v & 0xff;
    b[at + 1] = (v >> 8) & 0xff;
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xffff);
    put16(b, at + 2, v >> 16);
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// rows of the picture go bottom-up in BMP and TGA files, as those files keep them.
bool writeBmp(const std::string& path, const std::vector<uint8_t>& rgb, int side, bool palette) {
    const int bpp = palette ? 8 : 24;
    const size_t row = (static_cast<size_t>(side) * bpp / 8 + 3) & ~size_t(3);
    const size_t table = palette ? 256 * 4 : 0;
    std::vector<uint8_t> b(54 + table + row * side, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, static_cast<uint32_t>(54 + table));
    put32(b, 14, 40);
    put32(b, 18, side);
    put32(b, 22, side);
    put16(b, 26, 1);
    put16(b, 28, bpp);
    if (palette) {
        // 3-3-2 colour cube.
        for (int i = 0; i < 256; ++i) {
            b[54 + 4 * i + 2] = static_cast<uint8_t>((i >> 5) * 255 / 7);
            b[54 + 4 * i + 1] = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
            b[54 + 4 * i + 0] = static_cast<uint8_t>((i & 3) * 255 / 3);
        }
    }
    for (int y = 0; y < side; ++y) {
        uint8_t* out = &b[54 + table + row * y];
        const uint8_t* in = &rgb[static_cast<size_t>(side - 1 - y) * side * 3];
        for (int x = 0; x < side; ++x, in += 3) {
            if (palette) {
                out[x] = static_cast<uint8_t>((in[0] & 0xe0) | ((in[1] >> 3) & 0x1c) | (in[2] >> 6));
            } else {
                out[3 * x] = in[2];
                out[3 * x + 1] = in[1];
                out[3 * x + 2] = in[0];
            }
        }
    }
    return writeFile(path, b);
}

bool writeTga(const std::string& path, const std::vector<uint8_t>& rgb, int side, bool rle) {
    std::vector<uint8_t> b(18, 0);
    b[2] = rle ? 10 : 2;
    put16(b, 12, side);
    put16(b, 14, side);
    b[16] = 24;
    auto bgr = [&](int x, int y, uint8_t out[3]) {
        const uint8_t* p = &rgb[(static_cast<size_t>(side - 1 - y) * side + x) * 3];
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
    };
    uint8_t px[3], next[3];
    for (int y = 0; y < side; ++y) {
        int x = 0;
        while (x < side) {
            bgr(x, y, px);
            if (!rle) {
                b.insert(b.end(), px, px + 3);
                ++x;
                continue;
            }
            // A run of equal pixels, or else a raw packet up to the next run.
            int run = 1;
            while (x + run < side && run < 128) {
                bgr(x + run, y, next);
                if (next[0] != px[0] || next[1] != px[1] || next[2] != px[2]) break;
                ++run;
            }
            if (run > 1) {
                b.push_back(static_cast<uint8_t>(127 + run));
                b.insert(b.end(), px, px + 3);
                x += run;
                continue;
            }
            int raw = 1;
            while (x + raw < side && raw < 128) {
                uint8_t a[3], c[3];
                bgr(x + raw, y, a);
                if (x + raw + 1 < side) {
                    bgr(x + raw + 1, y, c);
                    if (a[0] == c[0] && a[1] == c[1] && a[2] == c[2]) break;
                }
                ++raw;
            }
            b.push_back(static_cast<uint8_t>(raw - 1));
            for (int k = 0; k < raw; ++k) {
                bgr(x + k, y, px);
                b.insert(b.end(), px, px + 3);
            }
            x += raw;
        }
    }
    return writeFile(path, b);
}

bool writeJpeg(const std::string& path, const std::vector<uint8_t>& rgb, int side) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct c;
    jpeg_error_mgr error;
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = side;
    c.image_height = side;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, kJpegQuality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(&rgb[static_cast<size_t>(c.next_scanline) * side * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(f) == 0;
}

struct Format {
    const char* name;
    const char* extension;
    int kind;  // 0 bmp24, 1 bmp8, 2 tga raw, 3 tga rle, 4 jpeg
};
constexpr Format kFormats[] = {
    {"bmp24", "bmp", 0}, {"bmp8", "bmp", 1}, {"tga_raw", "tga", 2}, {"tga_rle", "tga", 3}, {"jpeg", "jpg", 4}};

bool writeFormat(const Format& format, const std::string& path, const std::vector<uint8_t>& rgb, int side) {
    switch (format.kind) {
        case 0: return writeBmp(path, rgb, side, false);
        case 1: return writeBmp(path, rgb, side, true);
        case 2: return writeTga(path, rgb, side, false);
        case 3: return writeTga(path, rgb, side, true);
        default: return writeJpeg(path, rgb, side);
    }
}

}  // namespace

namespace {

// Rounds over every (size, format) pair; each round takes one timing of both
// readers, in turn first, and visits the pairs forwards or backwards, so
// that the warm-up of a run falls on no size and no reader in particular.
constexpr int kRounds = 4 * kRepetitions;

// What the program's reader gives, brought in place to stb_image's layout:
// top row first, red before blue.
void toPeerLayout(Image& image) {
    flipRows(image);
    if (!image.bgrOrder || image.bytesPerPixel < 3) return;
    const size_t count = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < count; ++i) {
        unsigned char* p = image.pixels + i * image.bytesPerPixel;
        const unsigned char blue = p[0];
        p[0] = p[2];
        p[2] = blue;
    }
    image.bgrOrder = 0;
}

struct Case {
    std::string name, path;
    std::vector<double> ours, peer;
    bool ok = true;
    int largestDifference = 0;  // between the two readers' pixels, once
};

// One timing of each reader, in the given order; the first round also
// compares their pixels.
void timeBoth(Case& c, bool oursFirst, bool compare) {
    Image image;
    unsigned char* theirs = nullptr;
    int w = 0, h = 0, n = 0;
    for (int k = 0; k < 2; ++k) {
        const double t0 = now();
        if ((k == 0) == oursFirst) {
            image = readImage(c.path.c_str());
            if (image.pixels) toPeerLayout(image);
            c.ours.push_back(now() - t0);
        } else {
            theirs = stbi_load(c.path.c_str(), &w, &h, &n, 0);
            c.peer.push_back(now() - t0);
        }
    }
    c.ok = c.ok && image.pixels && theirs;
    if (c.ok && compare) {
        if (w != image.width || h != image.height || n != image.bytesPerPixel) {
            c.ok = false;
        } else {
            const size_t bytes = static_cast<size_t>(w) * h * n;
            for (size_t i = 0; i < bytes; ++i)
                c.largestDifference = std::max(c.largestDifference, std::abs(int(image.pixels[i]) - int(theirs[i])));
        }
    }
    std::free(image.pixels);
    stbi_image_free(theirs);
}

}  // namespace

void benchImages(const std::string& directory) {
    std::vector<Case> cases;
    for (int side : kSides) {
        const std::vector<uint8_t> rgb = picture(side);
        for (const Format& format : kFormats) {
            Case c;
            c.name = std::string("image.") + format.name + "." + std::to_string(side);
            c.path = directory + "/image_" + std::to_string(side) + "_" + format.name + "." + format.extension;
            if (!writeFormat(format, c.path, rgb, side)) {
                note(c.name + ": cannot write " + c.path);
                continue;
            }
            cases.push_back(c);
        }
    }
    for (int round = 0; round < kRounds; ++round) {
        const bool forwards = round % 2 == 0;
        for (size_t i = 0; i < cases.size(); ++i) {
            Case& c = cases[forwards ? i : cases.size() - 1 - i];
            timeBoth(c, (round / 2) % 2 == 0, round == 0);
        }
    }
    for (const Case& c : cases) {
        if (!c.ok) {
            note(c.name + ": a reader failed on " + c.path + ", or the two disagree on its size");
            continue;
        }
        figure(c.name, median(c.ours) * 1e3, "ms");
        figure(c.name + ".stb", median(c.peer) * 1e3, "ms");
        ratio(c.name, "stb", median(c.ours), median(c.peer));
        figure(c.name + ".largest_difference", c.largestDifference, "levels");
    }
}

}  // namespace bench
