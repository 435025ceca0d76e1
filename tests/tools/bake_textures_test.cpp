// lumivar-bake and the files a scene names: a baked scene baked again, base
// textures whose names are the baker's own, and texture names found as the
// program finds them (from the scene's folder, after a backslash, too long).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bake_fixture.h"
#include "bake_job.h"
#include "bake_run.h"
#include "model/model.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using bakerun::fileBytes;
using bakerun::runBake;

std::string omniAt(float x, float y, float z) {
    return bakefixture::light(bakefixture::lightAt("Omni01", "Omni", {x, y, z}));
}

// Every texture the scene names, resolved as the program resolves it, is a
// regular file inside `folder`. Empty when so, else what is wrong.
std::string texturesInside(const std::string& scene, const std::string& folder) {
    Model model;
    if (!model.loadWithoutTextures(scene.c_str(), 1, 0.1f, 1)) return std::string("not read: ") + model.lastError;
    for (const char* name : model.textureNames) {
        if (const char* problem = texturePathProblem(name)) return std::string(name) + ": " + problem;
        if (std::string(name).rfind(folder + "/", 0) != 0) return std::string(name) + " lies outside " + folder;
    }
    return "";
}

TEST(BakeRebake, ABakedSceneBakesToTheLightmapsOfItsOriginal) {
    TempDir dir;
    const std::string before = omniAt(-10, -10, 25), after = omniAt(10, 5, 20);
    dir.write("in.ase", bakefixture::boxRoom(before));
    dir.write("moved.ase", bakefixture::boxRoom(after));
    const std::string opts = " --texel 0.2 --threads 2";
    ASSERT_EQ(runBake(dir, dir.file("in.ase") + " " + dir.file("A") + opts).status, 0);
    // The light moved in the baked scene, and in the original for reference.
    std::string baked = fileBytes(dir.file("A/in.ase"));
    const size_t at = baked.find(before);
    ASSERT_NE(at, std::string::npos);
    dir.write("A/in.ase", baked.replace(at, before.size(), after));
    ASSERT_EQ(runBake(dir, dir.file("moved.ase") + " " + dir.file("C") + opts).status, 0);
    const bakerun::BakeRun rebake = runBake(dir, dir.file("A/in.ase") + " " + dir.file("B") + opts);
    ASSERT_EQ(rebake.status, 0) << rebake.err;
    for (const char* map : {"_lm0.bmp", "_lm1.bmp"}) {
        SCOPED_TRACE(map);
        const std::string fresh = fileBytes(dir.file(std::string("B/in") + map));
        EXPECT_NE(fresh, fileBytes(dir.file(std::string("A/in") + map))) << "the old lightmap was kept";
        EXPECT_EQ(fresh, fileBytes(dir.file(std::string("C/moved") + map))) << "as baking the original";
    }
    EXPECT_EQ(texturesInside(dir.file("B/in.ase"), dir.file("B")), "");
}

// A base texture whose name is one of the bake's own output files.
TEST(BakeRebake, ABaseTextureNamedLikeTheBakersOwnFilesIsCopiedUnderAnotherName) {
    for (const char* name : {"in_lm0.bmp", "in_base1.bmp", "in_bake.txt"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        dir.makeDirectory("scene");
        dir.write("scene/in.ase", bakerun::boxRoomWithTexture(name, omniAt(0, 0, 25)));
        const std::string picture = bakerun::bmpBytes(2, 2, 200, 20, 20);
        dir.write(std::string("scene/") + name, picture);
        const bakerun::BakeRun r = runBake(dir, dir.file("scene/in.ase") + " " + dir.file("out") + " --texel 0.2");
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t said = r.err.find("copied as \"");
        ASSERT_NE(said, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("copied as", said + 1), std::string::npos) << "one line";
        const std::string copy = r.err.substr(said + 11, r.err.find('"', said + 11) - said - 11);
        EXPECT_EQ(fileBytes(dir.file("out/" + copy)), picture) << copy;
        EXPECT_NE(fileBytes(dir.file(std::string("out/") + name)), picture) << "the baker's own file stays its own";
        Model baked;
        ASSERT_TRUE(baked.loadWithoutTextures(dir.file("out/in.ase").c_str(), 1, 0.1f, 1)) << baked.lastError;
        const Material* walls0 = &baked.materials[0];
        for (const Material* walls : {walls0, bake::baseMaterial(baked, baked.objects[0])}) {
            ASSERT_GE(walls->textureIndex, 0);
            EXPECT_EQ(std::string(baked.textureNames[walls->textureIndex]), dir.file("out/" + copy))
                << "the walls name the copy";
        }
        fs::remove_all(dir.file("scene"));
        EXPECT_EQ(texturesInside(dir.file("out/in.ase"), dir.file("out")), "");
    }
}

// Texture names as scenes write them, the file where the program would find
// it; the baked scene must find its copy with the input's folder gone.
TEST(BakeTextures, EachNameIsCopiedAsTheProgramFindsItOrSaidWhyNot) {
    std::string longParts;  // longer than a path may be
    for (int i = 0; i < 25; ++i) longParts += std::string(200, 'a') + "/";
    const struct Case {
        const char* what;
        std::string bitmap;    // as the scene names it
        std::string file;      // where it lies, relative to the scene's folder ("" none)
        bool fromSceneFolder;  // the baker started inside the scene's folder
        std::string copied;    // what the output holds, "" nothing
        const char* note;      // part of a line on stderr, "" none
    } cases[] = {
        {"a relative name, started in the scene's folder", "wall.bmp", "wall.bmp", true, "wall.bmp", ""},
        {"a relative name in a subfolder", "maps/wall.bmp", "maps/wall.bmp", false, "maps/wall.bmp", ""},
        {"a Windows-style name, the file beside the scene", "C:\\maps\\wall.bmp", "wall.bmp", false, "wall.bmp", ""},
        {"a name over 255 characters", std::string(300, 'w') + ".bmp", "", false, "", "File name too long"},
        {"a path of long parts", longParts + "wall.bmp", "", false, "", "File name too long"},
        {"a name that leads out", "../wall.bmp", "../wall.bmp", false, "", "leads out of the output folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.makeDirectory("in");
        dir.write("in/in.ase", bakerun::boxRoomWithTexture(c.bitmap, omniAt(0, 0, 25)));
        const std::string picture = bakerun::bmpBytes(2, 2, 10, 200, 10);
        if (!c.file.empty()) {
            fs::create_directories(fs::path(dir.file("in/" + c.file)).parent_path());
            dir.write("in/" + c.file, picture);
        }
        const bakerun::BakeRun r =
            c.fromSceneFolder
                ? runBake(dir, "in.ase " + dir.file("out") + " --texel 0.2", "cd " + dir.file("in") + " &&")
                : runBake(dir, dir.file("in/in.ase") + " " + dir.file("out") + " --texel 0.2");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(bakerun::leftovers(dir.path()), "");
        if (*c.note) {
            EXPECT_NE(r.err.find(c.note), std::string::npos) << r.err;
        }
        if (c.copied.empty()) continue;
        EXPECT_EQ(fileBytes(dir.file("out/" + c.copied)), picture);
        fs::remove_all(dir.file("in"));
        EXPECT_EQ(texturesInside(dir.file("out/in.ase"), dir.file("out")), "");
    }
}

}  // namespace
