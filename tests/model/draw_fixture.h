// The drawing tests' fixture, on the offscreen driver: two one-row bitmaps
// (base.bmp, light.bmp) in a temporary folder, the materials that name them,
// a unit quad with either texture channel, and a 1 x 1 orthographic view
// whose centre pixel is read back. Shared by the files of model_gl_test,
// which run as one suite (ModelDrawTest).
#pragma once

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
#include "support/program_extensions.h"

// Gives each drawing test a context, two small bitmaps and a view, and reduces the result to one
// pixel that can be compared. SetUp has to come first, because loadScene writes its scene beside
// the bitmaps and the materials name these without a folder. A test passes quad's text to
// loadScene, draws, then compares centre() with a colour through expectNear. The fixture owns the
// loaded model and deletes it while the context still exists.
struct Rgb {
    uint8_t r, g, b;
};

// A 24-bit BMP of one row of pixels, left to right.
inline Bytes bmpRow(const std::vector<Rgb>& pixels) {
    // The bytes are laid out r, g, b per pixel, and makeRgbBmp gets them as a list of one row.
    Bytes rgb;
    for (const Rgb& p : pixels) rgb.insert(rgb.end(), {p.r, p.g, p.b});
    return makeRgbBmp(static_cast<int>(pixels.size()), {rgb});
}

// Texture coordinates: u 0.25 picks a texture's left texel, 0.75 its right.
inline constexpr float kLeft = 0.25f;
// A row of two texels has its centres at 0.25 and 0.75, so neighbouring colours do not mix there.
// Channel 0 uses the left one and channel 1 the right: yellow from base.bmp, pink from light.bmp.
// Swapped channels would show blue and green instead.
inline constexpr float kRight = 0.75f;

inline std::string mapBlock(const std::string& bitmap) {
    return "\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"" + bitmap + "\"\n\t\t}\n";
}

