// Font images for tests, written into the test's temporary folder: every
// glyph cell filled with one colour that names the glyph, so that a pixel
// read back tells which glyph was drawn there.
#pragma once

#include <cstdint>
#include <string>

// Cell g has red = g, green = 255, blue = 255 - g; the background of the
// window stays black where nothing is drawn.
std::string writeCodedFontImage();
// Every cell black: text leaves no trace, only untextured drawing shows.
std::string writeBlankFontImage();

// The glyph whose coded colour the pixel 0xRRGGBBAA shows under a white or
// red tint; -1 where nothing was drawn.
int codedGlyph(uint32_t rgba);
bool tintedRed(uint32_t rgba);  // drawn with colour (1, 0, 0)
