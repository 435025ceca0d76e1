// Extension lists, anisotropy, and detection on the real driver with names
// withheld to imitate weaker ones.
#include "gl/extensions.h"
#include "gl_test_support.h"
#include "platform/platform.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tests the ext functions in two ways: tables of inputs for list search, name removal and the
// anisotropy cap, and Detection tests that run initExtensions on a live context. detectWithheld
// names the extensions to hide in an environment variable, zeroes the ext globals and runs
// detection; the tests then read flags, limits and entry points from those globals. A lookup hook
// can also hide a function while its extension stays listed. Because this state is global, tests
// that invent limits or set the hook put them back.
TEST(ExtensionList, WholeWordsSeparatedByLineFeeds) {
    struct Case {
        const char* list;
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"GL_ARB_multitexture", "GL_ARB_multitexture", true},
        {"GL_EXT_bgra\nGL_ARB_multitexture", "GL_ARB_multitexture", true},  // last word, no separator after it
        {"GL_ARB_multitexture\nGL_EXT_bgra\n", "GL_ARB_multitexture", true},
        {"GL_ARB_multitexture_more\nGL_EXT_bgra", "GL_ARB_multitexture", false},  // a prefix is no match
        {"XGL_EXT_bgra", "GL_EXT_bgra", false},
        {"GL_EXT_BGRA", "GL_EXT_bgra", false},                      // case-sensitive
        {"GL_ARB_multitexture GL_EXT_bgra", "GL_EXT_bgra", false},  // spaces do not separate
        {"GL_EXT_bgra\n\nGL_SGIS_generate_mipmap", "GL_SGIS_generate_mipmap", true},
        {"", "GL_EXT_bgra", false},
        {"GL_EXT_bgra\n\n", "", false},
        {nullptr, "GL_EXT_bgra", false},
        {"GL_EXT_bgra", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ext::isExtensionSupported(c.list, c.name), c.found)
            << "list \"" << (c.list ? c.list : "(null)") << "\" name " << (c.name ? c.name : "(null)");
    }
}

TEST(ExtensionList, SpacesBecomeLineFeedsAndWithheldNamesGo) {
    // One space gives one line feed, with no merging or trimming: the two spaces before C leave an
    // empty line, and the one at the end leaves a trailing line feed.
    EXPECT_EQ(ext::lineFeedList("A B  C "), "A\nB\n\nC\n");
    EXPECT_EQ(ext::lineFeedList(nullptr), "");

    struct Case {
        const char* list;
        const char* withheld;
        const char* result;
    };
    // Withheld names are split at commas and empty items are skipped. Taking B out of "A\nB\n"
    // also drops its separators, which leaves "A", and removing both names of "A\nB" leaves an
    // empty string rather than a stray line feed.
    const Case cases[] =
        {
            {"A\nB\nC", "B", "A\nC"},    {"A\nB\nC", "A,C", "B"},
            {"A\nB\nC", " C , A ", "B"},  // spaces around items
            {"A\nAB\nC", "A", "AB\nC"},   // whole names only
            {"A\nB\nC", "", "A\nB\nC"},  {"A\nB\nC", nullptr, "A\nB\nC"},
            {"A\nB\nC", "D", "A\nB\nC"}, {"A\nB", "A,B", ""},
            {"A\nB\n", ",,B,", "A"},
        };
    for (const Case& c : cases) {
        std::string list = c.list;
        ext::removeWithheld(list, c.withheld);
        EXPECT_EQ(list, c.result) << "withheld \"" << (c.withheld ? c.withheld : "(null)") << "\"";
    }
}

