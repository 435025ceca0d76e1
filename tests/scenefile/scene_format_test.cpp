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
        {"ASCII export named .txt", "room.txt", {'*', '3', 'D', 'S', 'M', 'A', 'X', '_', 'A', 'S', 'C', 'I', 'I', 'E'},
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

}  // namespace
