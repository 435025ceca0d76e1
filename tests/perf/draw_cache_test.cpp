// Recorded drawing against immediate mode on the offscreen driver: the
// shipped room, seen from inside, in every drawing configuration the frame
// can ask for, must come out pixel for pixel the same, and leave the same
// state behind, on the frame that records and on the frames that replay.
// The objects in view drawn on their own must show the same picture as the
// whole model.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gl/extensions.h"
#include "model/model.h"
#include "layout.h"
#include "model/visible_objects.h"
#include "model/model_draw_cache.h"
#include "support/gl_context.h"
#include "support/program_extensions.h"

namespace {

namespace layout = roomgen::layout;

// describe() uses these values as indexes into its list of names, so a new path needs its name at
// the same position there.
enum class Path { Base, Lightmap, Multitextured, TwoPass };

// One drawing configuration. The int fields go to the draw calls unchanged, except that TwoPass
// turns applyMaterial off for its second pass.
struct Config {
    Path path;
    int mode, applyMaterial, flatNormals, wireFrame, lighting;
};

std::string describe(const Config& c) {
    const char* paths[] = {"base", "lightmap", "multitextured", "two-pass"};
    return std::string(paths[static_cast<int>(c.path)]) + " mode " + std::to_string(c.mode) + " material " +
           std::to_string(c.applyMaterial) + " flat " + std::to_string(c.flatNormals) + " wire " +
           std::to_string(c.wireFrame) + " lighting " + std::to_string(c.lighting);
}

// What a frame leaves behind that the next one may rely on.
struct Frame {
    // Four bytes to a pixel, 160 by 120, as expectSame assumes when it turns a byte index into a
    // pixel number.
    std::vector<uint8_t> pixels;
    GLfloat colour[4];
    GLfloat diffuse[4];
    GLint texture;
    GLboolean texturing;
};

class DrawCacheTest : public GlTest {
protected:
    // SetUp turns the depth test on, so the context needs a depth buffer. The width and height are
    // written out again in render(), for the aspect ratio and for the read-back, and must be
    // changed together.
    int depthBits() const override { return 24; }
    int width() const override { return 160; }
    int height() const override { return 120; }

    void SetUp() override {
        GlTest::SetUp();
        // The base class may skip the test, and no GL call may follow then. model_ is still null
        // in that case, and deleting it in TearDown does nothing.
        if (IsSkipped()) return;
        startExtensionsAsTheProgram();
        model_ = new Model;
        ASSERT_EQ(model_->load("data/027model/room.ase", 2, 1, 0.1f, 1), 1) << model_->lastError;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glEnable(GL_LIGHT0);
        const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    }
    void TearDown() override {
        // Cache and model go before the base class's TearDown, so their destructors run while the
        // fixture's context is still set up.
        delete cache_;
        cache_ = nullptr;
        delete model_;
        model_ = nullptr;
        GlTest::TearDown();
    }

