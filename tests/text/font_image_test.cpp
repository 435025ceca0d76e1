// The shipped glyph image data/font.bmp (made by tools/fontgen): the grid
// the font reads, glyphs inside the room the 11-unit advance leaves, and
// frame pieces that run through their cells.
#include <gtest/gtest.h>

#include <cstdlib>

#include "image/image.h"

namespace {

class FontImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        image_ = readImage("data/font.bmp");
        ASSERT_NE(image_.pixels, nullptr) << "data/font.bmp (make font)";
        ASSERT_EQ(image_.bytesPerPixel, 3);
        ASSERT_EQ(image_.width, image_.height);
        ASSERT_TRUE(image_.width == 256 || image_.width == 512) << image_.width;
        cell_ = image_.width / 16;
        unit_ = cell_ / 16;
    }
    void TearDown() override { std::free(image_.pixels); }

    // Coverage of pixel (x, y) of glyph g's cell, y counted from the top.
    int at(int glyph, int x, int y) const {
        const int px = (glyph % 16) * cell_ + x;
        const int py = image_.height - 1 - ((glyph / 16) * cell_ + y);  // rows are stored bottom first
        return image_.pixels[(static_cast<long>(py) * image_.width + px) * 3 + 1];
    }
    bool blank(int glyph) const {
        for (int y = 0; y < cell_; ++y)
            for (int x = 0; x < cell_; ++x)
                if (at(glyph, x, y)) return false;
        return true;
    }

    Image image_;
    int cell_ = 0;
    int unit_ = 0;  // pixels per text unit
};

TEST_F(FontImageTest, GlyphsKeepInsideTheAdvanceAndOffTheCellEdges) {
    const int advance = 11 * unit_;
    for (int set = 0; set < 2; ++set) {
        EXPECT_TRUE(blank(128 * set)) << "the space of set " << set;
        for (int code = 33; code <= 126; ++code) {
            const int glyph = code - 32 + 128 * set;
            bool ink = false;
            for (int y = 0; y < cell_; ++y)
                for (int x = 0; x < cell_; ++x) {
                    if (!at(glyph, x, y)) continue;
                    ink = true;
                    // Under the frame's vertical pieces, set 1 carries their run-on at the top.
                    const bool runOn = y < unit_ && (glyph == 130 || glyph == 132 || glyph == 133 || glyph == 135) &&
                                       (x / unit_ == 5 || x / unit_ == 6 || x / unit_ == 10 || x / unit_ == 11);
                    const bool inside = x >= unit_ && x < advance && y >= unit_ && y < cell_ - unit_;
                    if (runOn) continue;
                    ASSERT_TRUE(inside) << "'" << char(code) << "' of set " << set << " has ink at " << x << "," << y;
                }
            EXPECT_TRUE(ink) << "'" << char(code) << "' of set " << set << " is empty";
        }
    }
}

TEST_F(FontImageTest, WhiteOnBlack) {
    const long count = static_cast<long>(image_.width) * image_.height;
    for (long i = 0; i < count; ++i) {
        const unsigned char* p = image_.pixels + i * 3;
        ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "pixel " << i;
    }
}

TEST_F(FontImageTest, FramePiecesRunThroughTheirCells) {
    // Centre lines, in pixels of the cell (y from the top): the top edge 11
    // units above the cell's bottom, the bottom edge 5, the left line 6
    // units from the left, the right line 11.
    const int topRow = (16 - 11) * unit_, bottomRow = (16 - 5) * unit_;
    const int leftColumn = 6 * unit_, rightColumn = 11 * unit_;
    const int reach = 12 * unit_;  // horizontal pieces overlap the next by a unit
    for (int x = 0; x < reach; ++x) {
        EXPECT_EQ(at(115, x, topRow), 255) << "top edge at " << x;
        EXPECT_EQ(at(121, x, bottomRow), 255) << "bottom edge at " << x;
    }
    for (int y = 0; y < cell_; ++y) {
        EXPECT_EQ(at(117, leftColumn, y), 255) << "left edge at " << y;
        EXPECT_EQ(at(119, rightColumn, y), 255) << "right edge at " << y;
    }
    // Corners close on both of their lines.
    EXPECT_EQ(at(114, leftColumn, topRow), 255);
    EXPECT_EQ(at(114, reach - 1, topRow), 255);
    EXPECT_EQ(at(114, leftColumn, cell_ - 1), 255);
    EXPECT_EQ(at(116, 0, topRow), 255);
    EXPECT_EQ(at(116, rightColumn, cell_ - 1), 255);
    EXPECT_EQ(at(120, leftColumn, 0), 255);
    EXPECT_EQ(at(120, reach - 1, bottomRow), 255);
    EXPECT_EQ(at(122, 0, bottomRow), 255);
    EXPECT_EQ(at(122, rightColumn, 0), 255);
    EXPECT_TRUE(blank(118)) << "code 22 is no piece";
    // Vertical lines run on into the cells above and below, where filtering reaches.
    for (int glyph : {117, 119, 120, 122}) {
        const int column = (glyph == 117 || glyph == 120) ? leftColumn : rightColumn;
        EXPECT_EQ(at(glyph - 16, column, cell_ - 1), 255) << glyph;
    }
    for (int glyph : {114, 116, 117, 119}) {
        const int column = (glyph == 114 || glyph == 117) ? leftColumn : rightColumn;
        EXPECT_EQ(at(glyph + 16, column, 0), 255) << glyph;
    }
}

}  // namespace
