// Loading with textures and drawing, on the offscreen driver: which texture
// and which coordinates each pass takes, material colours and their restore,
// base texture times lightmap, wire frame, and the normal overlay.
#include <GL/gl.h>
#include <GL/glext.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gl/extensions.h"
#include "image/texture.h"
#include "image/image_files.h"
#include "image/png_writer.h"
#include "model/model.h"
#include "support/gl_context.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// A 24-bit BMP of one row of pixels, left to right.
Bytes bmpRow(const std::vector<Rgb>& pixels) {
    Bytes rgb;
    for (const Rgb& p : pixels) rgb.insert(rgb.end(), {p.r, p.g, p.b});
    return makeRgbBmp(static_cast<int>(pixels.size()), {rgb});
}

// Texture coordinates: u 0.25 picks a texture's left texel, 0.75 its right.
constexpr float kLeft = 0.25f;
constexpr float kRight = 0.75f;

std::string mapBlock(const std::string& bitmap) {
    return "\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"" + bitmap + "\"\n\t\t}\n";
}

// base.bmp: yellow | blue. light.bmp: green | (255, 128, 255).
const Rgb kYellow{255, 255, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kPink{255, 128, 255}, kWhite{255, 255, 255};

enum MaterialIndex { kMulti, kPlain, kOneSub, kColoured, kOwnAndOneSub, kNoLightmap, kMaterialCount };

const std::string kMaterials =
    "*MATERIAL_LIST {\n"
    "\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"Multi\"\n\t\t*MATERIAL_DIFFUSE 1 1 1\n\t\t*NUMSUBMTLS 2\n"
    "\t\t*SUBMATERIAL 0 {\n" + mapBlock("base.bmp") + "\t\t}\n"
    "\t\t*SUBMATERIAL 1 {\n" + mapBlock("light.bmp") + "\t\t}\n\t}\n"
    "\t*MATERIAL 1 {\n\t\t*MATERIAL_NAME \"Plain\"\n\t\t*MATERIAL_DIFFUSE 1 1 1\n" + mapBlock("base.bmp") + "\t}\n"
    "\t*MATERIAL 2 {\n\t\t*MATERIAL_NAME \"OneSub\"\n\t\t*NUMSUBMTLS 1\n"
    "\t\t*SUBMATERIAL 0 {\n" + mapBlock("base.bmp") + "\t\t}\n\t}\n"
    "\t*MATERIAL 3 {\n\t\t*MATERIAL_NAME \"Coloured\"\n\t\t*MATERIAL_AMBIENT 0.2 0.2 0.2\n"
    "\t\t*MATERIAL_DIFFUSE 0.5 1.0 1.0\n\t\t*MATERIAL_SPECULAR 1 1 1\n\t\t*MATERIAL_SHINE 0.5\n"
    "\t\t*MATERIAL_SHINESTRENGTH 0.5\n\t}\n"
    "\t*MATERIAL 4 {\n\t\t*MATERIAL_NAME \"OwnAndOneSub\"\n" + mapBlock("light.bmp") + "\t\t*NUMSUBMTLS 1\n"
    "\t\t*SUBMATERIAL 0 {\n" + mapBlock("base.bmp") + "\t\t}\n\t}\n"
    "\t*MATERIAL 5 {\n\t\t*MATERIAL_NAME \"NoLightmap\"\n\t\t*MATERIAL_DIFFUSE 1 1 1\n\t\t*NUMSUBMTLS 2\n"
    "\t\t*SUBMATERIAL 0 {\n\t\t\t*MATERIAL_DIFFUSE 1 1 1\n" + mapBlock("base.bmp") + "\t\t}\n"
    "\t\t*SUBMATERIAL 1 {\n\t\t\t*MATERIAL_DIFFUSE 1 1 1\n\t\t}\n\t}\n"
    "}\n";

std::string channelBlock(float u, const char* indent) {
    const std::string i = indent;
    return i + "*MESH_NUMTVERTEX 1\n" + i + "*MESH_TVERTLIST {\n" + i + "\t*MESH_TVERT 0\t" + std::to_string(u) +
           "\t0.5\t0.0\n" + i + "}\n" + i + "*MESH_TFACELIST {\n" + i + "\t*MESH_TFACE 0\t0\t0\t0\n" + i +
           "\t*MESH_TFACE 1\t0\t0\t0\n" + i + "}\n";
}

// The unit square in z = 0, two counter-clockwise triangles.
std::string quad(int materialRef, bool channel0, bool channel1) {
    std::string mesh =
        "\t\t*MESH_NUMVERTEX 4\n\t\t*MESH_NUMFACES 2\n"
        "\t\t*MESH_VERTEX_LIST {\n"
        "\t\t\t*MESH_VERTEX 0\t0\t0\t0\n\t\t\t*MESH_VERTEX 1\t1\t0\t0\n"
        "\t\t\t*MESH_VERTEX 2\t1\t1\t0\n\t\t\t*MESH_VERTEX 3\t0\t1\t0\n"
        "\t\t}\n"
        "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n\t\t\t*MESH_FACE 1: A: 0 B: 2 C: 3\n\t\t}\n";
    if (channel0) mesh += channelBlock(kLeft, "\t\t");
    if (channel1) mesh += "\t\t*MESH_MAPPINGCHANNEL 3 {\n" + channelBlock(kRight, "\t\t\t") + "\t\t}\n";
    return "*GEOMOBJECT {\n\t*NODE_NAME \"Quad\"\n\t*MESH {\n" + mesh + "\t}\n\t*MATERIAL_REF " +
           std::to_string(materialRef) + "\n}\n";
}

class ModelDrawTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        setenv("LUMIVAR_NONINTERACTIVE", "1", 0);
        ext::initExtensions();
        ext::anisotropyLevel = 1;
        multitexture_ = ext::hasMultitexture;
        ASSERT_FALSE(temp_.path().empty()) << "no temporary folder";
        dir_ = temp_.path() + "/";
        temp_.write("base.bmp", bmpRow({kYellow, kBlue}));
        temp_.write("light.bmp", bmpRow({kGreen, kPink}));

        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
    }
    void TearDown() override {
        delete model_;  // textures go while the context lives
        model_ = nullptr;
        ext::hasMultitexture = multitexture_;
        GlTest::TearDown();
    }

    Model& loadScene(const std::string& objects) {
        delete model_;
        model_ = new Model;
        const std::string path = dir_ + "scene.ase";
        std::ofstream(path, std::ios::binary) << kMaterials << objects;
        EXPECT_EQ(model_->load(path.c_str(), 0, 0, 1.0f, 1), 1) << model_->lastError;
        return *model_;
    }

    Rgb centre() const {
        const uint32_t p = gl_->pixel(gl_->width() / 2, gl_->height() / 2);
        return {static_cast<uint8_t>(p >> 24), static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8)};
    }

    static void expectNear(const Rgb& got, const Rgb& want) {
        EXPECT_NEAR(got.r, want.r, 2);
        EXPECT_NEAR(got.g, want.g, 2);
        EXPECT_NEAR(got.b, want.b, 2);
    }

    Model* model_ = nullptr;
    TempDir temp_;
    std::string dir_;  // the folder's path with its closing '/'
    int multitexture_ = 0;
};

