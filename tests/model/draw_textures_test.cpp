// Texture files of a drawn scene: one found beside the scene whatever
// machine's path names it, one texture per file however many materials name
// it, and only regular files loaded.
#include "draw_fixture.h"

namespace {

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
    std::ofstream(path) << "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n"
                        << mapBlock("models/mapobjects/wall.png") << "\t}\n\t*MATERIAL 1 {\n"
                        << mapBlock("C:\\Users\\me\\maps\\wall.png") << "\t}\n}\n";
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
        {"folder.bmp", "not a regular file",
         "Nen\xC3\xA1jden\xC3\xBD s\xC3\xBA"
         "bor: "},
        {"pipe.bmp", "not a regular file",
         "Nen\xC3\xA1jden\xC3\xBD s\xC3\xBA"
         "bor: "},
        {"absent.bmp", "no such file",
         "Nen\xC3\xA1jden\xC3\xBD s\xC3\xBA"
         "bor: "},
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
