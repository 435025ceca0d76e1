// An uncompressed 24-bit Windows bitmap: 54 bytes of headers, bottom row first.
#include <cstdio>
#include <memory>

#include "fontgen.h"

namespace fontgen {

namespace {

void put16(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

constexpr uint32_t kHeaderBytes = 14 + 40;
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

}  // namespace

bool writeBmp(const Sheet& sheet, const std::string& path, std::string& error) {
    const uint32_t side = static_cast<uint32_t>(sheet.size);
    const uint32_t rowBytes = (side * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = rowBytes * side;
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaderBytes + pixelBytes);
    put32(out, 0);
    put32(out, kHeaderBytes);
    put32(out, 40);
    put32(out, side);
    put32(out, side);  // positive: bottom-up rows
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);  // no compression
    put32(out, pixelBytes);
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    put32(out, 0);
    put32(out, 0);
    for (int y = sheet.size - 1; y >= 0; --y) {
        for (int x = 0; x < sheet.size; ++x) {
            const uint8_t v = sheet.coverage[static_cast<std::size_t>(y) * sheet.size + x];
            out.push_back(v);  // blue, green, red: white glyphs
            out.push_back(v);
            out.push_back(v);
        }
        for (uint32_t pad = side * 3; pad < rowBytes; ++pad) out.push_back(0);
    }

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    if (std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) {
        error = "cannot write " + path;
        return false;
    }
    if (std::fclose(file.release()) != 0) {
        error = "cannot finish " + path;
        return false;
    }
    return true;
}

}  // namespace fontgen
