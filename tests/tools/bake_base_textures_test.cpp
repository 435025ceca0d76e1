// lumivar-bake and base textures the program cannot draw: a baked scene must
// name none (the program stops at the first), and a diffuse map in 3ds Max's
// generic slot is the base the light is drawn over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bake_fixture.h"
#include "bake_job.h"
#include "bake_run.h"
#include "image/image.h"
#include "model/model.h"
#include "scenefile/scene_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using bakerun::runBake;

std::string omni() {
    bakefixture::LightText l = bakefixture::lightAt("Omni01", "Omni", {0, 0, 25});
    l.colour = "1.0000\t1.0000\t1.0000";
    l.intensity = "1.0000";
    return bakefixture::light(l);
}

// The mean of a picture's pixels, red, green, blue (0 to 255); false when it cannot be read.
bool meanColour(const Model& model, int32_t texture, double mean[3]) {
    if (texture < 0 || static_cast<size_t>(texture) >= model.textureNames.size()) return false;
    const bool held = static_cast<size_t>(texture) < model.textureData.size() && !model.textureData[texture].empty();
    Image image = held ? readImageMemory(model.textureData[texture].data(), model.textureData[texture].size(), "held")
                       : readImage(model.textureNames[texture]);
    if (!image.pixels) return false;
    const size_t n = static_cast<size_t>(image.width) * image.height;
    mean[0] = mean[1] = mean[2] = 0.0;
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            const int c = image.bytesPerPixel >= 3 ? (image.bgrOrder ? 2 - k : k) : 0;
            mean[k] += image.pixels[i * image.bytesPerPixel + c] / static_cast<double>(n);
        }
    std::free(image.pixels);
    return true;
}

// Every texture of the written scene reads; "" when so, else the first that does not.
std::string unreadable(const Model& model) {
    for (size_t i = 0; i < model.textureNames.size(); ++i) {
        double mean[3];
        if (!meanColour(model, static_cast<int32_t>(i), mean)) return model.textureNames[i];
    }
    return "";
}

bool readWritten(const std::string& path, Model& model) {
    scenefile::SceneInfo info;
    return scenefile::readScene(path.c_str(), scenefile::ReadOptions{}, model, info);
}

TEST(BakeBaseTextures, ATextureTheProgramCannotReadBecomesThePlainColourOfItsMaterial) {
    const struct Case {
        const char* what;
        std::string fileBytes;  // "" none
        const char* format;     // --format, "" the input's
        const char* written;    // the written scene's name in out/
        const char* said;       // on stderr, besides the texture's name
    } cases[] = {
        {"missing, the ASCII export carried over", "", "", "in.ase", "it is missing"},
        {"missing, written as glTF", "", "gltf", "in.gltf", "it is missing"},
        {"a format the program does not read", std::string("DDS |") + std::string(124, '\0'), "", "in.ase",
         "it cannot be read"},
        {"a damaged BMP", "BM\x10", "", "in.ase", "it cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("in.ase", bakerun::boxRoomWithTexture("wall.bmp", omni()));
        if (!c.fileBytes.empty()) dir.write("wall.bmp", c.fileBytes);
        const std::string format = *c.format ? std::string(" --format ") + c.format : std::string();
        const bakerun::BakeRun r = runBake(dir, dir.file("in.ase") + " " + dir.file("out") + " --texel 0.2" + format);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("texture \"" + dir.file("wall.bmp") + "\": " + c.said), std::string::npos) << r.err;
        Model written;
        ASSERT_TRUE(readWritten(dir.file(std::string("out/") + c.written), written));
        EXPECT_EQ(unreadable(written), "") << "the program would stop at it";
        // The walls (0.8 grey) keep their colour, in a picture the light is drawn over.
        const Material* base = bake::baseMaterial(written, written.objects[0]);
        ASSERT_NE(base, nullptr);
        double mean[3];
        ASSERT_TRUE(meanColour(written, base->textureIndex, mean));
        for (double m : mean) EXPECT_NEAR(m, 204.0, 1.0);
    }
}