// base.bmp: yellow | blue. light.bmp: green | (255, 128, 255).
inline const Rgb kYellow{255, 255, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kPink{255, 128, 255}, kWhite{255, 255, 255};

// The values are the numbers in kMaterials and serve as quad's materialRef, so both must keep the
// same order, with kMaterialCount last.
enum MaterialIndex { kMulti, kPlain, kOneSub, kColoured, kOwnAndOneSub, kNoLightmap, kMaterialCount };

// *NUMSUBMTLS stands before the sub-materials in each block, because the reader passes over those
// it meets before their count.
inline const std::string kMaterials =
    "*MATERIAL_LIST {\n"
    "\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"Multi\"\n\t\t*MATERIAL_DIFFUSE 1 1 1\n\t\t*NUMSUBMTLS 2\n"
    "\t\t*SUBMATERIAL 0 {\n" +
    mapBlock("base.bmp") +
    "\t\t}\n"
    "\t\t*SUBMATERIAL 1 {\n" +
    mapBlock("light.bmp") +
    "\t\t}\n\t}\n"
    "\t*MATERIAL 1 {\n\t\t*MATERIAL_NAME \"Plain\"\n\t\t*MATERIAL_DIFFUSE 1 1 1\n" +
    mapBlock("base.bmp") +
    "\t}\n"
    "\t*MATERIAL 2 {\n\t\t*MATERIAL_NAME \"OneSub\"\n\t\t*NUMSUBMTLS 1\n"
    "\t\t*SUBMATERIAL 0 {\n" +
    mapBlock("base.bmp") +
    "\t\t}\n\t}\n"
    "\t*MATERIAL 3 {\n\t\t*MATERIAL_NAME \"Coloured\"\n\t\t*MATERIAL_AMBIENT 0.2 0.2 0.2\n"
    "\t\t*MATERIAL_DIFFUSE 0.5 1.0 1.0\n\t\t*MATERIAL_SPECULAR 1 1 1\n\t\t*MATERIAL_SHINE 0.5\n"
    "\t\t*MATERIAL_SHINESTRENGTH 0.5\n\t}\n"
    "\t*MATERIAL 4 {\n\t\t*MATERIAL_NAME \"OwnAndOneSub\"\n" +
    mapBlock("light.bmp") +
    "\t\t*NUMSUBMTLS 1\n"
    "\t\t*SUBMATERIAL 0 {\n" +
    mapBlock("base.bmp") +
    "\t\t}\n\t}\n"
    "\t*MATERIAL 5 {\n\t\t*MATERIAL_NAME \"NoLightmap\"\n\t\t*MATERIAL_DIFFUSE 1 1 1\n\t\t*NUMSUBMTLS 2\n"
    "\t\t*SUBMATERIAL 0 {\n\t\t\t*MATERIAL_DIFFUSE 1 1 1\n" +
    mapBlock("base.bmp") +
    "\t\t}\n"
    "\t\t*SUBMATERIAL 1 {\n\t\t\t*MATERIAL_DIFFUSE 1 1 1\n\t\t}\n\t}\n"
    "}\n";

// Every corner of both faces uses the one coordinate, so the whole quad takes its colour from a
// single texel and any pixel of it will do. The count precedes the list, or the list would be
// skipped.
inline std::string channelBlock(float u, const char* indent) {
    const std::string i = indent;
    return i + "*MESH_NUMTVERTEX 1\n" + i + "*MESH_TVERTLIST {\n" + i + "\t*MESH_TVERT 0\t" + std::to_string(u) +
           "\t0.5\t0.0\n" + i + "}\n" + i + "*MESH_TFACELIST {\n" + i + "\t*MESH_TFACE 0\t0\t0\t0\n" + i +
           "\t*MESH_TFACE 1\t0\t0\t0\n" + i + "}\n";
}

// The unit square in z = 0, two counter-clockwise triangles.
inline std::string quad(int materialRef, bool channel0, bool channel1) {
    std::string mesh =
        "\t\t*MESH_NUMVERTEX 4\n\t\t*MESH_NUMFACES 2\n"
        "\t\t*MESH_VERTEX_LIST {\n"
        "\t\t\t*MESH_VERTEX 0\t0\t0\t0\n\t\t\t*MESH_VERTEX 1\t1\t0\t0\n"
        "\t\t\t*MESH_VERTEX 2\t1\t1\t0\n\t\t\t*MESH_VERTEX 3\t0\t1\t0\n"
        "\t\t}\n"
        "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n\t\t\t*MESH_FACE 1: A: 0 B: 2 C: 3\n\t\t}\n";
    if (channel0) mesh += channelBlock(kLeft, "\t\t");
    // Channel 3 is the one the reader takes as lightmap coordinates.
    if (channel1) mesh += "\t\t*MESH_MAPPINGCHANNEL 3 {\n" + channelBlock(kRight, "\t\t\t") + "\t\t}\n";
    return "*GEOMOBJECT {\n\t*NODE_NAME \"Quad\"\n\t*MESH {\n" + mesh + "\t}\n\t*MATERIAL_REF " +
           std::to_string(materialRef) + "\n}\n";
}

class ModelDrawTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip in GlTest::SetUp only returns from that function; without this line the GL calls
        // below would run without a context.
        if (IsSkipped()) return;
        startExtensionsAsTheProgram();
        // Kept so that TearDown can undo a test's change to this global flag.
        multitexture_ = ext::hasMultitexture;
        ASSERT_FALSE(temp_.path().empty()) << "no temporary folder";
        dir_ = temp_.path() + "/";
        temp_.write("base.bmp", bmpRow({kYellow, kBlue}));
        temp_.write("light.bmp", bmpRow({kGreen, kPink}));

        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The unit square fills the view exactly, and its z = 0 lies between the two clipping
        // planes.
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

    // The reference holds until the next loadScene or TearDown, as both delete the model.
    Model& loadScene(const std::string& objects) {
        delete model_;
        model_ = new Model;
        const std::string path = dir_ + "scene.ase";
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before load opens it.
        std::ofstream(path, std::ios::binary) << kMaterials << objects;
        EXPECT_EQ(model_->load(path.c_str(), 0, 0, 1.0f, 1), 1) << model_->lastError;
        return *model_;
    }

    Rgb centre() const {
        // Red is in the top byte, then green, then blue: 0xFFFF00FF gives (255, 255, 0).
        const uint32_t p = gl_->pixel(gl_->width() / 2, gl_->height() / 2);
        return {static_cast<uint8_t>(p >> 24), static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8)};
    }

    // The margin of 2 allows for rounding: half of 255 is 127.5 and may arrive as 127 or 128.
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