TEST_F(ModelDrawTest, OneChannelPassesChooseTextureAndCoordinates) {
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
        glTexCoord2f(0.125f, 0.125f);
        model.draw(c.mode, 0, c.channel, 0, 0);
        expectNear(centre(), c.expected);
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
    const GLfloat before[4] = {0.3f, 0.1f, 0.2f, 1.0f};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, before);
    glMaterialf(GL_FRONT, GL_SHININESS, 7.0f);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat towardsViewer[4] = {0, 0, 1, 0};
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
        ext::hasMultitexture = c.multitexture;
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        model.drawMultitextured(c.mode, 0, 0, 0);
        ext::hasMultitexture = multitexture_;
        expectNear(centre(), c.expected);
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GL_TEXTURE0);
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
    model.draw(0, 0, 0, 1, 1);
    // The shared diagonal is drawn; the inside of a triangle is not.
    expectNear(centre(), kWhite);
    const uint32_t inside = gl_->pixel(gl_->width() * 3 / 4, gl_->height() / 4);
    EXPECT_EQ(inside >> 8, 0u);
    GLfloat n[4];
    glGetFloatv(GL_CURRENT_NORMAL, n);
    EXPECT_FLOAT_EQ(n[2], 1.0f);  // the face normal

    // Smooth normals: the last corner's vertex normal.
    model.objects[0].mesh.vertexNormals[3] = Vec3(0, 1, 0);
    model.draw(0, 0, 0, 0, 1);
    glGetFloatv(GL_CURRENT_NORMAL, n);
    EXPECT_FLOAT_EQ(n[1], 1.0f);
    EXPECT_FLOAT_EQ(n[2], 0.0f);
}

