// Pictures in memory and the writers of the file forms the program reads:
// 24-bit and 8-bit palette BMP, raw and run-length TGA, JPEG, 24-bit PNG.
//
// Rows are stored bottom row first (row 0 is texture coordinate t = 0), as
// BMP and bottom-left TGA keep them and as the program's readers deliver
// them; the JPEG writer turns them over because JPEG stores the top row first.
// Every writer returns false when the file cannot be written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imagewrite {

struct Picture {
    Picture() = default;
    // width x height pixels, every byte `fill`.
    Picture(int w, int h, uint8_t fill = 0)
        : width(w), height(h), rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, fill) {}

    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3, red-green-blue
    uint8_t* at(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

bool writeBmp24(const std::string& path, const Picture& pic);
// indices: width * height palette entries, bottom row first; palette: 256 RGB triples.
bool writeBmp8(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
               const std::vector<uint8_t>& palette);
bool writeTga(const std::string& path, const Picture& pic, bool runLength);
bool writeJpeg(const std::string& path, const Picture& pic, int quality);
// Top row first in the file, as PNG keeps it (png_writer.cpp, through libspng).
bool writePng(const std::string& path, const Picture& pic);

}  // namespace imagewrite