    // One frame of the room from a point inside it, the way the frame
    // renderer draws it; `cached` chooses the recorded path.
    Frame render(const Config& c, bool cached) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 160.0 / 120.0, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const View& v = kViews[view_];
        // GL applies the last call to a vertex first: the translation, then the heading about y,
        // then the pitch about x. A positive heading turns the viewer right and a positive pitch
        // looks down.
        glRotatef(v.pitch, 1, 0, 0);
        glRotatef(v.heading, 0, 1, 0);
        glTranslatef(v.x, -layout::kEyeHeight, v.z);
        // A draw may change the current colour, and Frame records it. Setting it here gives every
        // frame the same start, whatever the frame before left behind.
        glColor4f(0.9f, 0.8f, 1.0f, 1.0f);
        if (c.lighting) {
            glEnable(GL_LIGHTING);
            const GLfloat position[] = {layout::kPendantX, layout::kPendantY, layout::kPendantZ, 1.0f};
            // GL transforms a light's position by the modelview matrix of the moment, so this must
            // come after the camera is set. Earlier, the lamp would move with the viewer instead
            // of staying in the room.
            glLightfv(GL_LIGHT0, GL_POSITION, position);
        } else {
            glDisable(GL_LIGHTING);
        }
        // As the frame does: a configuration that cannot be drawn object by
        // object is drawn whole.
        const bool ordered = ordered_ && drawsInAnyOrder(*model_, c.applyMaterial, c.lighting != 0);
        // The matrices are read back from GL, so the selection uses exactly the view that is drawn
        // with. A configuration that is drawn whole leaves order_ as the last ordered frame set
        // it.
        if (ordered) {
            GLfloat projection[16], view[16], clip[16];
            glGetFloatv(GL_PROJECTION_MATRIX, projection);
            glGetFloatv(GL_MODELVIEW_MATRIX, view);
            multiplyMatrices(projection, view, clip);
            order_ = order.update(*model_, clip);
        }
        // Picks one of four ways: recorded or immediate, objects in view or whole model. Material
        // and channel are parameters because the two passes of TwoPass differ in them.
        auto draw = [&](int applyMaterial, int channel) {
            if (ordered && cached)
                cache_->drawObjects(*model_, c.mode, applyMaterial, channel, c.flatNormals, c.wireFrame, order_);
            else if (ordered)
                model_->drawObjects(c.mode, applyMaterial, channel, c.flatNormals, c.wireFrame, order_.data(),
                                    order_.size());
            else if (cached)
                cache_->draw(*model_, c.mode, applyMaterial, channel, c.flatNormals, c.wireFrame);
            else
                model_->draw(c.mode, applyMaterial, channel, c.flatNormals, c.wireFrame);
        };
        switch (c.path) {
            case Path::Base: draw(c.applyMaterial, 0); break;
            case Path::Lightmap: draw(c.applyMaterial, 1); break;
            case Path::Multitextured:
                if (ordered && cached)
                    cache_->drawMultitexturedObjects(*model_, c.mode, c.applyMaterial, c.flatNormals, c.wireFrame,
                                                     order_);
                else if (ordered)
                    model_->drawMultitexturedObjects(c.mode, c.applyMaterial, c.flatNormals, c.wireFrame, order_.data(),
                                                     order_.size());
                else if (cached)
                    cache_->drawMultitextured(*model_, c.mode, c.applyMaterial, c.flatNormals, c.wireFrame);
                else
                    model_->drawMultitextured(c.mode, c.applyMaterial, c.flatNormals, c.wireFrame);
                break;
            case Path::TwoPass:
                draw(c.applyMaterial, 0);
                // The second pass multiplies the lightmap into the picture: with GL_DST_COLOR and
                // GL_ZERO, 0.8 on screen under a lightmap value of 0.5 becomes 0.4. Lighting is
                // off so that the lightmap is not shaded again. The negative offset pulls the
                // filled faces towards the viewer, because at equal depth GL_LESS would reject
                // them against the first pass.
                glDisable(GL_LIGHTING);
                glPolygonOffset(-1.0f, -1.0f);
                glEnable(GL_POLYGON_OFFSET_FILL);
                glEnable(GL_BLEND);
                glBlendFunc(GL_DST_COLOR, GL_ZERO);
                draw(0, 1);
                glDisable(GL_BLEND);
                glDisable(GL_POLYGON_OFFSET_FILL);
                break;
        }
        Frame f;
        // The state is read straight after the drawing, before this function changes anything
        // else, so it is what the draw calls themselves left.
        glGetFloatv(GL_CURRENT_COLOR, f.colour);
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, f.diffuse);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &f.texture);
        f.texturing = glIsEnabled(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        f.pixels = gl_->readPixels(0, 0, 160, 120);
        return f;
    }

    // Pixels and state must match exactly, with no tolerance. The loop counts differing bytes and
    // keeps the index of the first one: byte 1002 is reported as pixel 250, its third component.
    void expectSame(const Frame& a, const Frame& b, const std::string& what) {
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
            if (a.pixels[i] != b.pixels[i] && differing++ == 0) first = i;
        EXPECT_TRUE(a.pixels == b.pixels)
            << what << ": the pictures differ in " << differing << " bytes, first at pixel " << first / 4 << ": "
            << int(a.pixels[first]) << " against " << int(b.pixels[first]);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(a.colour[k], b.colour[k]) << what << ": current colour " << k;
            EXPECT_EQ(a.diffuse[k], b.diffuse[k]) << what << ": front diffuse " << k;
        }
        EXPECT_EQ(a.texture, b.texture) << what << ": bound texture";
        EXPECT_EQ(a.texturing, b.texturing) << what << ": texturing enable";
    }

    // Where the viewer stands and looks: the first view is the one every
    // configuration is compared in; the others turn objects out of view.
    struct View {
        // Angles are in degrees. x and z are the translation given to GL, so the viewer stands at
        // their negatives: the first view, with 0.5 and 1.0, is seen from x -0.5, z -1.0.
        float heading, pitch, x, z;
    };
    static constexpr View kViews[] = {
        {20, 0, 0.5f, 1.0f}, {160, 0, -1.0f, 2.0f}, {-70, 30, 1.5f, -1.0f}, {0, -60, 0.0f, 0.0f}};

    Model* model_ = nullptr;
    // Googletest builds a new fixture for each test, so every test starts with an empty cache. It
    // is created before SetUp runs and deleted in TearDown.
    ModelDrawCache* cache_ = new ModelDrawCache;
    // Works out the list of objects in view; order_ below holds its latest result for the draw
    // calls.
    VisibleObjects order;
    std::vector<int32_t> order_;  // the objects the ordered frames draw
    bool ordered_ = false;        // draw the objects in view, each from its own list
    size_t view_ = 0;
};

