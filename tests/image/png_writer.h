// PNG files made in the test: samples packed, filtered (filter 0), Adam7
// interlaced when asked and compressed with zlib, chunk by chunk, so that
// every colour type and depth and every kind of damage can be written.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "image/image_files.h"

struct PngLayout {
    int width = 1;
    int height = 1;
    int bitDepth = 8;
    int colourType = 2;  // 0 grey, 2 colour, 3 palette, 4 grey and alpha, 6 colour and alpha
    bool interlaced = false;
    // width x height x channels samples, top row first, each below 2^bitDepth
    // (palette images: one index per pixel).
    std::vector<uint16_t> samples;
    Bytes palette;       // red, green, blue per entry
    Bytes trns;          // the tRNS chunk's data as the file holds it; empty: none
    int idatChunks = 2;  // the compressed stream split over this many chunks
};

inline int pngChannels(int colourType) {
    switch (colourType) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
    }
}

inline void putBe32(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

inline Bytes pngChunk(const char* type, const Bytes& data) {
    Bytes out;
    putBe32(out, uint32_t(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBe32(out, uint32_t(crc32(0, out.data() + typeAt, uInt(out.size() - typeAt))));
    return out;
}

inline Bytes pngSignature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

inline Bytes pngHeader(uint32_t width, uint32_t height, int bitDepth, int colourType, bool interlaced) {
    Bytes ihdr;
    putBe32(ihdr, width);
    putBe32(ihdr, height);
    ihdr.push_back(uint8_t(bitDepth));
    ihdr.push_back(uint8_t(colourType));
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(interlaced ? 1 : 0);
    return pngChunk("IHDR", ihdr);
}

// The filtered rows of the pixels (x0 + i*dx, y0 + j*dy): one pass, or the
// whole image with step 1.
inline void pngPassRows(const PngLayout& s, int x0, int y0, int dx, int dy, Bytes& raw) {
    const int channels = pngChannels(s.colourType);
    for (int y = y0; y < s.height; y += dy) {
        raw.push_back(0);  // filter type: none
        int bits = 0;
        unsigned acc = 0;
        for (int x = x0; x < s.width; x += dx)
            for (int c = 0; c < channels; ++c) {
                const uint16_t v = s.samples[(size_t(y) * s.width + x) * channels + c];
                if (s.bitDepth == 16) {
                    raw.push_back(uint8_t(v >> 8));
                    raw.push_back(uint8_t(v));
                } else if (s.bitDepth == 8) {
                    raw.push_back(uint8_t(v));
                } else {
                    acc = (acc << s.bitDepth) | v;
                    bits += s.bitDepth;
                    if (bits == 8) {
                        raw.push_back(uint8_t(acc));
                        acc = 0;
                        bits = 0;
                    }
                }
            }
        if (bits) raw.push_back(uint8_t(acc << (8 - bits)));
    }
}

inline Bytes pngImageData(const PngLayout& s) {
    Bytes raw;
    if (!s.interlaced) {
        pngPassRows(s, 0, 0, 1, 1, raw);
    } else {
        static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : passes)
            if (p[0] < s.width && p[1] < s.height) pngPassRows(s, p[0], p[1], p[2], p[3], raw);
    }
    uLongf size = compressBound(uLong(raw.size()));
    Bytes packed(size);
    compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 9);
    packed.resize(size);
    return packed;
}

inline Bytes makePng(const PngLayout& s) {
    Bytes out = pngSignature();
    const Bytes ihdr = pngHeader(uint32_t(s.width), uint32_t(s.height), s.bitDepth, s.colourType, s.interlaced);
    out.insert(out.end(), ihdr.begin(), ihdr.end());
    auto add = [&out](const Bytes& chunk) { out.insert(out.end(), chunk.begin(), chunk.end()); };
    if (!s.palette.empty()) add(pngChunk("PLTE", s.palette));
    if (!s.trns.empty()) add(pngChunk("tRNS", s.trns));
    const Bytes data = pngImageData(s);
    const int parts = s.idatChunks < 1 ? 1 : s.idatChunks;
    const size_t step = (data.size() + parts - 1) / parts;
    for (size_t at = 0; at < data.size(); at += step) {
        const size_t end = at + step < data.size() ? at + step : data.size();
        add(pngChunk("IDAT", Bytes(data.begin() + at, data.begin() + end)));
    }
    add(pngChunk("IEND", {}));
    return out;
}
