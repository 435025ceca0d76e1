// The bitmap font: one image of 16 x 16 glyph cells turned into 256 display
// lists, and the fixed text space every on-screen text is laid out in.
//
// Contract:
// - Text space: 800 x 600 units, origin at the lower-left corner of the
//   window, whatever the window's pixel size. Text goes in a grid of cells
//   11 units wide and 16 high; cell (column x, row y) has its lower-left
//   corner at (11x, 584 - 16y), so row 0 is the top line. About 72 columns
//   and 37 rows fit; text is neither clipped nor wrapped.
// - Glyphs: glyph g sits in image cell column g % 16, row g / 16 (rows from
//   the top of the picture). Each glyph is drawn as a 16 x 16-unit square and
//   the pen advances 11 units, so neighbours overlap by 5 units; the image's
//   glyphs are drawn narrow enough for that.
// - Glyph sets: set 0 is the upper half of the image (glyphs 0-127), set 1
//   the lower half (128-255); in either, character code c draws glyph
//   c - 32 + 128 * set. A set above 1 counts as 1, a negative one as 0.
//   Set 1's control codes 18-26 reach glyphs 114-122, the box-drawing pieces
//   of the menu frame. Codes that would address a list outside the font's
//   256 (set 0 codes below 32, and in both sets codes 128-255) draw the space
//   glyph instead.
// - Blending: glyphs add their brightness, tinted by the current colour, over
//   what is there (source alpha / one minus source colour); black leaves the
//   background unchanged.
// - Every call needs the window's OpenGL context current. Print calls go
//   between one beginText and one endText; the current colour may change
//   between them.
#pragma once

#include "image/texture.h"

// Text space and cell grid, in units.
constexpr int kTextSpaceWidth = 800;
constexpr int kTextSpaceHeight = 600;
constexpr int kCellAdvance = 11;   // pen advance per character
constexpr int kCellHeight = 16;    // row pitch
constexpr int kGlyphSize = 16;     // side of the square each glyph is drawn in
constexpr int kTopRowBaseY = 584;  // lower edge of row 0: 600 - 16
constexpr int kGlyphCount = 256;

class Font {
public:
    // Loads the glyph image (wrap, mipmapped linear filtering, uncompressed)
    // and builds the display lists. On failure sets `failed` to 1 and builds
    // no lists; the texture loader has already told the user.
    Font(const char* imageFile, int& failed);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // 2D state for text: blending on with the font's function, glyph texture
    // bound (2D texturing itself is the caller's), depth test off, an
    // 800 x 600 orthographic projection; both matrices pushed.
    void beginText();
    // Pops both matrices (model-view current after), depth test on, blending off.
    void endText();

    // Draws a zero-terminated text starting at cell (column, row). The
    // model-view matrix is left at the pen position after the last glyph.
    void printText(int column, int row, const char* text, int glyphSet);
    // The same with the glyphs and the advance scaled by (xScale, yScale).
    void printTextScaled(int column, int row, const char* text, int glyphSet, float xScale, float yScale);

    unsigned int listBase = 0;  // first of 256 lists; 0 when none were built
    Texture glyphTexture;

private:
    void printFrom(const char* text, int glyphSet);
};

// Pure helpers (glyph_codes.cpp).

// The set a glyphSet argument stands for: 0 or 1.
int effectiveGlyphSet(int glyphSet);
// True when character `code` (a byte of a text) draws a glyph of the font in
// that (effective) set; otherwise it draws the space glyph.
bool drawsOwnGlyph(unsigned char code, int set);
// The glyph a byte of a text draws in that glyph set, after the rules above.
int glyphOf(unsigned char code, int glyphSet);
