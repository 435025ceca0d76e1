// lumivar-inspect run as a room author runs it: its report and exit status.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "export_layout.h"
#include "image/image_files.h"
#include "inspect_run.h"
#include "support/temp_dir.h"

namespace {

Bytes bmp2x2() { return makeRgbBmp(2, {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}}); }

// 2 x 2, 24-bit uncompressed, bottom-left origin.
Bytes tga2x2() { return makeTga(2, 2, 2, 24, Bytes(12, 128)); }

class InspectTest : public ::testing::Test {
protected:
    TempDir temp_;
    const std::string dir_ = temp_.path() + "/";
};

const char* const kObjectLines =
    "object 0 \"Box01\": vertices=8 faces=12 tverts0=12 tverts1=0 material=1 normals=read\n"
    "object 1 \"Box02\": vertices=8 faces=12 tverts0=12 tverts1=0 material=1 normals=read\n"
    "object 2 \"Room\": vertices=8 faces=12 tverts0=12 tverts1=4 material=0 normals=read\n"
    "objects=3 vertices=24 faces=36 materials=2 submaterials=2 textures=3\n"
    "format: ASCII scene export; lights=1 cameras=1\n"
    "bounds: (-0.400, 0.000, -0.100) to (0.400, 0.200, 0.100) m, 0.800 x 0.200 x 0.200 m\n";

TEST_F(InspectTest, DescribesAScene) {
    temp_.write("wall.bmp", bmp2x2());
    temp_.write("wall_lm.tga", tga2x2());
    std::ofstream(dir_ + "room.ase") << maxExportScene();

    // The scene alone: its texture files are not looked at, so the missing
    // floor.jpg is no failure here.
    Outcome run = inspect("--no-textures " + dir_ + "room.ase");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string(kObjectLines) + "texture 0 " + dir_ + "wall.bmp: not checked (--no-textures)\n" +
                           "texture 1 " + dir_ + "wall_lm.tga: not checked (--no-textures)\n" + "texture 2 " + dir_ +
                           "floor.jpg: not checked (--no-textures)\n");

    // With textures the missing one fails the scene, and says so.
    run = inspect(dir_ + "room.ase");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.out, "texture 2 " + dir_ + "floor.jpg: file not found\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "\nfailed: texture " + dir_ + "floor.jpg: file not found\n")) << run.out;

    // Loaded with textures into a context, as the program does.
    temp_.write("floor.jpg.bmp", bmp2x2());
    std::string scene = maxExportScene();
    scene.replace(scene.find("floor.jpg"), 9, "floor.jpg.bmp");
    std::ofstream(dir_ + "room.ase") << scene;
    run = inspect(dir_ + "room.ase");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(kObjectLines), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("texture 2 " + dir_ + "floor.jpg.bmp: ok\n"), std::string::npos) << run.out;

    // A texture the readers cannot decode: the first failure stops the
    // program's loading, which the failure says; every texture after it is
    // still checked on its own.
    std::ofstream(dir_ + "wall.bmp") << "not an image";
    run = inspect(dir_ + "room.ase");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.out, "wall.bmp: not a BMP file (it does not start with \"BM\")\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "wall_lm.tga: ok\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "\nfailed: texture " + dir_ + "wall.bmp: not a BMP file")) << run.out;
}

TEST_F(InspectTest, SaysWhyASceneFails) {
    std::ofstream(dir_ + "bad.ase") << "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMVERTEX -2\n\t}\n}\n";
    Outcome run = inspect("--no-textures " + dir_ + "bad.ase");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "failed: " + dir_ + "bad.ase, line 3: *MESH_NUMVERTEX: negative count -2\n");

    run = inspect("--no-textures " + dir_ + "absent.ase");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "failed: Unable to find the file: " + dir_ + "absent.ase!\n");

    std::ofstream(dir_ + "empty.ase") << "*3DSMAX_ASCIIEXPORT\t200\n";
    run = inspect("--no-textures " + dir_ + "empty.ase");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "objects=0 vertices=0 faces=0 materials=0 submaterials=0 textures=0\n"
              "format: ASCII scene export; lights=0 cameras=0\nbounds: empty\n"
              "warning: the scene yields no geometry: the file has no *GEOMOBJECT\n");
}

// A scene of another format gives the same report, with its format's name
// and its bounds in metres: the COLLADA room Blender wrote (4 m floor, 2 m door).
TEST_F(InspectTest, DescribesASceneOfAnotherFormat) {
    const std::string room = "tests/scenefile/fixtures/door_room.dae";
    Outcome run = inspect(room);
    if (contains(run.out, "no reader takes this file")) GTEST_SKIP() << "built without assimp";
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(contains(run.out, "format: assimp; lights=1 cameras=1\n")) << run.out;
    EXPECT_TRUE(contains(run.out,
                         "bounds: (-2.000, 0.000, -2.000) to (2.000, 2.000, 2.000) m, "
                         "4.000 x 2.000 x 4.000 m\n"))
        << run.out;
    EXPECT_TRUE(contains(run.out, "texture 0 tests/scenefile/fixtures/wood.bmp: ok\n")) << run.out;
    run = inspect("--json --no-textures " + room);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(contains(run.out,
                         "\"format\":\"assimp\",\"bounds\":{\"empty\":false,"
                         "\"min\":[-2,0,-2],\"max\":[2,2,2]}"))
        << run.out;
    EXPECT_TRUE(contains(run.out, "\"lights\":1,\"cameras\":1}")) << run.out;
}

TEST_F(InspectTest, DescribesAnImageAndDumpsItTopRowFirst) {
    // Rows of four pixels need no padding, so they arrive in blue-green-red order.
    const std::vector<Bytes> rows = {{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255},
                                     {0, 0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90}};
    temp_.write("eight.bmp", makeRgbBmp(4, rows));
    Outcome run = inspect(dir_ + "eight.bmp --ppm " + dir_ + "eight.ppm");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "4x2 bytesPerPixel=3 bgrOrder=1\n");
    std::ifstream in(dir_ + "eight.ppm", std::ios::binary);
    const std::string ppm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string header = "P6\n4 2\n255\n";
    ASSERT_EQ(ppm.size(), header.size() + 24);
    EXPECT_EQ(ppm.substr(0, header.size()), header);
    std::vector<uint8_t> expected = rows[1];  // the top row first
    expected.insert(expected.end(), rows[0].begin(), rows[0].end());
    for (int i = 0; i < 24; ++i) EXPECT_EQ(static_cast<uint8_t>(ppm[header.size() + i]), expected[i]) << i;

    // Without --ppm only the description; a dump that cannot be written fails.
    run = inspect(dir_ + "eight.bmp");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "4x2 bytesPerPixel=3 bgrOrder=1\n");
    run = inspect(dir_ + "eight.bmp --ppm " + dir_ + "no-such-folder/eight.ppm");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("\nfailed: "), std::string::npos) << run.out;

    std::ofstream(dir_ + "broken.tga") << "x";
    run = inspect(dir_ + "broken.tga");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.rfind("failed: ", 0), 0u);

    run = inspect(dir_ + "notes.txt");
    EXPECT_EQ(run.status, 1);
}

}  // namespace
