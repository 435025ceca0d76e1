// The two language menus: their items by driver capability, the language
// switch, and what a rebuild of the Scene keeps.
#include <cstdlib>
#include <cstring>

#include "base/globals.h"
#include "gl/extensions.h"
#include "menu/menu.h"
#include "platform/virtual_keys.h"
#include "scene_harness.h"

namespace {

// Labels must match exactly, trailing spaces included. A result of -1 has to be ruled out before
// it is used as an index.
int itemIndex(const Menu& menu, const char* label) {
    for (size_t i = 0; i < menu.items.size(); ++i)
        if (std::strcmp(menu.items[i].label, label) == 0) return static_cast<int>(i);
    return -1;
}

// Returns the first Choice, or null when the menu has none. The pointer is into the menu's own
// items, so it lasts no longer than they do.
const MenuItem* choiceItem(const Menu& menu) {
    for (const MenuItem& item : menu.items)
        if (item.kind == ItemKind::Choice) return &item;
    return nullptr;
}

class SceneMenus : public SceneHarness {
protected:
    // The environment belongs to the process, so a withheld extension would otherwise carry over
    // into the next test.
    void TearDown() override {
        unsetenv("LUMIVAR_WITHHOLD");
        SceneHarness::TearDown();
    }
};

// Other tests look an item up by its English label and use the index in the Slovak menu; that is
// valid only while this test holds.
TEST_F(SceneMenus, BothLanguagesHaveTheSameItemsInOrder) {
    ASSERT_TRUE(start(floorRoom()));
    const Menu& en = *scene_->menuEnglish;
    const Menu& sk = *scene_->menuSlovak;
    // Stops the test on unequal sizes, because the loop below indexes both menus by the English
    // count.
    ASSERT_EQ(en.items.size(), sk.items.size());
    for (size_t i = 0; i < en.items.size(); ++i) {
        EXPECT_EQ(en.items[i].kind, sk.items[i].kind) << i;
        EXPECT_EQ(en.items[i].target, sk.items[i].target) << i;
        EXPECT_EQ(en.items[i].hotKey, sk.items[i].hotKey) << i;
    }
    EXPECT_STREQ(en.items.front().label, "Show/hide menu - key F1           ");
    EXPECT_STREQ(sk.items.front().label, "Zobrazenie/skrytie menu klavesa F1");
    EXPECT_STREQ(en.items.back().label, "Slovensky jazyk");
    EXPECT_STREQ(sk.items.back().label, "English language");
    const int blur = itemIndex(en, "Motion blur");
    ASSERT_GE(blur, 0);
    EXPECT_EQ(en.items[blur].hotKey, 'B');
    EXPECT_NEAR(en.items[blur].position, 0.18f, 1e-6f);
    EXPECT_EQ(en.items[itemIndex(en, "Lighting")].hotKey, 'L');
    // A hot key of -1 means that the item has none.
    EXPECT_EQ(en.items[itemIndex(en, "Use simple collision")].hotKey, -1);
    EXPECT_STREQ(sk.items[itemIndex(en, "Lighting")].label, "Osvetlenie");
    EXPECT_FLOAT_EQ(scene_->gravity, 9.81f);
    EXPECT_FLOAT_EQ(scene_->sphereRadius, 0.5f);
    EXPECT_EQ(scene_->menuShown, 1);
}

TEST_F(SceneMenus, ConditionalItemsFollowTheDriver) {
    // The offscreen driver offers both; the withheld run imitates one without.
    const struct {
        const char* withhold;
        // With both extensions there are 25 items, and each one withheld takes one away: 24
        // without multitexturing, 23 without either.
        size_t items;
        bool multitexture;
        bool anisotropy;
    } cases[] = {
        {nullptr, 25, true, true},
        {"GL_ARB_multitexture,GL_EXT_texture_filter_anisotropic", 23, false, false},
        {"GL_ARB_multitexture", 24, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withhold ? c.withhold : "nothing withheld");
        // Detection only ever sets flags; start each run from a clean driver.
        ext::hasMultitexture = 0;
        ext::hasAnisotropic = 0;
        if (c.withhold)
            setenv("LUMIVAR_WITHHOLD", c.withhold, 1);
        else
            unsetenv("LUMIVAR_WITHHOLD");
        // Starting again inside one test is fine: rebuild destroys the previous run's Scene first.
        // The variable and the cleared flags must be in place before this call.
        ASSERT_TRUE(start(floorRoom()));
        // Only the run with nothing withheld depends on the real driver. It comes first, so a
        // driver lacking either extension skips the whole test.
        if (!c.withhold && !(ext::hasMultitexture && ext::hasAnisotropic)) GTEST_SKIP() << "driver lacks an extension";
        EXPECT_EQ(scene_->menuEnglish->items.size(), c.items);
        EXPECT_EQ(scene_->menuSlovak->items.size(), c.items);
        EXPECT_EQ(itemIndex(*scene_->menuEnglish, "Multitexturing") >= 0, c.multitexture);
        EXPECT_EQ(scene_->multitexturing, c.multitexture ? 1 : 0);
        const MenuItem* choice = choiceItem(*scene_->menuEnglish);
        EXPECT_EQ(choice != nullptr, c.anisotropy);
        // Level 1 is the filter switched off, and a new Scene starts there whether or not the
        // driver has the extension.
        EXPECT_EQ(scene_->anisotropy, 1);
        EXPECT_EQ(scene_->appliedAnisotropy, 1);
        if (choice) {
            // The entries follow the driver's maximum: OFF, then 2, 4, ... up to it.
            size_t expected = 1;
            // Counts the doublings up to the maximum, with 32 as the ceiling: a maximum of 16 adds
            // 2, 4, 8 and 16 to OFF, which makes five.
            for (int level = 2; level <= 32 && level <= ext::maxAnisotropy; level *= 2) ++expected;
            EXPECT_EQ(choice->choices.size(), expected);
            EXPECT_STREQ(choice->choices[0].label, "anisotropic filter: OFF");
            EXPECT_EQ(choice->choiceIndex, 0);
            EXPECT_STREQ(choiceItem(*scene_->menuSlovak)->choices[0].label, "anizotropny filter: OFF");
        }
    }
}

TEST_F(SceneMenus, CtrlLSwitchesTheLanguageCarryingHotKeysAndSliders) {
    ASSERT_TRUE(start(floorRoom()));
    Menu& en = *scene_->menuEnglish;
    // Indices are taken once, from the English menu, since a search by these labels would not find
    // the items after the switch to Slovak.
    const int radius = itemIndex(en, "Radius of collision sphere");
    const int collision = itemIndex(en, "Use simple collision");
    // Changed in the English menu only, so finding the values in the Slovak one proves the switch
    // carried them. The second pass then proves the way back.
    en.items[radius].position = 0.75f;
    en.items[collision].hotKey = 'J';
    for (bool menuShown : {false, true}) {
        SCOPED_TRACE(menuShown ? "menu shown" : "menu hidden");
        // The menu starts shown, so the first pass hides it and the second, through the same F1
        // toggle, shows it again.
        if (scene_->menuShown != (menuShown ? 1 : 0)) hideMenu();
        const int wasEnglish = isEnglish;
        keys[vk::Ctrl] = 1;
        // L is also the hot key of Lighting, so the frame must take Ctrl+L as the language switch
        // and clear L itself. The test releases only Ctrl.
        keys[vk::letter('L')] = 1;
        frame();
        keys[vk::Ctrl] = 0;
        EXPECT_EQ(isEnglish, !wasEnglish);
        EXPECT_EQ(keys[vk::letter('L')], 0);
        EXPECT_EQ(scene_->lighting, 0) << "the Lighting hot key must not fire";
        const Menu& now = scene_->currentMenu();
        EXPECT_FLOAT_EQ(now.items[radius].position, 0.75f);
        EXPECT_EQ(now.items[collision].hotKey, 'J');
    }
    // The menu's own item does the same.
    const int wasEnglish = isEnglish;
    // Two switches have brought the language back to English by now. This flag is a request: the
    // next frame acts on it and resets it.
    scene_->switchLanguage = 1;
    frame();
    EXPECT_EQ(isEnglish, !wasEnglish);
    EXPECT_EQ(scene_->switchLanguage, 0);
}

// The chosen level and the applied one are separate values, brought together by the next frame.
// Going back to 1 checks that lowering the level takes effect as well as raising it.
TEST_F(SceneMenus, AChangedAnisotropyChoiceIsApplied) {
    ASSERT_TRUE(start(floorRoom()));
    if (!ext::hasAnisotropic || ext::maxAnisotropy < 4) GTEST_SKIP() << "driver without 4x anisotropy";
    scene_->anisotropy = 4;  // what the Choice stores when its entry "4" becomes current
    frame();
    EXPECT_EQ(scene_->appliedAnisotropy, 4);
    EXPECT_EQ(ext::anisotropyLevel, 4);
    scene_->anisotropy = 1;
    frame();
    EXPECT_EQ(ext::anisotropyLevel, 1);
}

TEST_F(SceneMenus, RebuildKeepsLanguageAndPhysicsButNotSettings) {
    ASSERT_TRUE(start(floorRoom()));
    hideMenu();
    // Hot key B raises the motion-blur slider while held.
    keys['B'] = 1;
    // Ten frames hold the key for 0.1 s, enough to lift the slider more than 0.01 above its
    // default of 0.18.
    frame(10);
    keys['B'] = 0;
    EXPECT_GT(scene_->motionBlur, 0.18f + 0.01f);
    keys[vk::Ctrl] = 1;
    keys[vk::letter('L')] = 1;
    frame();
    keys[vk::Ctrl] = 0;
    ASSERT_EQ(isEnglish, 0);
    keys[vk::Space] = 1;
    // Three frames are 0.03 s, so the viewer is still in the air when the Scene is rebuilt.
    frame(3);
    ASSERT_EQ(physicsState.jumping, 1);
    // A copy, because physicsState is a global that the rebuild could change. The harness resets
    // it only in SetUp, so any difference afterwards would come from the Scene.
    const PhysicsState before = physicsState;

    ASSERT_TRUE(rebuild());
    EXPECT_EQ(isEnglish, 0);
    EXPECT_FLOAT_EQ(scene_->motionBlur, 0.18f);
    const Menu& sk = *scene_->menuSlovak;
    // The label is looked up in English and the position read in Slovak, relying on both menus
    // having the same order.
    EXPECT_NEAR(sk.items[itemIndex(*scene_->menuEnglish, "Motion blur")].position, 0.18f, 1e-6f);
    EXPECT_EQ(scene_->menuShown, 1);
    EXPECT_EQ(physicsState.jumping, before.jumping);
    EXPECT_FLOAT_EQ(physicsState.velocity.y, before.velocity.y);
}

TEST_F(SceneMenus, FailuresStopStartUpWithTheirMessage) {
    // A missing font, then a missing room: each sets the failure flag and
    // leaves a Scene that can still be destroyed.
    ASSERT_TRUE(start(floorRoom()));
    const std::string missing = dir.path() + "/data/none.bmp";
    paths.font = missing;
    EXPECT_FALSE(rebuild());
    // The null pointers show how far construction got: a missing font ends it before the camera is
    // made, while a missing room ends it after the camera but before the menus and the render
    // target.
    EXPECT_EQ(scene_->camera, nullptr);
    EXPECT_EQ(scene_->menuEnglish, nullptr);
    // The font is restored first, so the second failure can come only from the room.
    paths.font = fontPath;
    const std::string noRoom = dir.path() + "/data/none.ase";
    paths.model = noRoom;
    EXPECT_FALSE(rebuild());
    EXPECT_NE(scene_->camera, nullptr);
    EXPECT_EQ(scene_->menuEnglish, nullptr);
    EXPECT_EQ(scene_->renderTarget.created, 0);
    // Destroying the half-built Scene here puts that step inside the test itself. The global is
    // cleared with it so that it does not dangle, and TearDown then finds nothing left to destroy.
    scene_.reset();
    scene = nullptr;
}

TEST_F(SceneMenus, WithoutRenderToTextureNoSceneStarts) {
    setenv("LUMIVAR_WITHHOLD", "WGL_ARB_render_texture", 1);
    // Detection sets these flags but does not clear them, so values left by an earlier test would
    // hide the withheld extension.
    ext::canRenderToTexture = 0;
    ext::hasRenderTexture = 0;
    // The capture spans just the failing start, so the text searched below holds only what that
    // start printed.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(start(floorRoom()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ERROR: WGL_ARB_render_texture unsupported !"), std::string::npos) << err;
    EXPECT_EQ(err.find("WGL_ARB_pbuffer unsupported"), std::string::npos) << "only the missing one is named";
    // The font is still null, so the check for render to texture stops construction before any
    // font is loaded.
    EXPECT_EQ(scene_->font, nullptr);
}

}  // namespace
