// The menu frame's box-drawing pieces, drawn as exact rectangles in cell
// units and anti-aliased by area.
//
// The program draws its menu box from 6 units into the left frame column to
// 11 units into the right one, and from 5 units above the bottom of the
// lower frame row to 11 units above the bottom of the upper one; the lines
// sit centred on those edges.
//
// Joins. Horizontal pieces follow each other every 11 units although each
// is drawn 16 wide, and the drawing adds brightness where squares overlap:
// a line running to 12 units overlaps the next piece by exactly one unit,
// enough that neither piece's filtered end leaves a dip and short enough
// that the doubled faint edge rows do not read as dashes. Vertical pieces
// follow each other every 16 units, their full height: filtering at a
// cell's top and bottom edge blends in the neighbouring cell of the image,
// so the line is continued into those cells (the unused row above, and the
// top unit of the set-1 glyphs below, which every glyph keeps free of ink;
// those four glyphs, '"' '$' '%' and ''' of set 1, carry a tick there).
#include "fontgen.h"

namespace fontgen {

namespace {

struct Box {  // cell units, x to the right, y up from the bottom of the cell
    float x0, y0, x1, y1;
};

constexpr float kHalfLine = 1.0f;  // lines are 2 units thick
constexpr float kLeftX = 6.0f, kRightX = 11.0f, kTopY = 11.0f, kBottomY = 5.0f;
constexpr float kFull = static_cast<float>(kCellUnits);
constexpr float kReach = static_cast<float>(kAdvanceUnits) + 1.0f;  // one unit into the next piece

constexpr Box horizontal(float y, float x0, float x1) { return {x0, y - kHalfLine, x1, y + kHalfLine}; }
constexpr Box vertical(float x, float y0, float y1) { return {x - kHalfLine, y0, x + kHalfLine, y1}; }

struct Piece {
    int glyph;
    Box parts[2];
    int count;
};

// Glyph g is reached by set-1 code g - 128 + 32: 114 <- 18 ... 122 <- 26.
const Piece kPieces[] = {
    {114, {horizontal(kTopY, kLeftX - kHalfLine, kReach), vertical(kLeftX, 0, kTopY + kHalfLine)}, 2},  // top-left
    {115, {horizontal(kTopY, 0, kReach)}, 1},                                                           // top
    {116, {horizontal(kTopY, 0, kRightX + kHalfLine), vertical(kRightX, 0, kTopY + kHalfLine)}, 2},     // top-right
    {117, {vertical(kLeftX, 0, kFull)}, 1},                                                             // left
    {119, {vertical(kRightX, 0, kFull)}, 1},                                                            // right
    {120, {horizontal(kBottomY, kLeftX - kHalfLine, kReach), vertical(kLeftX, kBottomY - kHalfLine, kFull)}, 2},
    {121, {horizontal(kBottomY, 0, kReach)}, 1},  // bottom
    {122, {horizontal(kBottomY, 0, kRightX + kHalfLine), vertical(kRightX, kBottomY - kHalfLine, kFull)}, 2},
};

constexpr int kSamples = 8;  // per pixel side, for area coverage
// How far vertical lines run on into the cells above and below, in units:
// filtering reaches half a texel, at the first mipmap level one unit.
constexpr float kRunOnUp = 2.0f;
constexpr float kRunOnDown = 1.0f;

bool inside(const Box& b, float x, float y) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; }

// Fills the pixels of cell `glyph` covered by the union of `parts`; the
// parts are given in the units of a cell whose bottom lies `offsetY` units
// below this cell's bottom (0: the cell's own units).
void fillCell(Sheet& sheet, int glyph, const Box* parts, int count, float offsetY) {
    const int cell = sheet.cellPixels();
    const float unitsPerPixel = static_cast<float>(kCellUnits) / static_cast<float>(cell);
    const int cellX = (glyph % kCells) * cell;
    const int cellY = (glyph / kCells) * cell;
    for (int py = 0; py < cell; ++py) {
        for (int px = 0; px < cell; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (static_cast<float>(px) + (sx + 0.5f) / kSamples) * unitsPerPixel;
                    // Pixel rows count from the top, units from the bottom.
                    const float y = kFull - (static_cast<float>(py) + (sy + 0.5f) / kSamples) * unitsPerPixel + offsetY;
                    for (int i = 0; i < count; ++i) {
                        if (inside(parts[i], x, y)) {
                            ++hits;
                            break;
                        }
                    }
                }
            }
            if (!hits) continue;
            const int value = (hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples);
            uint8_t& pixel = sheet.at(cellX + px, cellY + py);
            if (value > pixel) pixel = static_cast<uint8_t>(value);
        }
    }
}

}  // namespace

void drawFramePieces(Sheet& sheet) {
    for (const Piece& piece : kPieces) {
        fillCell(sheet, piece.glyph, piece.parts, piece.count, 0.0f);
        for (int i = 0; i < piece.count; ++i) {
            const Box& part = piece.parts[i];
            if (part.x1 - part.x0 > 2 * kHalfLine) continue;  // only vertical lines run on
            // Into the bottom of the cell above (no text uses it).
            if (part.y1 >= kFull) {
                const Box up{part.x0, kFull, part.x1, kFull + kRunOnUp};
                fillCell(sheet, piece.glyph - kCells, &up, 1, kFull);
            }
            // Into the top unit of the set-1 glyph below, the margin its ink keeps.
            if (part.y0 <= 0.0f) {
                const Box down{part.x0, -kRunOnDown, part.x1, 0.0f};
                fillCell(sheet, piece.glyph + kCells, &down, 1, -kFull);
            }
        }
    }
}

}  // namespace fontgen
