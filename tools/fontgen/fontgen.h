// The font image generator: a 16 x 16 grid of glyph cells, white
// anti-aliased glyphs on black, written as a 24-bit bitmap.
//
// Layout of the image (what the program's font expects):
// - glyph g in cell column g % 16, cell row g / 16, rows from the top;
// - the upper half (glyphs 0-127) is set 0, an upright face; the lower half
//   (128-255) set 1, a bold face; character c is glyph c - 32 (+ 128);
// - glyphs 114-122 (reached by set-1 control codes 18-26) are the pieces of
//   the menu frame, which must join without gaps when repeated at the
//   program's 11-unit advance (a cell is 16 x 16 units);
// - every printable glyph keeps inside the left 11 of the 16 units and off
//   the outermost texel rows and columns, so neither the 5-unit overlap of
//   neighbours nor texture filtering across cell edges lets ink leak.
//
// Output is deterministic for a given FreeType and font files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

constexpr int kCells = 16;         // cells per side of the grid
constexpr int kCellUnits = 16;     // a cell is 16 x 16 units on screen
constexpr int kAdvanceUnits = 11;  // the program's pen advance

// Coverage 0..255, one byte per pixel, row 0 at the top of the picture.
struct Sheet {
    int size = 0;  // pixels per side
    std::vector<uint8_t> coverage;

    explicit Sheet(int side) : size(side), coverage(static_cast<std::size_t>(side) * side, 0) {}
    int cellPixels() const { return size / kCells; }
    uint8_t& at(int x, int y) { return coverage[static_cast<std::size_t>(y) * size + x]; }
};

// First existing file among the standard Debian font folders for `fileName`
// (font_faces.cpp); empty when none has it.
std::string findFontFile(const std::string& fileName);

struct GlyphStyle {
    int pixelSize = 0;   // em height in pixels
    int pixelWidth = 0;  // em width in pixels; 0: as high as wide
    int baseline = 0;    // pixels from the top of a cell to the baseline
};

// Characters that did not fit their cell as the face placed them.
struct FitReport {
    std::string moved;  // shifted to fit (off the common baseline or centre)
    std::string cut;    // larger than the cell's room even so
};

// Renders the printable ASCII characters 32-126 of the face into one half of
// the sheet (glyph_sheet.cpp). Returns false with a message when FreeType
// fails.
bool renderHalf(Sheet& sheet, const std::string& faceFile, int set, const GlyphStyle& style, FitReport& report,
                std::string& error);

// Draws the frame pieces into glyphs 114-122 and their continuations
// (frame_pieces.cpp).
void drawFramePieces(Sheet& sheet);

// Writes the sheet as an uncompressed 24-bit bottom-up bitmap (bmp_file.cpp).
bool writeBmp(const Sheet& sheet, const std::string& path, std::string& error);

}  // namespace fontgen
