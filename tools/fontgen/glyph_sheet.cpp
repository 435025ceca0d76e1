// Rendering a face's printable characters into one half of the sheet.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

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

// The shift that brings [start, start + length) inside [low, high), or as
// far in as it goes when it is longer than the room.
int nudge(int start, int length, int low, int high) {
    if (start < low) return low - start;
    if (start + length > high) return std::max(high - (start + length), low - start);
    return 0;
}

}  // namespace

bool renderHalf(Sheet& sheet, const std::string& faceFile, int set, const GlyphStyle& style, FitReport& report,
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
    const int width = style.pixelWidth > 0 ? style.pixelWidth : style.pixelSize;
    if (FT_Set_Pixel_Sizes(face.handle, static_cast<FT_UInt>(width), static_cast<FT_UInt>(style.pixelSize))) {
        error = "the face " + faceFile + " has no size " + std::to_string(style.pixelSize);
        return false;
    }

    const int cell = sheet.cellPixels();
    const int slot = kAdvanceUnits * cell / kCellUnits;  // pixels of one pen advance
    // Ink stays one unit off the cell's edges and inside the advance, so
    // that neither filtering (at the full size and at the first mipmap
    // level, where two texels become one) nor the neighbours pick it up.
    const int margin = cell / kCellUnits;
    const int minX = margin, maxX = slot;
    const int minY = margin, maxY = cell - margin;

    for (int code = kFirstCode + 1; code <= kLastCode; ++code) {
        if (FT_Load_Char(face.handle, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
            error = "cannot render character " + std::to_string(code) + " of " + faceFile;
            return false;
        }
        const FT_GlyphSlot g = face.handle->glyph;
        const FT_Bitmap& bitmap = g->bitmap;
        const int advance = static_cast<int>((g->advance.x + 32) >> 6);
        const int pen = (slot - advance) / 2;  // the face's advance box centred in ours
        const int glyph = code - kFirstCode + kSetGlyphs * set;
        const int cellX = (glyph % kCells) * cell;
        const int cellY = (glyph / kCells) * cell;
        // Where the bitmap lands in the cell; a glyph that reaches past the
        // allowed area (an accent above the ascent, say) is moved back in
        // as long as it fits, and cut only when it does not.
        int left = pen + g->bitmap_left;
        int top = style.baseline - g->bitmap_top;
        const int dx = nudge(left, static_cast<int>(bitmap.width), minX, maxX);
        const int dy = nudge(top, static_cast<int>(bitmap.rows), minY, maxY);
        left += dx;
        top += dy;
        if (dx || dy) report.moved += static_cast<char>(code);
        bool cut = false;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const uint8_t value = bitmap.buffer[static_cast<long>(row) * bitmap.pitch + column];
                if (!value) continue;
                const int x = left + static_cast<int>(column);
                const int y = top + static_cast<int>(row);
                if (x < minX || x >= maxX || y < minY || y >= maxY) {
                    cut = true;
                    continue;
                }
                sheet.at(cellX + x, cellY + y) = value;
            }
        }
        if (cut) report.cut += static_cast<char>(code);
    }
    return true;
}

}  // namespace fontgen
