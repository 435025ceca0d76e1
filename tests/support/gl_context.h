// An OpenGL compatibility context for tests, on SDL's offscreen driver
// (EGL on Mesa's software renderer): no display needed.
//
// Usage: derive a fixture from GlTest, or hold a GlContext. The context is
// current for the lifetime of the object; the default framebuffer is
// width x height, double buffered, RGBA8, no depth buffer (like the
// program's window) unless asked.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class GlContext {
public:
    GlContext(int width = 256, int height = 256, int depthBits = 0);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool ok() const { return context_ != nullptr; }
    void makeCurrent();
    void swap();
    int width() const { return width_; }
    int height() const { return height_; }

    // RGBA bytes of the current read buffer, bottom row first.
    std::vector<uint8_t> readPixels(int x, int y, int w, int h) const;
    // One pixel of the current read buffer as 0xRRGGBBAA.
    uint32_t pixel(int x, int y) const;

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    int width_;
    int height_;
};

class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl_ = new GlContext(width(), height(), depthBits());
        if (!gl_->ok()) GTEST_SKIP() << "no OpenGL context";
    }
    void TearDown() override { delete gl_; }
    virtual int width() const { return 256; }
    virtual int height() const { return 256; }
    virtual int depthBits() const { return 0; }
    GlContext* gl_ = nullptr;
};
