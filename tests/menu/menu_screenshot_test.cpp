// The program's own font image drawing a full menu at several window sizes:
// the frame must be closed (no gaps where pieces join), the selected line red.
//
// With LUMIVAR_SNAPSHOT_DIR set, each frame is also written there as
// menu_<width>x<height>.bmp for a person to look at.
#include <GL/gl.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gl/extensions.h"
#include "image/image_files.h"
#include "menu_test_support.h"
#include "support/fake_platform.h"
#include "support/gl_context.h"
#include "text/font.h"

namespace {

const float kBackground[3] = {0.22f, 0.30f, 0.38f};

struct Settings {
    int help = 0, baseTexture = 0, lightmap = 0, collision = 0, simple = 0, gravitation = 0, jumpFlying = 0,
        moveFlying = 0, multitexturing = 0, cullFace = 0, wireFrame = 0, texturing = 0, material = 0, lighting = 0,
        lightPosition = 0, normalPerSurface = 0, normals = 0, anisotropy = 0, printVariables = 0, language = 0;
    float blur = 0, radius = 0, gravity = 0, jump = 0;
};

// The English menu the program builds.
void buildEnglishMenu(Menu& m, Settings& s) {
    m.addTitle("Show/hide menu - key F1           ");
    m.addHold("Help", 'H', &s.help);
    m.addSliderValue("Motion blur", 'B', &s.blur, 0.0f, 1.0f, 0.18f);
    m.addToggle("Base texture", 'I', &s.baseTexture, 1);
    m.addToggle("Lightmap", 'O', &s.lightmap, 1);
    m.addToggle("Collision", 'K', &s.collision, 1);
    m.addToggle("Use simple collision", -1, &s.simple, 0);
    m.addSliderValue("Radius of collision sphere", -1, &s.radius, 0.2f, 1.0f, 0.5f);
    m.addToggle("Gravitation", 'G', &s.gravitation, 1);
    m.addSliderValue("Gravitation in m/s2", -1, &s.gravity, 0.0f, 100.0f, 9.81f);
    m.addSliderValue("Height of jump in m", -1, &s.jump, 0.0f, 8.0f, 1.5f);
    m.addToggle("Jump during flying", -1, &s.jumpFlying, 0);
    m.addToggle("Moving during flying", -1, &s.moveFlying, 0);
    m.addToggle("Multitexturing", -1, &s.multitexturing, 1);
    m.addToggle("Cull face", 'C', &s.cullFace, 1);
    m.addToggle("Wire frame", 'P', &s.wireFrame, 0);
    m.addToggle("Texturing", 'T', &s.texturing, 1);
    m.addToggle("Material", 'M', &s.material, 0);
    m.addToggle("Lighting", 'L', &s.lighting, 0);
    m.addHold("Set light position", 'U', &s.lightPosition);
    m.addToggle("Normal per surface", 'F', &s.normalPerSurface, 0);
    m.addToggle("Drawing normal vectors", 'N', &s.normals, 0);
    m.addChoiceList("anisotropic_filter", -1, &s.anisotropy);
    const int values[] = {1, 2, 4, 8, 16};
    const char* labels[] = {"anisotropic filter: OFF", "anisotropic filter: 2", "anisotropic filter: 4",
                            "anisotropic filter: 8", "anisotropic filter: 16"};
    for (int i = 0; i < 5; ++i) m.addChoice(labels[i], &values[i]);
    m.selectChoice(0);
    m.addToggle("Print variables", -1, &s.printVariables, 0);
    m.addTrigger("Slovensky jazyk", -1, &s.language);
}

struct WindowSize {
    int width, height;
};

class MenuScreenshotTest : public GlTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    int width() const override { return GetParam().width; }
    int height() const override { return GetParam().height; }
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        std::memset(keys, 0, sizeof keys);
        sceneFailed = 0;
        fullscreen = 0;
        ext::maxTextureSize = 1024;
        kWidth = width();
        kHeight = height();
        kScaleX = static_cast<float>(kWidth) / 800.0f;
        kScaleY = static_cast<float>(kHeight) / 600.0f;
        desktop_.clientWidth = kWidth;
        desktop_.clientHeight = kHeight;
        desktop_.window = {0, 0, kWidth, kHeight};
        int failed = 0;
        font_.reset(new Font("data/font.bmp", failed));
        ASSERT_EQ(failed, 0) << "data/font.bmp (make font)";
        menu_.reset(new Menu(font_.get()));
        buildEnglishMenu(*menu_, settings_);
    }
    void TearDown() override {
        menu_.reset();
        font_.reset();
        sceneFailed = 0;
        GlTest::TearDown();
    }
    void drawFrame() {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(kBackground[0], kBackground[1], kBackground[2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        menu_->runMenu(0.02f);
        pixels_ = gl_->readPixels(0, 0, kWidth, kHeight);
    }
    const uint8_t* at(int x, int y) const { return &pixels_[(static_cast<std::size_t>(y) * kWidth + x) * 4]; }
    // Brightest green channel (white lines are bright in every channel)
    // within `reach` pixels of (x, y) across the line's direction.
    int brightestAcross(int x, int y, bool horizontalLine, int reach = 2) const {
        int best = 0;
        for (int d = -reach; d <= reach; ++d) {
            const int px = horizontalLine ? x : x + d;
            const int py = horizontalLine ? y + d : y;
            if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
            best = std::max(best, static_cast<int>(at(px, py)[1]));
        }
        return best;
    }
    void saveSnapshot(const char* name) const {
        const char* folder = std::getenv("LUMIVAR_SNAPSHOT_DIR");
        if (!folder || !*folder) return;
        const std::string path = std::string(folder) + "/" + name;
        std::vector<Bytes> rows;  // bottom row first, as read back and as the file keeps them
        for (int y = 0; y < kHeight; ++y) {
            Bytes& row = rows.emplace_back();
            for (int x = 0; x < kWidth; ++x) row.insert(row.end(), at(x, y), at(x, y) + 3);
        }
        const Bytes file = makeRgbBmp(kWidth, rows);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f) << path;
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }

    int kWidth = 0, kHeight = 0;
    float kScaleX = 1, kScaleY = 1;  // pixels per text unit
    FakeDesktop desktop_;
    ScopedDesktop scoped_{&desktop_};
    std::unique_ptr<Font> font_;
    std::unique_ptr<Menu> menu_;
    Settings settings_;
    std::vector<uint8_t> pixels_;
};