TEST(BakeBaseTextures, AGenericMapStandsInForAMissingDiffuseSlot) {
    TempDir dir;
    std::string scene = bakefixture::boxRoom(omni());
    const std::string walls = "*MATERIAL_NAME \"walls\"\n";
    scene.insert(scene.find(walls) + walls.size(),
                 "\t\t*MAP_GENERIC {\n\t\t\t*MAP_NAME \"Diffuse Texture\"\n\t\t\t*MAP_CLASS \"Bitmap\"\n"
                 "\t\t\t*BITMAP \"red.bmp\"\n\t\t}\n");
    dir.write("in.ase", scene);
    dir.write("red.bmp", bakerun::bmpBytes(4, 4, 200, 20, 20));
    const bakerun::BakeRun r = runBake(dir, dir.file("in.ase") + " " + dir.file("out") + " --texel 0.2");
    ASSERT_EQ(r.status, 0) << r.err;
    Model written;
    ASSERT_TRUE(readWritten(dir.file("out/in.ase"), written));
    const GeomObject& room = written.objects[0];
    const Material* base = bake::baseMaterial(written, room);
    ASSERT_NE(base, nullptr);
    double mean[3];
    ASSERT_TRUE(meanColour(written, base->textureIndex, mean)) << "the red map is the base";
    EXPECT_GT(mean[0], 150.0);
    EXPECT_LT(mean[1], 60.0);
    const Material& lit = written.materials[room.materialRef];
    ASSERT_GE(lit.subMaterialCount, 2);
    ASSERT_TRUE(meanColour(written, lit.subMaterials[1].textureIndex, mean));
    EXPECT_GT(mean[0], 40.0) << "the room's light is not black";
}

// A floor red under x < 2 and white beyond (its base picture's two pixels),
// with a wall standing at each end, under a grey sky: the wall over the red
// part takes red light off the floor, the other white.
TEST(BakeBaseTextures, TheBaseTextureColoursTheLightThatBouncesOffIt) {
    TempDir dir;
    dir.write("floor.bmp", [] {
        std::string bmp = bakerun::bmpBytes(2, 1, 200, 200, 200);
        bmp[54] = 20, bmp[55] = 20, bmp[56] = static_cast<char>(200);  // the left pixel red (blue, green, red)
        return bmp;
    }());
    dir.write("scene.mtl", "newmtl floor\nKd 0.8 0.8 0.8\nmap_Kd floor.bmp\nnewmtl wall\nKd 0.6 0.6 0.6\n");
    dir.write("scene.obj",
              "mtllib scene.mtl\n"
              "o floor\nv 0 0 0\nv 0 0 2\nv 4 0 2\nv 4 0 0\nvt 0 0\nvt 0 1\nvt 1 1\nvt 1 0\n"
              "usemtl floor\nf 1/1 2/2 3/3\nf 1/1 3/3 4/4\n"
              "o wall_red\nv 0 0 0\nv 0 2 0\nv 0 2 2\nv 0 0 2\nusemtl wall\nf 5 6 7\nf 5 7 8\n"
              "o wall_white\nv 4 0 0\nv 4 0 2\nv 4 2 2\nv 4 2 0\nusemtl wall\nf 9 10 11\nf 9 11 12\n");
    const bakerun::BakeRun r =
        runBake(dir, dir.file("scene.obj") + " " + dir.file("out") + " --texel 0.1 --sky 0.5,0.5,0.5 --exposure 1.1");
    ASSERT_EQ(r.status, 0) << r.err;
    Model written;
    ASSERT_TRUE(readWritten(dir.file("out/scene.ase"), written));
    double redness[2] = {0, 0};
    for (int w = 0; w < 2; ++w) {
        const GeomObject& wall = written.objects[1 + w];
        const Material& lit = written.materials[wall.materialRef];
        ASSERT_GE(lit.subMaterialCount, 2);
        double mean[3];
        ASSERT_TRUE(meanColour(written, lit.subMaterials[1].textureIndex, mean));
        redness[w] = mean[0] - mean[1];
    }
    EXPECT_GT(redness[0], redness[1] + 4.0)
        << "red over the red part " << redness[0] << ", over the white " << redness[1];
}

}  // namespace
