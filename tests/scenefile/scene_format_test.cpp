// Which reader a file goes to: its content decides, not its name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model.h"
#include "scenefile/scene_file.h"
#include "support/temp_dir.h"

namespace {

using scenefile::Format;

TEST(SceneFormat, DetectedByContent) {
    std::vector<uint8_t> noise(512);
    uint32_t x = 12345;
    for (uint8_t& b : noise) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    noise[0] = 0x9c;  // no text word, no magic
    const std::vector<uint8_t> glb = {'g', 'l', 'T', 'F', 2, 0, 0, 0, 12, 0, 0, 0};
    const std::string gltf = "{\n  \"asset\": {\"version\": \"2.0\"},\n  \"scenes\": []\n}\n";
    const struct {
        const char* name;
        const char* file;
        std::vector<uint8_t> bytes;
        Format format;
    } cases[] = {
        {"glTF JSON named .obj", "scene.obj", {gltf.begin(), gltf.end()}, Format::Gltf},
        {"glTF JSON", "scene.gltf", {gltf.begin(), gltf.end()}, Format::Gltf},
        {"GLB named .gltf", "scene.gltf", glb, Format::Glb},
        {"OBJ without extension", "scene", {'v', ' ', '0', ' ', '0', ' ', '0', '\n'}, Format::Obj},
        {"OBJ after comments and a byte-order mark",
         "model.data",
         {0xEF, 0xBB, 0xBF, '#', ' ', 'x', '\n', 'o', ' ', 'a', '\n'},
         Format::Obj},
        {"ASCII export named .txt",
         "room.txt",
         {'*', '3', 'D', 'S', 'M', 'A', 'X', '_', 'A', 'S', 'C', 'I', 'I', 'E'},
         Format::Ase},
        {"ASCII export after blanks", "room", {' ', '\t', '\n', '*', 'S', 'C', 'E', 'N', 'E', ' ', '{'}, Format::Ase},
        {"random bytes", "noise.dat", noise, Format::Unknown},
        {"random bytes named .ase", "noise.ase", noise, Format::Ase},
        {"a text file", "notes.txt", {'n', 'o', 't', ' ', 'a', ' ', 's', 'c', 'e', 'n', 'e'}, Format::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.write(c.file, c.bytes);
        std::string error;
        EXPECT_EQ(scenefile::detectFormat(path.c_str(), error), c.format);
        const std::string none =
            std::string("no reader takes this file; the formats read are ") + scenefile::formatsRead();
        if (c.format == Format::Unknown)
            EXPECT_EQ(error, none);
        else
            EXPECT_EQ(error, "");
    }
}

// A file that no reader takes fails the read with the one line that names
// the formats read; one that is not there is the ASCII reader's to report,
// as it always has been.
TEST(SceneFormat, UnreadFilesSayWhy) {
    TempDir dir;
    const std::string notes = dir.write("notes.txt", std::string("not a scene"));
    Model model;
    scenefile::SceneInfo info;
    EXPECT_EQ(scenefile::readScene(notes.c_str(), {}, model, info), 0);
    EXPECT_EQ(std::string(model.lastError),
              notes + ": no reader takes this file; the formats read are " + scenefile::formatsRead());
    const std::string gone = dir.file("gone.glb");
    EXPECT_EQ(scenefile::readScene(gone.c_str(), {}, model, info), 0);
    EXPECT_EQ(std::string(model.lastError), "Unable to find the file: " + gone + "!");
}

// A file's bytes as text: the keyword is found wherever it lies, across the
// edge of the blocks it is searched in too, and past the sample that tells
// text from UTF-16 and binary data.
TEST(SceneFormat, TextSignsOfAFile) {
    TempDir dir;
    const size_t block = 64 * 1024;
    const std::string object = "*GEOMOBJECT {\n}\n";
    const struct {
        const char* name;
        std::string text;
        bool utf16, binary, geomObject;
    } cases[] = {
        {"an object at the start", object, false, false, true},
        {"no object", "*3DSMAX_ASCIIEXPORT\t200\n*SCENE {\n}\n", false, false, false},
        {"an object across the first block's edge", std::string(block - 5, ' ') + object, false, false, true},
        {"an object far in", std::string(5 * block + 17, '\n') + object, false, false, true},
        {"the keyword cut short at the end", std::string(block - 3, ' ') + "*GEOMOBJEC", false, false, false},
        {"UTF-16", std::string("\xFF\xFE*\0G\0", 6), true, false, false},
        {"binary data", std::string(100, '\0') + object, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const scenefile::TextSigns signs = scenefile::textSigns(dir.write("scene.ase", c.text).c_str());
        EXPECT_EQ(signs.utf16, c.utf16);
        EXPECT_EQ(signs.binary, c.binary);
        EXPECT_EQ(signs.geomObject, c.geomObject);
    }
}

}  // namespace