TEST_F(ModelDrawTest, EveryBindAppliesTheAnisotropyLevel) {
    if (!ext::hasAnisotropic) GTEST_SKIP() << "driver without anisotropic filtering";
    Model& model = loadScene(quad(kPlain, true, false));
    ext::anisotropyLevel = 4;
    model.draw(1, 0, 0, 0, 0);
    GLfloat level = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &level);
    EXPECT_FLOAT_EQ(level, 4.0f);
    ext::anisotropyLevel = 1;
}

// Line segments captured in feedback mode, in window coordinates.
struct Segment {
    float x0, y0, z0, x1, y1, z1;
    float r, g, b;
};

std::vector<Segment> captureLines(Model& model, float length, int flat) {
    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    model.drawNormals(length, flat);
    const GLint count = glRenderMode(GL_RENDER);
    std::vector<Segment> lines;
    for (GLint i = 0; i < count;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            const GLfloat* a = &buffer[i];
            const GLfloat* b = &buffer[i + 7];
            lines.push_back({a[0], a[1], a[2], b[0], b[1], b[2], a[3], a[4], a[5]});
            i += 14;
        } else {
            break;  // nothing else is drawn
        }
    }
    return lines;
}

TEST_F(ModelDrawTest, NormalLinesRunFromFaceCentresAndVertices) {
    delete model_;
    model_ = new Model;
    const std::string path = dir_ + "normals.ase";
    std::ofstream(path) << "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 1\n"
                           "\t\t*MESH_VERTEX_LIST {\n"
                           "\t\t\t*MESH_VERTEX 0\t0\t0\t0\n\t\t\t*MESH_VERTEX 1\t3\t0\t0\n\t\t\t*MESH_VERTEX 2\t0\t3\t0\n"
                           "\t\t}\n"
                           "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n\t\t}\n"
                           "\t\t*MESH_NORMALS {\n"
                           "\t\t\t*MESH_FACENORMAL 0\t0\t0\t1\n"
                           "\t\t\t\t*MESH_VERTEXNORMAL 0\t0\t0\t2\n"
                           "\t\t\t\t*MESH_VERTEXNORMAL 1\t0\t0\t1\n"
                           "\t\t\t\t*MESH_VERTEXNORMAL 2\t0\t0\t0.5\n"
                           "\t\t}\n\t}\n}\n";
    ASSERT_EQ(model_->load(path.c_str(), 0, 0, 1.0f, 1), 1) << model_->lastError;

    // Window x = (x + 5) / 10 * 256, y likewise; depth 0.5 at z 0, 0.4 at z 1.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-5, 5, -5, 5, -5, 5);
    glMatrixMode(GL_MODELVIEW);
    auto wx = [](float x) { return (x + 5.0f) / 10.0f * 256.0f; };
    auto wz = [](float z) { return (1.0f - z / 5.0f) / 2.0f; };

    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glColor3f(0.2f, 0.4f, 0.6f);
    const std::vector<Segment> flat = captureLines(*model_, 1.0f, 1);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_NEAR(flat[0].x0, wx(1), 1e-3);
    EXPECT_NEAR(flat[0].y0, wx(1), 1e-3);
    EXPECT_NEAR(flat[0].z0, wz(0), 1e-5);
    EXPECT_NEAR(flat[0].x1, wx(1), 1e-3);
    EXPECT_NEAR(flat[0].z1, wz(1), 1e-5);
    EXPECT_FLOAT_EQ(flat[0].r, 1.0f);
    EXPECT_FLOAT_EQ(flat[0].g, 1.0f);
    EXPECT_FLOAT_EQ(flat[0].b, 0.0f);

    // Vertex normals as the file gave them: not made unit length.
    const std::vector<Segment> smooth = captureLines(*model_, 1.0f, 0);
    ASSERT_EQ(smooth.size(), 3u);
    EXPECT_NEAR(smooth[0].z1, wz(2), 1e-5);
    EXPECT_NEAR(smooth[1].x0, wx(3), 1e-3);
    EXPECT_NEAR(smooth[1].z1, wz(1), 1e-5);
    EXPECT_NEAR(smooth[2].z1, wz(0.5f), 1e-5);

    // The enables come back; the colour is white.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[2], 1.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);

    // An object without faces draws nothing in flat mode.
    model_->objects[0].mesh.faceCount = 0;
    EXPECT_TRUE(captureLines(*model_, 1.0f, 1).empty());
    model_->objects[0].mesh.faceCount = 1;
}

