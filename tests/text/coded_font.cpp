/*
 * Writes 256 x 256 bitmap files made of 16 x 16 flat-coloured glyph cells, and turns a pixel read
 * back from the window into a glyph number again. Both writers pass a colour rule to one shared
 * template, which builds the file in memory and then saves it. The decoder depends on the coded
 * rule: green is 255 in every cell, so even glyph 0 differs from the black background. An empty
 * path means the file could not be opened; otherwise the caller has to delete it.
 */
#include "coded_font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSide = 256;  // 16 texels per cell: drawn 1:1 in an 800 x 600 window
constexpr int kCell = kSide / 16;

template <typename Colour>
std::string writeImage(const char* name, Colour colourOfGlyph) {
    // One file per process: tests of one binary run in parallel processes.
    const std::string path =
        ::testing::TempDir() + "lumivar_" + name + "_" + std::to_string(static_cast<long>(getpid())) + ".bmp";
    std::vector<uint8_t> file;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](unsigned v) {
        file.push_back(static_cast<uint8_t>(v));
        file.push_back(static_cast<uint8_t>(v >> 8));
    };
    // No row padding is counted or written: bitmap rows must fill a multiple of 4 bytes, and 256 *
    // 3 = 768 does. Another side length may need padding.
    const uint32_t pixelBytes = kSide * kSide * 3;
    file.push_back('B');
    file.push_back('M');
    put32(54 + pixelBytes);
    put32(0);
    put32(54);
    put32(40);
    put32(kSide);
    put32(kSide);
    put16(1);
    put16(24);
    put32(0);
    put32(pixelBytes);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    for (int fileRow = 0; fileRow < kSide; ++fileRow) {
        const int pictureRow = kSide - 1 - fileRow;  // bottom-up file, cells counted from the top
        for (int x = 0; x < kSide; ++x) {
            // Row 20 from the top and x = 35 lie in cell row 1, column 2: glyph 1 * 16 + 2 = 18.
            const int glyph = (pictureRow / kCell) * 16 + x / kCell;
            uint8_t r, g, b;
            colourOfGlyph(glyph, r, g, b);
            // Bitmap pixels are stored blue first.
            file.push_back(b);
            file.push_back(g);
            file.push_back(r);
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return std::string();
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    return path;
}

}  // namespace

std::string writeCodedFontImage() {
    return writeImage("coded_font", [](int glyph, uint8_t& r, uint8_t& g, uint8_t& b) {
        r = static_cast<uint8_t>(glyph);
        g = 255;
        b = static_cast<uint8_t>(255 - glyph);
    });
}

std::string writeBlankFontImage() {
    return writeImage("blank_font", [](int, uint8_t& r, uint8_t& g, uint8_t& b) { r = g = b = 0; });
}

int codedGlyph(uint32_t rgba) {
    const int r = static_cast<int>(rgba >> 24 & 0xFF);
    const int g = static_cast<int>(rgba >> 16 & 0xFF);
    const int b = static_cast<int>(rgba >> 8 & 0xFF);
    if (r == 0 && g == 0 && b == 0) return -1;
    return r;
}

// Under white the green of a coded cell stays 255, so zero green and blue with some red left can
// only come from the tint.
bool tintedRed(uint32_t rgba) { return (rgba >> 16 & 0xFF) == 0 && (rgba >> 8 & 0xFF) == 0 && (rgba >> 24) != 0; }
