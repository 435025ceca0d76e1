// Image decoding: our readers against stb_image on the same files, for each
// format the room may use, at 512, 1024 and 2048 pixels square. Both sides
// end with the same layout, stb_image's (top row first, red before blue):
// ours is timed up to its pixels brought into that layout, and the two
// outputs are compared.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <stb/stb_image.h>

#include "bench_support.h"
#include "benchmarks.h"
#include "image/image.h"
#include "image_writers.h"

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

// The picture in the writers' form: bottom row first, as BMP and TGA keep it.
imagewrite::Picture bottomUp(const std::vector<uint8_t>& rgb, int side) {
    imagewrite::Picture pic(side, side);
    const size_t row = static_cast<size_t>(side) * 3;
    for (int y = 0; y < side; ++y)
        std::copy_n(&rgb[static_cast<size_t>(side - 1 - y) * row], row, &pic.rgb[static_cast<size_t>(y) * row]);
    return pic;
}

// 8-bit form: a 3-3-2 colour cube.
bool writeBmp8(const std::string& path, const imagewrite::Picture& pic) {
    std::vector<uint8_t> palette(256 * 3), indices(static_cast<size_t>(pic.width) * pic.height);
    for (int i = 0; i < 256; ++i) {
        palette[3 * i + 0] = static_cast<uint8_t>((i >> 5) * 255 / 7);
        palette[3 * i + 1] = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
        palette[3 * i + 2] = static_cast<uint8_t>((i & 3) * 255 / 3);
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        const uint8_t* in = &pic.rgb[i * 3];
        indices[i] = static_cast<uint8_t>((in[0] & 0xe0) | ((in[1] >> 3) & 0x1c) | (in[2] >> 6));
    }
    return imagewrite::writeBmp8(path, pic.width, pic.height, indices, palette);
}

struct Format {
    const char* name;
    const char* extension;
    int kind;  // 0 bmp24, 1 bmp8, 2 tga raw, 3 tga rle, 4 jpeg
};
constexpr Format kFormats[] = {
    {"bmp24", "bmp", 0}, {"bmp8", "bmp", 1}, {"tga_raw", "tga", 2}, {"tga_rle", "tga", 3}, {"jpeg", "jpg", 4}};

bool writeFormat(const Format& format, const std::string& path, const imagewrite::Picture& pic) {
    switch (format.kind) {
        case 0: return imagewrite::writeBmp24(path, pic);
        case 1: return writeBmp8(path, pic);
        case 2: return imagewrite::writeTga(path, pic, false);
        case 3: return imagewrite::writeTga(path, pic, true);
        default: return imagewrite::writeJpeg(path, pic, kJpegQuality);
    }
}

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
        const imagewrite::Picture pic = bottomUp(picture(side), side);
        for (const Format& format : kFormats) {
            Case c;
            c.name = std::string("image.") + format.name + "." + std::to_string(side);
            c.path = directory + "/image_" + std::to_string(side) + "_" + format.name + "." + format.extension;
            if (!writeFormat(format, c.path, pic)) {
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
