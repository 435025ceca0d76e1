// Where a texture that a scene file names is found: as named, by the ASCII
// export's backslash rule, by the file's own name beside the scene, or
// nowhere (the path messages name).
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "model/ase_paths.h"
#include "support/temp_dir.h"

namespace {

TEST(TextureLookup, Table) {
    TempDir root;
    root.makeDirectory("scene");
    root.makeDirectory("scene/models");
    root.makeDirectory("scene/models/mapobjects");
    root.makeDirectory("scene/folder.png");
    root.makeDirectory("maps");
    const std::string dir = root.file("scene/");
    for (const char* name : {"scene/stair_T.png", "scene/wall.tga", "scene/models/mapobjects/kept.tga",
                             "scene/tile.png", "maps/elsewhere.png", "outside.png"})
        root.write(name, "x");
    const std::string absolute = root.file("maps/elsewhere.png");

    const struct {
        const char* name;
        std::string named;
        TextureFound found;
        std::string path;
    } cases[] = {
        {"Windows path: the backslash rule, as always", "C:\\Users\\me\\maps\\stair_T.png",
         TextureFound::AfterBackslash, dir + "stair_T.png"},
        {"game-folder path not under the scene: its own name beside it", "models/mapobjects/wall.tga",
         TextureFound::ByOwnName, dir + "wall.tga"},
        {"game-folder path that is there: unchanged", "models/mapobjects/kept.tga", TextureFound::AsNamed,
         dir + "models/mapobjects/kept.tga"},
        {"another machine's absolute path: its own name", "/home/someone/maps/wall.tga", TextureFound::ByOwnName,
         dir + "wall.tga"},
        {"an absolute path that is there: as it is", absolute, TextureFound::AsNamed, absolute},
        {"forward and back slashes mixed", "C:\\maps/sub/tile.png", TextureFound::ByOwnName, dir + "tile.png"},
        {"a plain name beside the scene", "tile.png", TextureFound::AsNamed, dir + "tile.png"},
        {"found nowhere: the path messages always named", "models/gone/none.tga", TextureFound::Nowhere,
         dir + "models/gone/none.tga"},
        {"Windows path found nowhere", "D:\\bake\\none.bmp", TextureFound::Nowhere, dir + "none.bmp"},
        // The own-name step never leaves the scene's folder: not for a file
        // in the folder above, nor through "..", nor for a folder.
        {"own name only in another folder", "textures/elsewhere.png", TextureFound::Nowhere,
         dir + "textures/elsewhere.png"},
        {"own name \"..\"", "maps/..", TextureFound::Nowhere, dir + "maps/.."},
        {"own name names a folder", "other/folder.png", TextureFound::Nowhere, dir + "other/folder.png"},
        {"\"..\" as the scene names it is taken as named", "../outside.png", TextureFound::AsNamed,
         dir + "../outside.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextureLookup lookup = findTextureFile(c.named.c_str(), dir);
        EXPECT_EQ(lookup.found, c.found);
        EXPECT_EQ(lookup.path, c.path);
        // The old entry gives the same path and says so only for the own-name step.
        testing::internal::CaptureStderr();
        EXPECT_EQ(resolveTexturePath(c.named.c_str(), dir), c.path);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string note = textureLookupNote(c.named.c_str(), lookup);
        if (c.found == TextureFound::ByOwnName) {
            EXPECT_EQ(note, "texture \"" + c.named + "\" is not where the scene names it; using " + c.path +
                                " beside the scene");
            EXPECT_EQ(said, "Note: " + note + "\n");
        } else {
            EXPECT_EQ(note, "");
            EXPECT_EQ(said, "");
        }
    }
}

TEST(TextureLookup, NeverTheWorkingDirectory) {
    // A file of the same name where the program was started is not the scene's.
    TempDir root;
    root.makeDirectory("scene");
    root.makeDirectory("cwd");
    root.write("cwd/wall.tga", "x");
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(root.file("cwd").c_str()), 0);
    const TextureLookup lookup = findTextureFile("models/wall.tga", root.file("scene/"));
    EXPECT_EQ(chdir(saved), 0);
    EXPECT_EQ(lookup.found, TextureFound::Nowhere);
    EXPECT_EQ(lookup.path, root.file("scene/models/wall.tga"));
}

}  // namespace
