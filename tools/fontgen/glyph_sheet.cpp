// Rendering a face's printable characters into one half of the sheet.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "fontgen.h"

namespace fontgen {

namespace {

constexpr int kFirstCode = 32;  // the space: first cell of each half
constexpr int kLastCode = 126;
constexpr int kSetGlyphs = 128;

struct Library {
    FT_Library handle = nullptr;
    ~Library() {
        if (handle) FT_Done_FreeType(handle);
    }
};

struct Face {
    FT_Face handle = nullptr;
    ~Face() {
        if (handle) FT_Done_Face(handle);
    }
};

}  // namespace

bool renderHalf(Sheet& sheet, const std::string& faceFile, int set, const GlyphStyle& style, int& clipped,
                std::string& error) {
    Library library;
    if (FT_Init_FreeType(&library.handle)) {
        error = "FreeType did not start";
        return false;
    }
    Face face;
    if (FT_New_Face(library.handle, faceFile.c_str(), 0, &face.handle)) {
        error = "cannot open the face " + faceFile;
        return false;
    }
    if (FT_Set_Pixel_Sizes(face.handle, 0, static_cast<FT_UInt>(style.pixelSize))) {
        error = "the face " + faceFile + " has no size " + std::to_string(style.pixelSize);
        return false;
    }

    const int cell = sheet.cellPixels();
    const int slot = kAdvanceUnits * cell / kCellUnits;  // pixels of one pen advance
    // Ink stays off the outermost texel rows and columns of its cell and
    // inside the advance, so that filtering and neighbours never pick it up.
    const int minX = 1, maxX = slot - 1;
    const int minY = 1, maxY = cell - 1;

    for (int code = kFirstCode + 1; code <= kLastCode; ++code) {
        if (FT_Load_Char(face.handle, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
            error = "cannot render character " + std::to_string(code) + " of " + faceFile;
            return false;
        }
        const FT_GlyphSlot g = face.handle->glyph;
        const FT_Bitmap& bitmap = g->bitmap;
        const int advance = static_cast<int>((g->advance.x + 32) >> 6);
        const int pen = (slot - advance + 1) / 2;  // the face's advance box centred in ours
        const int glyph = code - kFirstCode + kSetGlyphs * set;
        const int cellX = (glyph % kCells) * cell;
        const int cellY = (glyph / kCells) * cell;
        bool cut = false;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const uint8_t value = bitmap.buffer[static_cast<long>(row) * bitmap.pitch + column];
                if (!value) continue;
                const int x = pen + g->bitmap_left + static_cast<int>(column);
                const int y = style.baseline - g->bitmap_top + static_cast<int>(row);
                if (x < minX || x >= maxX || y < minY || y >= maxY) {
                    cut = true;
                    continue;
                }
                sheet.at(cellX + x, cellY + y) = value;
            }
        }
        if (cut) ++clipped;
    }
    return true;
}

}  // namespace fontgen
