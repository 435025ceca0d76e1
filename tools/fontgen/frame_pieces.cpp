// The menu frame's box-drawing pieces, drawn as exact rectangles in cell
// units and anti-aliased by area.
//
// The program draws its menu box from 6 units into the left frame column to
// 11 units into the right one, and from 5 units above the bottom of the
// lower frame row to 11 units above the bottom of the upper one; the lines
// sit centred on those edges. Horizontal pieces fill their whole 16-unit
// square, so at the 11-unit advance each overlaps the next; vertical pieces
// fill the full height, which is also the row pitch.
#include "fontgen.h"

namespace fontgen {

namespace {

struct Box {  // cell units, x to the right, y up from the bottom of the cell
    float x0, y0, x1, y1;
};

constexpr float kHalfLine = 1.0f;  // lines are 2 units thick
constexpr float kLeftX = 6.0f, kRightX = 11.0f, kTopY = 11.0f, kBottomY = 5.0f;
constexpr float kFull = static_cast<float>(kCellUnits);

constexpr Box horizontal(float y, float x0, float x1) { return {x0, y - kHalfLine, x1, y + kHalfLine}; }
constexpr Box vertical(float x, float y0, float y1) { return {x - kHalfLine, y0, x + kHalfLine, y1}; }

struct Piece {
    int glyph;
    Box parts[2];
    int count;
};

// Glyph g is reached by set-1 code g - 128 + 32: 114 <- 18 ... 122 <- 26.
const Piece kPieces[] = {
    {114, {horizontal(kTopY, kLeftX - kHalfLine, kFull), vertical(kLeftX, 0, kTopY + kHalfLine)}, 2},        // top-left
    {115, {horizontal(kTopY, 0, kFull)}, 1},                                                                  // top
    {116, {horizontal(kTopY, 0, kRightX + kHalfLine), vertical(kRightX, 0, kTopY + kHalfLine)}, 2},          // top-right
    {117, {vertical(kLeftX, 0, kFull)}, 1},                                                                   // left
    {119, {vertical(kRightX, 0, kFull)}, 1},                                                                  // right
    {120, {horizontal(kBottomY, kLeftX - kHalfLine, kFull), vertical(kLeftX, kBottomY - kHalfLine, kFull)}, 2},  // bottom-left
    {121, {horizontal(kBottomY, 0, kFull)}, 1},                                                               // bottom
    {122, {horizontal(kBottomY, 0, kRightX + kHalfLine), vertical(kRightX, kBottomY - kHalfLine, kFull)}, 2},  // bottom-right
};

// Pieces whose vertical line reaches the top of their cell get the line
// continued into the bottom of the cell above (glyph - 16, unused by any
// text), so that filtering across that edge blends line with line.
const int kContinuedUpwards[] = {117, 119, 120, 122};
constexpr float kContinuation = 2.0f;  // units

constexpr int kSamples = 8;  // per pixel side, for area coverage

bool inside(const Box& b, float x, float y) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; }

// Fills the pixels of cell `glyph` covered by the union of `parts`, with
// the cell's unit box shifted down by `shiftY` units.
void fillCell(Sheet& sheet, int glyph, const Box* parts, int count, float shiftY) {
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
                    const float y = kFull - (static_cast<float>(py) + (sy + 0.5f) / kSamples) * unitsPerPixel + shiftY;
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
    for (const Piece& piece : kPieces) fillCell(sheet, piece.glyph, piece.parts, piece.count, 0.0f);
    for (int glyph : kContinuedUpwards) {
        for (const Piece& piece : kPieces) {
            if (piece.glyph != glyph) continue;
            // The part of the vertical line that would lie in the lowest
            // `kContinuation` units of the cell above.
            for (int i = 0; i < piece.count; ++i) {
                Box part = piece.parts[i];
                if (part.y1 < kFull) continue;
                Box stub{part.x0, kFull, part.x1, kFull + kContinuation};
                fillCell(sheet, glyph - kCells, &stub, 1, kFull);
            }
        }
    }
}

}  // namespace fontgen