TEST_P(MenuScreenshotTest, FrameIsClosedAndTheSelectedLineIsRed) {
    menu_->selected = 5;  // "Collision"
    drawFrame();
    drawFrame();  // the second frame, as the user sees it
    saveSnapshot(("menu_" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ".bmp").c_str());

    const MenuLayout l = menu_->layout();
    const int C = l.column, R0 = l.firstRow, n = l.items, w = l.width;
    // The frame lines' centres in text units: 6 units into the left column,
    // 11 into the right one, 11 up into the top row, 5 up into the bottom row.
    const float left = 11.0f * (C - 1) + 6, right = 11.0f * (C + w) + 11;
    const float top = 600.0f - 16 * R0 + 11, bottom = 584.0f - 16 * (R0 + n) + 5;
    const int background = static_cast<int>(kBackground[1] * 255);
    const int lit = background + 120;  // a frame line is near white

    for (int x = static_cast<int>(left * kScaleX) + 2; x <= static_cast<int>(right * kScaleX) - 2; ++x) {
        ASSERT_GE(brightestAcross(x, static_cast<int>(top * kScaleY), true), lit) << "gap in the top line at x " << x;
        ASSERT_GE(brightestAcross(x, static_cast<int>(bottom * kScaleY), true), lit)
            << "gap in the bottom line at x " << x;
    }
    for (int y = static_cast<int>(bottom * kScaleY) + 2; y <= static_cast<int>(top * kScaleY) - 2; ++y) {
        ASSERT_GE(brightestAcross(static_cast<int>(left * kScaleX), y, false), lit)
            << "gap in the left line at y " << y;
        ASSERT_GE(brightestAcross(static_cast<int>(right * kScaleX), y, false), lit)
            << "gap in the right line at y " << y;
    }

    // Red text only on the selected line: red glyphs leave the background's
    // green and blue as they are.
    auto redPixelsInRow = [&](int row) {
        int count = 0;
        const int y0 = static_cast<int>((584.0f - 16 * row) * kScaleY),
                  y1 = static_cast<int>((600.0f - 16 * row) * kScaleY);
        for (int y = y0; y < y1; ++y)
            for (int x = static_cast<int>(11 * C * kScaleX); x < static_cast<int>(11 * (C + w) * kScaleX); ++x) {
                const uint8_t* p = at(x, y);
                if (p[0] > 200 && p[1] < background + 8) ++count;
            }
        return count;
    };
    EXPECT_GT(redPixelsInRow(R0 + 5), 40);
    EXPECT_EQ(redPixelsInRow(R0 + 4), 0);
    EXPECT_EQ(redPixelsInRow(R0 + 6), 0);
}

// The shipped size, the text space's own, a large window and a wide one.
INSTANTIATE_TEST_SUITE_P(WindowSizes, MenuScreenshotTest,
                         ::testing::Values(WindowSize{1024, 768}, WindowSize{800, 600}, WindowSize{1600, 1200},
                                           WindowSize{1280, 720}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