TEST_F(ModelDrawTest, APngNamedByAnotherMachinesPathIsFoundBesideTheScene) {
    // A game-folder path and a Windows path to the same file, which lies
    // beside the scene: one texture, and one note for the path that the
    // ASCII export's own rule would not have found.
    PngLayout png;
    png.width = 2;
    png.height = 2;
    png.colourType = 6;
    png.samples.assign(16, 200);
    temp_.write("wall.png", makePng(png));
    Model model;
    const std::string path = dir_ + "other.ase";
    std::ofstream(path) << "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n" << mapBlock("models/mapobjects/wall.png")
                        << "\t}\n\t*MATERIAL 1 {\n" << mapBlock("C:\\Users\\me\\maps\\wall.png") << "\t}\n}\n";
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(model.load(path.c_str(), 2, 1, 0.1f, 1), 1) << model.lastError;
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(model.textureNames.size(), 1u);
    EXPECT_EQ(std::string(model.textureNames[0]), dir_ + "wall.png");
    EXPECT_NE(model.textures[0].textureName, 0u);
    EXPECT_EQ(model.textures[0].image.bytesPerPixel, 4);
    EXPECT_EQ(err, "Note: texture \"models/mapobjects/wall.png\" is not where the scene names it; using " + dir_ +
                       "wall.png beside the scene\n");
}

TEST_F(ModelDrawTest, TexturesAreSharedAndOnlyRegularFilesLoad) {
    // No bitmaps: no textures, and the load succeeds.
    {
        Model plain;
        const std::string path = dir_ + "plain.ase";
        std::ofstream(path) << "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"x\"\n\t}\n}\n";
        EXPECT_EQ(plain.load(path.c_str(), 2, 1, 0.1f, 1), 1);
        EXPECT_EQ(plain.textures, nullptr);
    }
    // base.bmp named by three materials is one texture.
    Model& model = loadScene("");
    ASSERT_EQ(model.textureNames.size(), 2u);
    EXPECT_NE(model.textures[0].textureName, 0u);
    EXPECT_NE(model.textures[1].textureName, 0u);

    std::filesystem::create_directory(dir_ + "folder.bmp");
    ASSERT_EQ(::mkfifo((dir_ + "pipe.bmp").c_str(), 0600), 0);
    struct Case {
        const char* bitmap;
        const char* reason;
        const char* box;  // a missing file's box has its own caption; a file that is there, "Error"
    } cases[] = {
        {"folder.bmp", "not a regular file", "Nen\xC3\xA1jden\xC3\xBD s\xC3\xBA" "bor: "},
        {"pipe.bmp", "not a regular file", "Nen\xC3\xA1jden\xC3\xBD s\xC3\xBA" "bor: "},
        {"absent.bmp", "no such file", "Nen\xC3\xA1jden\xC3\xBD s\xC3\xBA" "bor: "},
        {"garbage.bmp", "could not be loaded", "Error: "},
    };
    std::ofstream(dir_ + "garbage.bmp") << "not an image";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitmap);
        Model broken;
        const std::string path = dir_ + "broken.ase";
        std::ofstream(path) << "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n" << mapBlock(c.bitmap) << "\t}\n}\n";
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(broken.load(path.c_str(), 2, 1, 0.1f, 1), 0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // The box names the file, under its caption.
        EXPECT_NE(err.find(c.box + dir_ + c.bitmap), std::string::npos) << err;
        EXPECT_NE(std::string(broken.lastError).find(c.reason), std::string::npos) << broken.lastError;
    }
}

}  // namespace