TEST_F(DrawCacheTest, EveryConfigurationMatchesImmediateMode) {
    // Four paths and five two-way options make 128 configurations, each drawn three times.
    std::vector<Config> configs;
    for (Path path : {Path::Base, Path::Lightmap, Path::Multitextured, Path::TwoPass})
        for (int mode : {1, 0})
            for (int material : {0, 1})
                for (int flat : {0, 1})
                    for (int wire : {0, 1})
                        for (int lighting : {0, 1})
                            configs.push_back(Config{path, mode, material, flat, wire, lighting});
    bool sawTexels = false;
    for (const Config& c : configs) {
        const Frame immediate = render(c, false);
        const Frame recording = render(c, true);
        // The same configuration again, directly after the frame that could record it and before
        // others add recordings to a cache that holds a limited number.
        const Frame replay = render(c, true);
        expectSame(immediate, recording, describe(c) + ", recording frame");
        expectSame(immediate, replay, describe(c) + ", replayed frame");
        for (size_t i = 0; i < immediate.pixels.size() && !sawTexels; i += 4)
            sawTexels = immediate.pixels[i] != immediate.pixels[i + 1];
    }
    EXPECT_TRUE(sawTexels) << "the view shows no coloured texels: the comparison would prove little";
    EXPECT_LE(cache_->recordings(), ModelDrawCache::kMaxRecordings);
}

// A scene of another format: no lightmaps (sub-material 1 without a
// texture) and materials seen from both sides, under face culling.
TEST_F(DrawCacheTest, WithoutLightmapsAndDoubleSidedMatchesImmediateMode) {
    for (size_t i = 0; i < model_->materials.size(); ++i) {
        Material& m = model_->materials[i];
        // Only a material with at least two sub-materials has an entry 1 to change; the check
        // keeps the write inside the array.
        if (m.subMaterialCount >= 2 && m.subMaterials) m.subMaterials[1].textureIndex = -1;
        m.noLightmap = 1;
        // Odd materials become double-sided and even ones do not, so face culling has to change
        // between materials within one frame.
        m.doubleSided = static_cast<int32_t>(i % 2);
    }
    // Base is not listed, but its pass over channel 0 is also the first pass of TwoPass.
    for (Path path : {Path::Lightmap, Path::Multitextured, Path::TwoPass})
        for (int mode : {1, 0})
            for (int material : {0, 1})
                for (int lighting : {0, 1}) {
                    const Config c{path, mode, material, 0, 0, lighting};
                    const Frame immediate = render(c, false);
                    expectSame(immediate, render(c, true), describe(c) + ", recording frame");
                    expectSame(immediate, render(c, true), describe(c) + ", replayed frame");
                    // Frame does not record the culling state, so it is checked separately, after
                    // the replay.
                    GLboolean culling = glIsEnabled(GL_CULL_FACE);
                    EXPECT_TRUE(culling) << "face culling is put back";
                }
}

