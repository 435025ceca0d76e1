// Small image files built in the test: byte builders, and the test's
// temporary folder to write them to.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A BMP: rows are given unpadded in file order (bottom first) and padded
// here; palette entries are 0x00RRGGBB, written blue, green, red, 0.
struct BmpSpec {
    int32_t width = 1;
    int32_t height = 1;
    int bits = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    uint32_t coloursUsed = 0;
    std::vector<uint32_t> palette;
    std::vector<Bytes> rows;
    int gapBeforePixels = 0;  // bytes between the colour table and the rows
    long offsetAdjust = 0;    // added to the correct pixel-data offset
    const char* signature = "BM";
};

inline Bytes makeBmp(const BmpSpec& s) {
    Bytes info;
    put32(info, s.headerSize);
    put32(info, uint32_t(s.width));
    put32(info, uint32_t(s.height));
    put16(info, 1);
    put16(info, unsigned(s.bits));
    put32(info, s.compression);
    put32(info, 0);
    put32(info, 2835);
    put32(info, 2835);
    put32(info, s.coloursUsed);
    put32(info, 0);
    info.resize(s.headerSize < 16 ? 16 : s.headerSize, 0);
    Bytes table;
    for (uint32_t c : s.palette) put32(table, c & 0x00FFFFFF);
    Bytes pixels(size_t(s.gapBeforePixels), 0xEE);
    for (const Bytes& row : s.rows) {
        pixels.insert(pixels.end(), row.begin(), row.end());
        while ((pixels.size() - s.gapBeforePixels) % 4) pixels.push_back(0xCC);
    }
    const uint32_t offset = uint32_t(14 + info.size() + table.size() + s.gapBeforePixels + s.offsetAdjust);
    Bytes out;
    out.push_back(uint8_t(s.signature[0]));
    out.push_back(uint8_t(s.signature[1]));
    put32(out, uint32_t(14 + info.size() + table.size() + pixels.size()));
    put32(out, 0);
    put32(out, offset);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// A 24-bit BMP of rows given as red, green, blue per pixel, bottom row
// first as the file keeps them.
inline Bytes makeRgbBmp(int width, const std::vector<Bytes>& rgbRows) {
    BmpSpec s;
    s.width = width;
    s.height = int32_t(rgbRows.size());
    for (const Bytes& rgb : rgbRows) {
        Bytes bgr(rgb.size());
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            bgr[i] = rgb[i + 2];
            bgr[i + 1] = rgb[i + 1];
            bgr[i + 2] = rgb[i];
        }
        s.rows.push_back(bgr);
    }
    return makeBmp(s);
}

// A TGA header followed by an image ID of idLength bytes and the given data.
inline Bytes makeTga(int type, int width, int height, int depth, const Bytes& data, uint8_t descriptor = 0,
                     int idLength = 0) {
    Bytes out;
    out.push_back(uint8_t(idLength));
    out.push_back(type == 1 ? 1 : 0);
    out.push_back(uint8_t(type));
    for (int i = 0; i < 5; ++i) out.push_back(0);
    put16(out, 0);
    put16(out, 0);
    put16(out, unsigned(width));
    put16(out, unsigned(height));
    out.push_back(uint8_t(depth));
    out.push_back(descriptor);
    for (int i = 0; i < idLength; ++i) out.push_back(uint8_t(0xA0 + i));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
