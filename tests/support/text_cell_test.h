// A fixture for drawing in the font's text cells: an 800 x 600 window, so
// that one text unit is one pixel, with the texture size the extension
// detection would have found and no Scene failure pending before or after.
#pragma once

#include "base/globals.h"
#include "gl/extensions.h"
#include "support/gl_context.h"

class TextCellTest : public GlTest {
protected:
    int width() const override { return 800; }
    int height() const override { return 600; }
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        ext::maxTextureSize = 1024;
        sceneFailed = 0;
    }
    void TearDown() override {
        sceneFailed = 0;
        GlTest::TearDown();
    }
};
