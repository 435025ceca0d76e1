// Image decoding: our readers against stb_image on the same files, for each
// format the room may use, at 512, 1024 and 2048 pixels square.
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
    imagewrite::Picture pic;
    pic.width = pic.height = side;
    pic.rgb.resize(rgb.size());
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

}  // namespace

void benchImages(const std::string& directory) {
    for (int side : kSides) {
        const imagewrite::Picture pic = bottomUp(picture(side), side);
        for (const Format& format : kFormats) {
            const std::string path = directory + "/image_" + std::to_string(side) + "_" + format.name + "." +
                                     format.extension;
            const std::string name = std::string("image.") + format.name + "." + std::to_string(side);
            if (!writeFormat(format, path, pic)) {
                note(name + ": cannot write " + path);
                continue;
            }
            // Small images decode in a millisecond or less: more repetitions.
            const int repetitions = side <= 512 ? 4 * kRepetitions : kRepetitions;
            bool ok = true;
            const double ours = medianSeconds([&] {
                Image image = readImage(path.c_str());
                ok = ok && image.pixels;
                std::free(image.pixels);
            }, repetitions);
            const double peer = medianSeconds([&] {
                int w = 0, h = 0, n = 0;
                unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 0);
                ok = ok && pixels;
                stbi_image_free(pixels);
            }, repetitions);
            if (!ok) {
                note(name + ": a reader failed on " + path);
                continue;
            }
            figure(name, ours * 1e3, "ms");
            figure(name + ".stb", peer * 1e3, "ms");
            ratio(name, "stb", ours, peer);
        }
    }
}

}  // namespace bench
