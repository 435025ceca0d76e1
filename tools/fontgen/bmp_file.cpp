// The glyph sheet as an uncompressed 24-bit bitmap, white glyphs on black,
// through the tools' shared image writers.
#include "fontgen.h"
#include "image_writers.h"

namespace fontgen {

bool writeBmp(const Sheet& sheet, const std::string& path, std::string& error) {
    imagewrite::Picture pic(sheet.size, sheet.size);
    // The sheet keeps its top row first; a picture its bottom row.
    for (int y = 0; y < sheet.size; ++y)
        for (int x = 0; x < sheet.size; ++x) {
            const uint8_t v = sheet.coverage[static_cast<size_t>(sheet.size - 1 - y) * sheet.size + x];
            uint8_t* p = pic.at(x, y);
            p[0] = p[1] = p[2] = v;
        }
    if (imagewrite::writeBmp24(path, pic)) return true;
    error = "cannot write " + path;
    return false;
}

}  // namespace fontgen