TEST(Anisotropy, LevelIsTheRequestCappedByTheDriver) {
    struct Case {
        int hasAnisotropic;
        int maxAnisotropy;
        int requested;
        int level;
    };
    // With a maximum of 4, a request of 8 gives 4 and a request of 2 stays 2. In the row {0, 16,
    // 8, 1} the flag overrules the maximum: 16 would allow 8, yet the level stays 1.
    const Case cases[] = {
        {0, 1, 8, 1},  // no anisotropic filtering: nothing changes
        {0, 16, 8, 1}, {1, 4, 8, 4}, {1, 4, 2, 2}, {1, 4, 4, 4}, {1, 16, 1, 1},
    };
    // Both are globals that detection fills, so they are put back after the loop; otherwise a
    // later test could see the invented limits.
    int savedHas = ext::hasAnisotropic;
    int savedMax = ext::maxAnisotropy;
    for (const Case& c : cases) {
        ext::hasAnisotropic = c.hasAnisotropic;
        ext::maxAnisotropy = c.maxAnisotropy;
        // Start from 1 so that the result of one row, such as the 4 from {1, 4, 8, 4}, cannot
        // carry over to the next.
        ext::anisotropyLevel = 1;
        ext::setAnisotropyLevel(c.requested);
        EXPECT_EQ(ext::anisotropyLevel, c.level)
            << "has " << c.hasAnisotropic << " max " << c.maxAnisotropy << " requested " << c.requested;
    }
    ext::hasAnisotropic = savedHas;
    ext::maxAnisotropy = savedMax;
    ext::anisotropyLevel = 1;
}

class Detection : public GlTest {
protected:
    void TearDown() override {
        // The hook outlives the test object, so it is removed here even when an assertion ends a
        // test early.
        ext::setEntryPointLookup(nullptr);
        GlTest::TearDown();
    }
};

TEST_F(Detection, FullDriverOffersEverythingTheProgramUses) {
    ASSERT_EQ(detectWithheld(nullptr), 1);
    EXPECT_EQ(ext::entryPointMissing, 0);
    EXPECT_EQ(ext::hasMultitexture, 1);
    EXPECT_EQ(ext::hasAnisotropic, 1);
    EXPECT_EQ(ext::canRenderToTexture, 1);
    EXPECT_EQ(ext::hasMakeCurrentRead, 1);
    EXPECT_GT(ext::maxAnisotropy, 1);
    EXPECT_GE(ext::maxTextureSize, 1024);
    EXPECT_NE(ext::glActiveTextureARB, nullptr);
    EXPECT_NE(ext::glMultiTexCoord2fvARB, nullptr);
    EXPECT_NE(ext::wglCreatePbufferARB, nullptr);
    EXPECT_NE(ext::wglMakeContextCurrentARB, nullptr);
    EXPECT_NE(ext::wglBindTexImageARB, nullptr);
}

TEST_F(Detection, WithheldNamesLookAbsent) {
    struct Expect {
        int* flag;
        const char* what;
        int value;
    };
    struct Case {
        const char* withheld;
        std::vector<Expect> expected;
    };
    using namespace ext;
    // Edge clamping can come from either the EXT or the SGIS name, so both must be withheld to
    // clear the flag. canRenderToTexture falls with the pbuffer, pixel format or render texture
    // extension, but not with make_current_read.
    const std::vector<Case> cases = {
        {"GL_ARB_multitexture", {{&hasMultitexture, "multitexture", 0}, {&hasBgra, "bgra", 1}}},
        {"GL_EXT_texture_filter_anisotropic",
         {{&hasAnisotropic, "anisotropic", 0}, {&maxAnisotropy, "maxAnisotropy", 1}}},
        {"GL_EXT_bgra", {{&hasBgra, "bgra", 0}}},
        {"GL_EXT_texture_edge_clamp", {{&hasEdgeClamp, "edge clamp from SGIS alone", 1}}},
        {"GL_EXT_texture_edge_clamp,GL_SGIS_texture_edge_clamp", {{&hasEdgeClamp, "edge clamp", 0}}},
        {"GL_EXT_separate_specular_color,GL_SGIS_generate_mipmap",
         {{&hasSeparateSpecular, "separate specular", 0}, {&hasGenerateMipmap, "generate mipmap", 0}}},
        {"WGL_ARB_render_texture",
         {{&hasPbuffer, "pbuffer", 1},
          {&hasRenderTexture, "render texture", 0},
          {&canRenderToTexture, "canRenderToTexture", 0}}},
        {"WGL_ARB_pbuffer", {{&hasPbuffer, "pbuffer", 0}, {&canRenderToTexture, "canRenderToTexture", 0}}},
        {"WGL_ARB_pixel_format",
         {{&hasPixelFormat, "pixel format", 0}, {&canRenderToTexture, "canRenderToTexture", 0}}},
        {"WGL_ARB_make_current_read",
         {{&hasMakeCurrentRead, "make current read", 0}, {&canRenderToTexture, "canRenderToTexture", 1}}},
        // Without framebuffer objects the layer offers no off-screen surfaces at all.
        {"GL_ARB_framebuffer_object",
         {{&hasPbuffer, "pbuffer", 0},
          {&hasPixelFormat, "pixel format", 0},
          {&hasMakeCurrentRead, "make current read", 0},
          {&hasRenderTexture, "render texture", 0},
          {&hasMultitexture, "multitexture", 1}}},
    };
    for (const Case& c : cases) {
        // An absent extension is no error: detection still returns 1 and leaves its flag at the
        // zero that detectWithheld set.
        EXPECT_EQ(detectWithheld(c.withheld), 1) << c.withheld;
        for (const Expect& e : c.expected) EXPECT_EQ(*e.flag, e.value) << c.withheld << ": " << e.what;
    }
}

