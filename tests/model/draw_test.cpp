// Loading with textures and drawing, on the offscreen driver: which texture
// and which coordinates each pass takes, material colours and their restore,
// base texture times lightmap, wire frame, and the anisotropy of every bind.
// The normal overlay: draw_normals_test.cpp; finding and sharing texture
// files: draw_textures_test.cpp.
#include "draw_fixture.h"

namespace {

TEST_F(ModelDrawTest, OneChannelPassesChooseTextureAndCoordinates) {
    // channel0 and channel1 say which coordinate sets the scene carries; mode and channel go to
    // draw(). For the lightmap pass on kMulti, light.bmp at u 0.75 gives pink: the wrong
    // coordinates would show green, the wrong texture blue.
    struct Case {
        const char* what;
        int material;
        bool channel0, channel1;
        int mode, channel;
        Rgb expected;
    } cases[] = {
        {"base pass: sub-material 0's texture, channel-0 coordinates", kMulti, true, true, 1, 0, kYellow},
        {"lightmap pass: sub-material 1's texture, channel-1 coordinates", kMulti, true, true, 1, 1, kPink},
        {"only channel-1 coordinates serve the base pass", kPlain, false, true, 1, 0, kBlue},
        {"only channel-1 coordinates serve the lightmap pass", kPlain, false, true, 1, 1, kBlue},
        {"one sub-material: the lightmap pass falls back to it", kOneSub, true, true, 1, 1, kBlue},
        {"a material without sub-materials serves both passes", kPlain, true, true, 1, 1, kYellow},
        {"no texture coordinates: untextured in textured mode", kPlain, false, false, 1, 0, kWhite},
        {"texturing off", kMulti, true, true, 0, 0, kWhite},
        {"a material index out of range: no material, untextured", 17, true, true, 1, 0, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model& model = loadScene(quad(c.material, c.channel0, c.channel1));
        ASSERT_NE(model.textures, nullptr);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        // A marker no scene uses: a coordinate sent by draw() would leave 0.25 or 0.75 here. 0.125
        // has an exact float form, so it can be compared with EXPECT_EQ.
        glTexCoord2f(0.125f, 0.125f);
        model.draw(c.mode, 0, c.channel, 0, 0);
        expectNear(centre(), c.expected);
        // White is in neither bitmap, so an expected white marks the untextured cases.
        if (c.expected.b == 255 && c.expected.r == 255 && c.expected.g == 255) {
            // Untextured: texturing is off and no coordinate was sent.
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
            GLfloat t[4];
            glGetFloatv(GL_CURRENT_TEXTURE_COORDS, t);
            EXPECT_EQ(t[0], 0.125f);
        }
    }
}

TEST_F(ModelDrawTest, MaterialColourWithoutLightingAndItsRestore) {
    Model& model = loadScene(quad(kColoured, false, false));
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    model.draw(1, 1, 0, 0, 0);
    expectNear(centre(), {128, 255, 255});
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 1.0f);

    // The material colour multiplies the current colour.
    glClear(GL_COLOR_BUFFER_BIT);
    // 0.5 * 0.5 * 255 = 63.75 for red and 0.5 * 1 * 255 = 127.5 for the others.
    glColor3f(0.5f, 0.5f, 0.5f);
    model.draw(1, 1, 0, 0, 0);
    expectNear(centre(), {64, 128, 128});

    // Without applyMaterial the current colour draws.
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    model.draw(1, 0, 0, 0, 0);
    expectNear(centre(), {255, 0, 0});
}

TEST_F(ModelDrawTest, LitMaterialIsAppliedAndTheFrontMaterialRestored) {
    Model& model = loadScene(quad(kColoured, false, false));
    // These differ from both GL's defaults and the Coloured material, so only a real restore
    // passes, not a reset to defaults.
    const GLfloat before[4] = {0.3f, 0.1f, 0.2f, 1.0f};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, before);
    glMaterialf(GL_FRONT, GL_SHININESS, 7.0f);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // A w of 0 makes the light directional. The current modelview, the identity here, transforms
    // it when it is set, so it shines straight along the quad's normal.
    const GLfloat towardsViewer[4] = {0, 0, 1, 0};
    // Light 0 starts with white specular, which would add the material's highlight to the sum
    // below. Without it red is 0.2 * 0.2 + 0.5 = 0.54, times 255 = 137.7; green and blue reach
    // 1.04 and clamp to 255.
    const GLfloat noSpecular[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    glLightfv(GL_LIGHT0, GL_SPECULAR, noSpecular);
    glClear(GL_COLOR_BUFFER_BIT);
    model.draw(1, 1, 0, 0, 0);
    // A white light head on: the scene's ambient 0.2 times the material's
    // ambient 0.2, plus the diffuse (0.5, 1, 1).
    expectNear(centre(), {138, 255, 255});
    GLfloat diffuse[4], shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(diffuse[i], before[i]);
    EXPECT_FLOAT_EQ(shininess, 7.0f);
    glDisable(GL_LIGHTING);
}

TEST_F(ModelDrawTest, MultitexturedIsBaseTimesLightmap) {
    if (!ext::hasMultitexture) GTEST_SKIP() << "driver without multitexturing";
    // Two units multiply per channel: yellow times pink is 255 * 255 / 255 = 255, 255 * 128 / 255
    // = 128, and 0. For kOwnAndOneSub green means its own light.bmp at u 0.25; its sub-material's
    // base.bmp would give yellow there.
    struct Case {
        const char* what;
        int material;
        bool channel0, channel1;
        int multitexture, mode;
        Rgb expected;
    } cases[] = {
        {"two units: yellow times pink", kMulti, true, true, 1, 1, {255, 128, 0}},
        {"without multitexturing: the base pass", kMulti, true, true, 0, 1, kYellow},
        {"texturing off hands over to an untextured pass", kMulti, true, true, 1, 0, kWhite},
        {"no lightmap slot: the material's own map on channel 0", kOwnAndOneSub, true, true, 1, 1, kGreen},
        {"no lightmap coordinates: a multi-material has no own map", kMulti, true, false, 1, 1, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model& model = loadScene(quad(c.material, c.channel0, c.channel1));
        // Set after loadScene(), so loading still sees the driver's value, and put back right
        // after the draw.
        ext::hasMultitexture = c.multitexture;
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        model.drawMultitextured(c.mode, 0, 0, 0);
        ext::hasMultitexture = multitexture_;
        expectNear(centre(), c.expected);
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GL_TEXTURE0);
        // GL_TEXTURE_2D is enabled per unit, so unit 1 is selected to read its flag and unit 0
        // selected again for the next case.
        ext::glActiveTextureARB(GL_TEXTURE1_ARB);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        ext::glActiveTextureARB(GL_TEXTURE0_ARB);
    }
}

// A scene without a lightmap (as the scene layer marks the other formats'
// materials) looks in every path as the base pass alone: the lightmap pass
// multiplies by white whatever colour is current, the lightmap view is
// white, the one-pass path draws the base.
TEST_F(ModelDrawTest, WithoutALightmapEveryPathShowsTheBase) {
    struct Case {
        const char* what;
        int path;  // 0 base, 1 lightmap, 2 multitextured, 3 base then blended lightmap
        Rgb expected;
    } cases[] = {
        {"base pass", 0, kYellow},
        {"lightmap view: white", 1, kWhite},
        {"multitextured: the base alone", 2, kYellow},
        {"blended lightmap pass over a grey current colour leaves the base", 3, kYellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model& model = loadScene(quad(kNoLightmap, true, true));
        model.materials[kNoLightmap].noLightmap = 1;
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        switch (c.path) {
            case 0: model.draw(1, 0, 0, 0, 0); break;
            case 1:
                glColor3f(0.5f, 0.5f, 0.5f);
                model.draw(1, 0, 1, 0, 0);
                break;
            case 2: model.drawMultitextured(1, 1, 0, 0); break;
            case 3:
                model.draw(1, 1, 0, 0, 0);
                glColor3f(0.5f, 0.5f, 0.5f);
                glEnable(GL_BLEND);
                glBlendFunc(GL_DST_COLOR, GL_ZERO);
                model.draw(1, 0, 1, 0, 0);
                glDisable(GL_BLEND);
                break;
        }
        expectNear(centre(), c.expected);
        if (c.path == 1 || c.path == 3) {
            GLfloat colour[4];
            glGetFloatv(GL_CURRENT_COLOR, colour);
            EXPECT_FLOAT_EQ(colour[0], 0.5f) << "the current colour is left as it was";
        }
    }
}

// A double-sided material shows its back under face culling, and culling
// stays on for what comes after.
TEST_F(ModelDrawTest, DoubleSidedIgnoresFaceCulling) {
    for (int doubleSided : {0, 1}) {
        SCOPED_TRACE(doubleSided);
        Model& model = loadScene(quad(kPlain, true, false));
        model.materials[kPlain].doubleSided = doubleSided;
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        glEnable(GL_CULL_FACE);
        glPushMatrix();
        glTranslatef(1, 0, 0);
        glScalef(-1, 1, 1);  // the quad turned to show its back
        model.draw(1, 0, 0, 0, 0);
        if (ext::hasMultitexture) model.drawMultitextured(1, 0, 0, 0);
        glPopMatrix();
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        glDisable(GL_CULL_FACE);
        expectNear(centre(), doubleSided ? kYellow : Rgb{0, 0, 0});
    }
}

TEST_F(ModelDrawTest, WireFrameDrawsEdgesOnlyWithTheChosenNormals) {
    Model& model = loadScene(quad(kColoured, false, false));
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    // The fourth argument picks face normals and the fifth wire frame; the second draw below
    // differs only in the fourth.
    model.draw(0, 0, 0, 1, 1);
    // The shared diagonal is drawn; the inside of a triangle is not.
    expectNear(centre(), kWhite);
    // The point (0.75, 0.25) lies in the first triangle, away from its edges.
    const uint32_t inside = gl_->pixel(gl_->width() * 3 / 4, gl_->height() / 4);
    EXPECT_EQ(inside >> 8, 0u);
    GLfloat n[4];
    glGetFloatv(GL_CURRENT_NORMAL, n);
    EXPECT_FLOAT_EQ(n[2], 1.0f);  // the face normal

    // Smooth normals: the last corner's vertex normal.
    model.objects[0].mesh.vertexNormals[3] = Vec3(0, 1, 0);
    // GL keeps the last normal sent. The second face is 0, 2, 3, so vertex 3 is the last corner
    // and its changed normal is the one left current.
    model.draw(0, 0, 0, 0, 1);
    glGetFloatv(GL_CURRENT_NORMAL, n);
    EXPECT_FLOAT_EQ(n[1], 1.0f);
    EXPECT_FLOAT_EQ(n[2], 0.0f);
}

TEST_F(ModelDrawTest, EveryBindAppliesTheAnisotropyLevel) {
    if (!ext::hasAnisotropic) GTEST_SKIP() << "driver without anisotropic filtering";
    Model& model = loadScene(quad(kPlain, true, false));
    // Raised after loading, which ran with level 1, so a 4 read back has to come from the bind in
    // draw(). That bind also leaves the texture current for the query.
    ext::anisotropyLevel = 4;
    model.draw(1, 0, 0, 0, 0);
    GLfloat level = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &level);
    EXPECT_FLOAT_EQ(level, 4.0f);
    ext::anisotropyLevel = 1;
}

}  // namespace
