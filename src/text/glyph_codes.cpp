// Which glyph a byte of a text draws: the font never addresses a display
// list outside its own 256.
#include "text/font.h"

namespace {
constexpr int kFirstPrintable = 32;  // the space: first cell of each half
constexpr int kSetSize = 128;        // glyphs per set (half of the image)
}  // namespace

int effectiveGlyphSet(int glyphSet) {
    if (glyphSet < 0) return 0;
    return glyphSet > 1 ? 1 : glyphSet;
}

bool drawsOwnGlyph(unsigned char code, int set) {
    // Codes 128-255 are negative as signed bytes and would reach below the
    // set; set 0 has no glyphs for control codes either.
    if (code >= kSetSize) return false;
    return static_cast<int>(code) - kFirstPrintable + kSetSize * set >= 0;
}

int glyphOf(unsigned char code, int glyphSet) {
    const int set = effectiveGlyphSet(glyphSet);
    const int c = drawsOwnGlyph(code, set) ? code : kFirstPrintable;
    return c - kFirstPrintable + kSetSize * set;
}