// The entry point that the lookup below pretends the driver lacks.
const char* missingName = nullptr;
void* lookupWithoutOne(const char* name) {
    // missingName must be set before the hook is used, because comparing a std::string with a null
    // pointer is undefined.
    if (std::string(name) == missingName) return nullptr;
    return platform::glProcAddress(name);
}

TEST_F(Detection, AMissingEntryPointOfAFoundExtensionFails) {
    struct Case {
        const char* missing;
        const char* withheld;
        int result;
    };
    const Case cases[] = {
        {"glVertexAttrib4fvARB", nullptr, 0},  // never called, still required
        {"glMultiTexCoord3fvARB", nullptr, 0},
        {"wglBindTexImageARB", nullptr, 0},
        {"wglGetExtensionsStringARB", nullptr, 0},
        {"glVertexAttrib4fvARB", "GL_ARB_vertex_program", 1},  // not loaded without the extension
        {"wglBindTexImageARB", "WGL_ARB_render_texture", 1},
    };
    ext::setEntryPointLookup(&lookupWithoutOne);
    for (const Case& c : cases) {
        missingName = c.missing;
        EXPECT_EQ(detectWithheld(c.withheld), c.result) << c.missing << " withheld " << (c.withheld ? c.withheld : "-");
        // The error flag mirrors the return value: result 0 expects 1 here and result 1 expects 0.
        // detectWithheld clears it first, so a failure in one row does not mark the next.
        EXPECT_EQ(ext::entryPointMissing, 1 - c.result) << c.missing;
    }
    // Without its string function the WGL part learns nothing.
    missingName = "wglGetExtensionsStringARB";
    // The result is not checked again, as the table already expects 0 for this name; what matters
    // is that the failure costs the WGL flags but not the GL ones.
    detectWithheld(nullptr);
    EXPECT_EQ(ext::hasPbuffer, 0);
    EXPECT_EQ(ext::canRenderToTexture, 0);
    EXPECT_EQ(ext::hasMultitexture, 1);
}

TEST_F(Detection, ASecondRunAddsFlagsButNeverClearsThem) {
    ASSERT_EQ(detectWithheld(nullptr), 1);
    ScopedEnv env("LUMIVAR_WITHHOLD", "GL_EXT_bgra,WGL_ARB_pbuffer");
    ext::maxTextureSize = 0;
    // Called directly because detectWithheld would zero the flags first and hide what a second run
    // does to them.
    EXPECT_EQ(ext::initExtensions(), 1);
    EXPECT_EQ(ext::hasBgra, 1);
    EXPECT_EQ(ext::hasPbuffer, 1);
    EXPECT_GT(ext::maxTextureSize, 0);  // limits are queried again
}

}  // namespace