TEST_F(DrawCacheTest, ChangesToTheModelOrTheOptionsRecordAfresh) {
    const Config lit{Path::Multitextured, 1, 1, 0, 0, 1};
    // Only fills the cache; the picture is not used.
    render(lit, true);
    const size_t made = cache_->recordingsMade();
    render(lit, true);
    EXPECT_EQ(cache_->recordingsMade(), made) << "an unchanged frame must replay";

    // A material's colour: watched.
    Material& m = model_->materials[0];
    // The configuration is lit and applies materials, so these colours reach the picture. The
    // cache is not told of the edit and must notice it by itself.
    m.diffuse[0] *= 0.25f;
    m.ambient[1] *= 0.5f;
    // C++ leaves open which of the two argument renders runs first, so neither may depend on the
    // other.
    expectSame(render(lit, false), render(lit, true), "after a material change");

    // The anisotropy level that every bind applies: part of the configuration.
    if (ext::hasAnisotropic && ext::maxAnisotropy >= 4) {
        const size_t before = cache_->recordingsMade();
        ext::anisotropyLevel = 4;
        expectSame(render(lit, false), render(lit, true), "after an anisotropy change");
        // Equal pictures alone would not show that the level was noticed; the count proves that
        // something was recorded anew.
        EXPECT_GT(cache_->recordingsMade(), before);
        // The level is a global, so it is set to 1 again for the steps and tests that follow.
        ext::anisotropyLevel = 1;
    }

    // Positions edited in place are announced with invalidate().
    Mesh& mesh = model_->objects[0].mesh;
    // The array and its length stay the same and only the contents change, hence the explicit
    // invalidate() before the next comparison.
    for (int32_t i = 0; i < mesh.vertexCount; ++i) mesh.vertices[i].y += 0.3f;
    cache_->invalidate();
    expectSame(render(lit, false), render(lit, true), "after moved vertices and invalidate");

    // A model read again: new arrays, noticed without being told.
    ASSERT_EQ(model_->load("data/027model/room.ase", 2, 1, 0.1f, 1), 1);
    expectSame(render(lit, false), render(lit, true), "after loading again");
}

}  // namespace

namespace {

// Pixels only: which object is drawn last decides the texture binding the
// pass leaves, which the frame does not rely on.
void expectSamePixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const std::string& what) {
    size_t differing = 0;
    // Each differing byte adds 1. The loop stops at the shorter picture, but the comparison below
    // also fails when the sizes differ.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) differing += a[i] != b[i];
    EXPECT_TRUE(a == b) << what << ": the pictures differ in " << differing << " bytes";
}

}  // namespace

// The reference is the whole model in immediate mode. Against it come the objects in view, drawn
// immediately, recorded and replayed, from all four views.
TEST_F(DrawCacheTest, ObjectsInViewMatchTheWholeModel) {
    bool culled = false;
    for (size_t v = 0; v < std::size(kViews); ++v) {
        view_ = v;
        for (Path path : {Path::Base, Path::Lightmap, Path::Multitextured, Path::TwoPass})
            for (int mode : {1, 0})
                for (int material : {0, 1})
                    for (int wire : {0, 1})
                        for (int lighting : {0, 1}) {
                            const Config c{path, mode, material, 0, wire, lighting};
                            const std::string what = describe(c) + ", view " + std::to_string(v);
                            ordered_ = false;
                            const Frame whole = render(c, false);
                            // This only asks for object-by-object drawing: render() still draws
                            // the whole model when drawsInAnyOrder() refuses the configuration.
                            ordered_ = true;
                            expectSamePixels(whole.pixels, render(c, false).pixels, what + ", immediate");
                            expectSamePixels(whole.pixels, render(c, true).pixels, what + ", recording frame");
                            expectSamePixels(whole.pixels, render(c, true).pixels, what + ", replayed frame");
                            // One view that leaves an object out is enough. After a configuration
                            // that was drawn whole, order_ is still the list of an earlier one.
                            culled = culled || order_.size() < model_->objects.size();
                        }
    }
    EXPECT_TRUE(culled) << "no view leaves an object out: the comparison would not test culling";
}
