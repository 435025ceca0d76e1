// The scene reader on small scene texts: what it recognises, what it passes
// over, and what it stores.
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "ase_fixture.h"

namespace {

// Feeds short scene texts to the reader and checks the model it fills. Most checks are rows of one
// table: a label, a text, and a function that inspects the result once the text has been read. The
// remaining tests cover texture paths, the node rotation, very deep or oddly closed blocks, and a
// second read into a used model. All of them work on the fixture's one `model`, which `read` fills
// afresh, so a row sees its own scene and not the one before it.
struct ReadCase {
    const char* what;
    std::string text;
    // Called after `read` has returned 1. A failing ASSERT inside it leaves this function and not
    // the test, so the loop goes on with the next row.
    std::function<void(const Model&)> check;
};

// `at` throws when the object is missing, so a scene that lost an object fails its test instead of
// reading past the end of the vector.
const Mesh& meshOf(const Model& m, size_t i) { return m.objects.at(i).mesh; }

std::string materialList(const std::string& materials) { return "*MATERIAL_LIST {\n" + materials + "}\n"; }

// Builds the block a material or sub-material uses to name its texture. The name goes between the
// quotes unchanged, so a Windows path needs its backslashes doubled in the C++ source only.
std::string mapDiffuse(const std::string& bitmap) {
    return "\t\t*MAP_DIFFUSE {\n"
           "\t\t\t*MAP_NAME \"Map #1\"\n"
           "\t\t\t*MAP_CLASS \"Bitmap\"\n"
           "\t\t\t*BITMAP \"" +
           bitmap +
           "\"\n"
           "\t\t\t*BITMAP_FILTER Pyramidal\n"
           "\t\t}\n";
}

TEST_F(AseTest, ReadsWhatItRecognisesAndPassesOverTheRest) {
    // 200 characters exceed the 127 that a name keeps, yet the whole line stays at 214, below the
    // 254 at which a line is split. The row therefore tests the cut of the name alone.
    const std::string longName(200, 'n');
    const ReadCase cases[] = {
        {"no material list, object or group: an empty model", "*3DSMAX_ASCIIEXPORT 200\n*COMMENT \"x\"\n",
         [](const Model& m) {
             // A scene without content still counts as a successful read: the loop has already
             // required a return of 1 and an empty lastError.
             EXPECT_TRUE(m.objects.empty());
             EXPECT_TRUE(m.materials.empty());
             EXPECT_TRUE(m.textureNames.empty());
         }},
        {"any mix of tabs and spaces indents a line",
         "*GEOMOBJECT {\n \t *NODE_NAME \"Mixed\"\n\t \t*MATERIAL_REF 4\n}\n",
         [](const Model& m) {
             ASSERT_EQ(m.objects.size(), 1u);
             EXPECT_STREQ(m.objects[0].name, "Mixed");
             EXPECT_EQ(m.objects[0].materialRef, 4);
         }},
        {"a tab after a keyword counts as its blank (more in exporter_quirks_test.cpp)",
         "*GEOMOBJECT {\n\t*NODE_NAME\t\"Tabbed\"\n\t*MATERIAL_REF\t3\n}\n",
         [](const Model& m) {
             ASSERT_EQ(m.objects.size(), 1u);
             EXPECT_STREQ(m.objects[0].name, "Tabbed");
             EXPECT_EQ(m.objects[0].materialRef, 3);
         }},
        {"a tab does not stand for other characters of a keyword",
         "*GEOMOBJECT {\n\t*NODE\tNAME \"Tabbed\"\n\t*MATERIAL_REFS\t3\n}\n",
         [](const Model& m) {
             ASSERT_EQ(m.objects.size(), 1u);
             // "*NODE", tab, "NAME" must not match "*NODE_NAME", so the name stays empty.
             EXPECT_STREQ(m.objects[0].name, "");
             // "*MATERIAL_REFS" is a longer word than "*MATERIAL_REF", so its 3 is not taken. 0 is
             // what an object holds when no reference was read, which differs from the -1 for no
             // material.
             EXPECT_EQ(m.objects[0].materialRef, 0);
         }},
        {"an unknown top-level block with nested blocks is passed over whole",
         "*SCENE {\n\t*SCENE_FILENAME \"a.max\"\n\t*INNER {\n\t\t*GEOMOBJECT {\n\t\t}\n\t}\n}\n" +
             triangleObject("After"),
         [](const Model& m) {
             // One object means two things: the *GEOMOBJECT two levels down went with its parent,
             // and the skip ended at the brace that closes *SCENE, or "After" would have been lost
             // too.
             ASSERT_EQ(m.objects.size(), 1u);
             EXPECT_STREQ(m.objects[0].name, "After");
         }},
        {"an object inside a group is read; a group inside a group is passed over",
         "*GROUP \"outer\" {\n" + triangleObject("InGroup") + "\t*GROUP \"inner\" {\n" + triangleObject("Nested") +
             "\t}\n}\n" + triangleObject("Last"),
         [](const Model& m) {
             // "Nested" is missing because its group was skipped. "Last" shows that both groups
             // were closed correctly and the reader was back at the top level.
             ASSERT_EQ(m.objects.size(), 2u);
             EXPECT_STREQ(m.objects[0].name, "InGroup");
             EXPECT_STREQ(m.objects[1].name, "Last");
         }},
        {"mapping channel 2 is passed over, channel 3 gives the lightmap coordinates",
         triangleObject("Mapped",
                        "\t\t*MESH_MAPPINGCHANNEL 2 {\n"
                        "\t\t\t*MESH_NUMTVERTEX 1\n"
                        "\t\t\t*MESH_TVERTLIST {\n\t\t\t\t*MESH_TVERT 0\t0.9\t0.9\t0.0\n\t\t\t}\n"
                        "\t\t}\n"
                        "\t\t*MESH_MAPPINGCHANNEL 3 {\n"
                        "\t\t\t*MESH_NUMTVERTEX 2\n"
                        "\t\t\t*MESH_TVERTLIST {\n"
                        "\t\t\t\t*MESH_TVERT 0\t0.25\t0.5\t0.0\n"
                        "\t\t\t\t*MESH_TVERT 1\t0.75\t1.0\t0.0\n"
                        "\t\t\t}\n"
                        "\t\t\t*MESH_NUMTVFACES 1\n"
                        "\t\t\t*MESH_TFACELIST {\n\t\t\t\t*MESH_TFACE 0\t1\t0\t1\n\t\t\t}\n"
                        "\t\t}\n"),
         [](const Model& m) {
             const Mesh& mesh = meshOf(m, 0);
             // Channel 2 holds the coordinate (0.9, 0.9). Were it taken for the base channel, it
             // would turn up here.
             EXPECT_EQ(mesh.tverts0, nullptr);
             EXPECT_EQ(mesh.tvertCount0, 0);
             ASSERT_NE(mesh.tverts1, nullptr);
             ASSERT_NE(mesh.tfaces1, nullptr);
             EXPECT_EQ(mesh.tvertCount1, 2);
             EXPECT_FLOAT_EQ(mesh.tverts1[1].u, 0.75f);
             EXPECT_FLOAT_EQ(mesh.tverts1[1].v, 1.0f);
             // In "*MESH_TFACE 0 1 0 1" the first 0 is the item's number and the three after it
             // are the corners, hence 1, 0, 1.
             EXPECT_EQ(mesh.tfaces1[0].a, 1);
             EXPECT_EQ(mesh.tfaces1[0].b, 0);
             EXPECT_EQ(mesh.tfaces1[0].c, 1);
         }},
        {"a list met before its count is passed over and reading goes on",
         "*GEOMOBJECT {\n\t*MESH {\n"
         "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0\t1\t2\t3\n\t\t}\n"
         "\t\t*MESH_NUMVERTEX 1\n"
         "\t\t*MESH_TVERTLIST {\n\t\t\t*MESH_TVERT 0\t1\t1\t0\n\t\t}\n"
         "\t}\n\t*NODE_NAME \"Late\"\n}\n",
         [](const Model& m) {
             const Mesh& mesh = meshOf(m, 0);
             // The list came before *MESH_NUMVERTEX, when no size was known for the array. The
             // count is still stored afterwards, so a vertexCount above zero does not promise that
             // `vertices` is set; code that uses the mesh has to test the pointer.
             EXPECT_EQ(mesh.vertices, nullptr);
             EXPECT_EQ(mesh.vertexCount, 1);
             EXPECT_EQ(mesh.tverts0, nullptr);
             // The name follows the whole mesh block, so finding it shows that the skipped lists
             // did not upset the nesting.
             EXPECT_STREQ(m.objects[0].name, "Late");
         }},
        {"extra items are ignored, missing items are zero, item numbers are not used",
         "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n"
         "\t\t*MESH_VERTEX_LIST {\n"
         "\t\t\t*MESH_VERTEX 7\t1.5\t2.5\t3.5\n"
         "\t\t\t*COMMENT between items\n"
         "\t\t\t*MESH_VERTEX 0\t4\n"
         "\t\t}\n\t}\n}\n"
         "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMTVERTEX 1\n"
         "\t\t*MESH_TVERTLIST {\n\t\t\t*MESH_TVERT 0\t0.5\t0.25\t0\n\t\t\t*MESH_TVERT 1\t9\t9\t0\n\t\t}\n"
         "\t}\n}\n",
         [](const Model& m) {
             const Mesh& a = meshOf(m, 0);
             ASSERT_NE(a.vertices, nullptr);
             // The item is numbered 7 in a list of 3, but it is the first one met and so fills
             // slot 0. Using the number as an index would write outside the array.
             EXPECT_FLOAT_EQ(a.vertices[0].x, 1.5f);
             EXPECT_FLOAT_EQ(a.vertices[0].z, 3.5f);
             // The *COMMENT line takes no slot, so the second vertex line lands in slot 1. It
             // gives x = 4 and nothing more, which leaves y at 0.
             EXPECT_FLOAT_EQ(a.vertices[1].x, 4.0f);
             EXPECT_EQ(a.vertices[1].y, 0.0f);
             // Three vertices were announced and two were listed; the third slot reads as zero,
             // not as uninitialised memory.
             EXPECT_EQ(a.vertices[2].x, 0.0f);
             const Mesh& b = meshOf(m, 1);
             ASSERT_NE(b.tverts0, nullptr);
             // The count is 1, so the second coordinate (9, 9) has no slot and must not overwrite
             // the first.
             EXPECT_FLOAT_EQ(b.tverts0[0].u, 0.5f);
             EXPECT_FLOAT_EQ(b.tverts0[0].v, 0.25f);
         }},
        {"material fields; SHINE is not SHINESTRENGTH; a colour read has alpha 1, one not read alpha 0",
         materialList("\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n"
                      "\t\t*MATERIAL_NAME \"Wall\"\n"
                      "\t\t*MATERIAL_CLASS \"Standard\"\n"
                      "\t\t*MATERIAL_AMBIENT 0.1000\t0.2000\t0.3000\n"
                      "\t\t*MATERIAL_DIFFUSE 0.5\t1.0\t1.0\n"
                      "\t\t*MATERIAL_SHINESTRENGTH 0.75\n"
                      "\t\t*MATERIAL_SHINE 0.25\n"
                      "\t\t*MATERIAL_TRANSPARENCY 0.5\n"
                      "\t\t*MATERIAL_WIRESIZE 2.0\n"
                      "\t\t*MATERIAL_SELFILLUM 0.125\n"
                      "\t}\n"),
         [](const Model& m) {
             ASSERT_EQ(m.materials.size(), 1u);
             const Material& w = m.materials[0];
             EXPECT_STREQ(w.name, "Wall");
             EXPECT_FLOAT_EQ(w.ambient[2], 0.3f);
             // The file gives three numbers for a colour; the fourth is set by the reader. With
             // it, a colour that was read as black can be told from one that was absent.
             EXPECT_EQ(w.ambient[3], 1.0f);
             EXPECT_EQ(w.diffuse[0], 0.5f);
             EXPECT_EQ(w.diffuse[3], 1.0f);
             // No *MATERIAL_SPECULAR line appears in the text, so the alpha stays 0.
             EXPECT_EQ(w.specular[3], 0.0f);
             EXPECT_EQ(w.shine, 0.25f);
             // SHINESTRENGTH stands first in the text and has its own value. If the shorter
             // keyword matched the start of the longer one, 0.75 would not arrive here.
             EXPECT_EQ(w.shineStrength, 0.75f);
             EXPECT_EQ(w.transparency, 0.5f);
             EXPECT_EQ(w.wireSize, 2.0f);
             EXPECT_EQ(w.selfIllum, 0.125f);
             // No texture is -1, because 0 is a valid index into textureNames.
             EXPECT_EQ(w.textureIndex, -1);
             EXPECT_EQ(w.subMaterialCount, 0);
             EXPECT_EQ(w.subMaterials, nullptr);
         }},
        {"sub-materials by their number; numbers outside the count, or before it, are passed over",
         materialList("\t*MATERIAL 0 {\n"
                      "\t\t*SUBMATERIAL 0 {\n\t\t\t*MATERIAL_NAME \"TooEarly\"\n\t\t}\n"
                      "\t\t*NUMSUBMTLS 2\n"
                      "\t\t*SUBMATERIAL 1 {\n\t\t\t*MATERIAL_NAME \"Light\"\n"
                      "\t\t\t*NUMSUBMTLS 5\n\t\t}\n"
                      "\t\t*SUBMATERIAL 0 {\n\t\t\t*MATERIAL_NAME \"Base\"\n\t\t}\n"
                      "\t\t*SUBMATERIAL 2 {\n\t\t\t*MATERIAL_NAME \"Beyond\"\n\t\t}\n"
                      "\t\t*SUBMATERIAL -1 {\n\t\t\t*MATERIAL_NAME \"Negative\"\n\t\t}\n"
                      "\t\t*MATERIAL_NAME \"Multi\"\n"
                      "\t}\n"),
         [](const Model& m) {
             ASSERT_EQ(m.materials.size(), 1u);
             const Material& multi = m.materials[0];
             // The parent's name comes after all its sub-material blocks, the skipped ones
             // included, so none of their names may have been stored in the parent.
             EXPECT_STREQ(multi.name, "Multi");
             // With *NUMSUBMTLS 2 the valid numbers are 0 and 1. "Beyond" (2) and "Negative" (-1)
             // fall outside, and "TooEarly" came before there was a count to check against.
             ASSERT_EQ(multi.subMaterialCount, 2);
             ASSERT_NE(multi.subMaterials, nullptr);
             // Sub-materials are placed by their number, unlike the vertices above, which go by
             // order: "Light" is met first but has number 1.
             EXPECT_STREQ(multi.subMaterials[0].name, "Base");
             EXPECT_STREQ(multi.subMaterials[1].name, "Light");
             // The *NUMSUBMTLS 5 inside the sub-material is not taken up: sub-materials have no
             // sub-materials of their own.
             EXPECT_EQ(multi.subMaterials[1].subMaterialCount, 0);
             EXPECT_EQ(multi.subMaterials[1].textureIndex, -1);
         }},
        {"names are cut to 127 characters", "*GEOMOBJECT {\n\t*NODE_NAME \"" + longName + "\"\n}\n",
         [](const Model& m) {
             // The terminating zero follows the 127 characters, and the last one kept, at index
             // 126, is still part of the name.
             EXPECT_EQ(std::strlen(m.objects.at(0).name), 127u);
             EXPECT_EQ(m.objects[0].name[126], 'n');
         }},
        {"a '}' inside a quoted name ends the block of its line",
         "*GEOMOBJECT {\n\t*NODE_NAME \"odd}name\"\n\t*MATERIAL_REF 5\n}\n",
         [](const Model& m) {
             ASSERT_EQ(m.objects.size(), 1u);
             // The brace closes the object, but the name is stored whole. Both effects come from
             // the same line.
             EXPECT_STREQ(m.objects[0].name, "odd}name");
             EXPECT_EQ(m.objects[0].materialRef, 0);  // the line after belongs to the top level
         }},
        {"material references: as given, and one that does not fit 32 bits means no material",
         "*GEOMOBJECT {\n\t*MATERIAL_REF -1\n}\n*GEOMOBJECT {\n\t*MATERIAL_REF 99999999999\n}\n"
         "*GEOMOBJECT {\n\t*MATERIAL_REF 2\n}\n",
         [](const Model& m) {
             ASSERT_EQ(m.objects.size(), 3u);
             EXPECT_EQ(m.objects[0].materialRef, -1);
             // 99999999999 is beyond the 32-bit limit of 2147483647. It becomes -1 and is neither
             // wrapped nor clipped to some number that could pass for a real material.
             EXPECT_EQ(m.objects[1].materialRef, -1);
             EXPECT_EQ(m.objects[2].materialRef, 2);
         }},
        {"a line longer than 254 characters is read as several lines",
         "*GEOMOBJECT {\n\t*COMMENT " + std::string(300, 'x') + "*NODE_NAME \"Split\"\n}\n",
         [](const Model& m) {
             // The tail of the long line starts a fresh read; it is no keyword line.
             ASSERT_EQ(m.objects.size(), 1u);
             // The tab, "*COMMENT " and the 300 letters put *NODE_NAME behind 310 characters. The
             // second piece therefore begins with the remaining x's, and a keyword counts only at
             // the start of a line, after its indent.
             EXPECT_STREQ(m.objects[0].name, "");
         }},
        {"a file without line breaks at its end", "*GEOMOBJECT {\n*NODE_NAME \"End\" }",
         [](const Model& m) { EXPECT_STREQ(m.objects.at(0).name, "End"); }},
        {"carriage returns at line ends are harmless",
         "*GEOMOBJECT {\r\n\t*NODE_NAME \"Crlf\"\r\n\t*MESH {\r\n\t\t*MESH_NUMVERTEX 1\r\n"
         "\t\t*MESH_VERTEX_LIST {\r\n\t\t\t*MESH_VERTEX 0\t1\t2\t3\r\n\t\t}\r\n\t}\r\n}\r\n",
         [](const Model& m) {
             // The carriage return after the closing quote does not become part of the name, and
             // the one after each '{' does not stop the block from opening.
             EXPECT_STREQ(m.objects.at(0).name, "Crlf");
             ASSERT_NE(m.objects[0].mesh.vertices, nullptr);
             // z is the last number on its line, directly before the carriage return.
             EXPECT_EQ(m.objects[0].mesh.vertices[0].z, 3.0f);
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that cannot be read ends the whole test, since its check would look at a model
        // that was not filled.
        ASSERT_EQ(read(c.text), 1) << model.lastError;
        EXPECT_STREQ(model.lastError, "");
        c.check(model);
    }
}

// Seven bitmaps go in and five paths come out. The expected indices follow the order in which each
// distinct path is first met, sub-materials included.
TEST_F(AseTest, TexturePathsAreResolvedAndShared) {
    // Reading a scene settles the paths without decoding pixels, so a file that exists is enough.
    write("wall.bmp", "not really an image");
    const std::string here = dir() + "wall.bmp";
    // Material 0 names a Windows path that does not open here, so the part after its last
    // backslash is put behind the scene's directory. Material 1 gives that same file by its full
    // path, and the two must share one entry.
    const std::string text = materialList("\t*MATERIAL 0 {\n" + mapDiffuse("C:\\3dsmax\\maps\\wall.bmp") +
                                          "\t}\n"
                                          "\t*MATERIAL 1 {\n" +
                                          mapDiffuse(here) +
                                          "\t}\n"  // opens as given: kept as given
                                          "\t*MATERIAL 2 {\n" +
                                          mapDiffuse("floor.jpg") +
                                          "\t}\n"  // no backslash: directory + name
                                          "\t*MATERIAL 3 {\n" +
                                          mapDiffuse("maps\\") +
                                          "\t}\n"  // nothing after the backslash
                                          "\t*MATERIAL 4 {\n" +
                                          mapDiffuse("D:\\other\\floor.jpg") +
                                          "\t}\n"
                                          "\t*MATERIAL 5 {\n\t\t*NUMSUBMTLS 2\n"
                                          "\t\t*SUBMATERIAL 0 {\n" +
                                          mapDiffuse("base.tga") +
                                          "\t\t}\n"
                                          "\t\t*SUBMATERIAL 1 {\n" +
                                          mapDiffuse("light.jpg") +
                                          "\t\t}\n"
                                          "\t}\n");
    ASSERT_EQ(read(text), 1) << model.lastError;
    EXPECT_EQ(std::string(model.directory), dir());
    ASSERT_EQ(model.textureNames.size(), 5u);
    EXPECT_EQ(model.textureNames[0], dir() + "wall.bmp");
    EXPECT_EQ(model.textureNames[1], dir() + "floor.jpg");
    // With nothing after the backslash there is no file name to cut out, so the whole given text
    // is kept behind the directory.
    EXPECT_EQ(model.textureNames[2], dir() + "maps\\");
    EXPECT_EQ(model.materials[0].textureIndex, 0);
    EXPECT_EQ(model.materials[1].textureIndex, 0);  // same path as material 0
    EXPECT_EQ(model.materials[2].textureIndex, 1);
    EXPECT_EQ(model.materials[3].textureIndex, 2);
    // "D:\other\floor.jpg" is cut to "floor.jpg" and so meets the entry that material 2 made.
    EXPECT_EQ(model.materials[4].textureIndex, 1);
    EXPECT_EQ(model.materials[5].textureIndex, -1);
    EXPECT_EQ(model.materials[5].subMaterials[0].textureIndex, 3);
    EXPECT_EQ(model.materials[5].subMaterials[1].textureIndex, 4);

    // Without lightmaps, only the lightmap slot is left out.
    ASSERT_EQ(read(text, 0), 1);
    EXPECT_EQ(model.loadLightmaps, 0);
    // light.jpg was the last path added, so leaving it out shortens the list to 4 and moves no
    // other index.
    EXPECT_EQ(model.textureNames.size(), 4u);
    EXPECT_EQ(model.materials[5].subMaterials[0].textureIndex, 3);
    EXPECT_EQ(model.materials[5].subMaterials[1].textureIndex, -1);
}

TEST_F(AseTest, ScenePathWithoutSlashHasAnEmptyDirectory) {
    write("scene.ase", materialList("\t*MATERIAL 0 {\n" + mapDiffuse("C:\\maps\\wall.bmp") + "\t}\n"));
    const std::filesystem::path previous = std::filesystem::current_path();
    // The bare name "scene.ase" is found only from inside its folder, so the test has to change
    // the working directory.
    std::filesystem::current_path(dir());
    const int ok = model.readFile("scene.ase", 1);
    // Put back before the first ASSERT: a failing one returns at once and would leave later tests
    // running in the temporary folder.
    std::filesystem::current_path(previous);
    ASSERT_EQ(ok, 1) << model.lastError;
    EXPECT_STREQ(model.directory, "");
    // The empty directory is joined as it is. A '/' added here would turn the name into a path
    // from the root.
    EXPECT_STREQ(model.textureNames.at(0), "wall.bmp");
}

// A relative bitmap name means the scene's folder: a file of that name in
// the working directory does not stand in for the scene's own texture.
TEST_F(AseTest, RelativeBitmapNamesResolveInTheScenesFolder) {
    std::filesystem::create_directories(dir() + "maps");
    write("maps/wall.bmp", "the scene's own");
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path elsewhere = dir() + "elsewhere";
    std::filesystem::create_directories(elsewhere / "maps");
    write("elsewhere/maps/wall.bmp", "a stranger");
    // floor.bmp exists only in the working directory. The expected path still points into the
    // scene's folder, where there is no such file, so the choice does not depend on finding it
    // there.
    write("elsewhere/floor.bmp", "a stranger");
    std::filesystem::current_path(elsewhere);
    const int ok = read(materialList("\t*MATERIAL 0 {\n" + mapDiffuse("maps/wall.bmp") +
                                     "\t}\n"
                                     "\t*MATERIAL 1 {\n" +
                                     mapDiffuse("floor.bmp") + "\t}\n"));
    // Restored before the checks, as in the test above, because an ASSERT may return early.
    std::filesystem::current_path(previous);
    ASSERT_EQ(ok, 1) << model.lastError;
    ASSERT_EQ(model.textureNames.size(), 2u);
    EXPECT_EQ(model.textureNames[0], dir() + "maps/wall.bmp");
    EXPECT_EQ(model.textureNames[1], dir() + "floor.bmp");
}

// The first *NODE_TM gives no row 2, which then counts as 0 0 1: the normal (0, 0, 2) keeps its z.
// Row 3, the position, plays no part in turning normals. The *MESH_FACENORMAL 7 and
// *MESH_VERTEXNORMAL -1 lines lie outside one face and two vertices and must be passed over.
TEST_F(AseTest, NormalsFromTheFileAreTurnedByTheNodeRotation) {
    // Rows (0 2 0), (-1 0 0), (0 0 1): columns, normalised, give x' = -y, y' = x.
    const std::string text =
        "*GEOMOBJECT {\n"
        "\t*NODE_TM {\n\t\t*NODE_NAME \"Turned\"\n"
        "\t\t*TM_ROW0 0.0000\t2.0000\t0.0000\n"
        "\t\t*TM_ROW1 -1.0000\t0.0000\t0.0000\n"
        "\t\t*TM_ROW3 5.0\t6.0\t7.0\n"
        "\t}\n"
        "\t*MESH {\n\t\t*MESH_NUMVERTEX 2\n\t\t*MESH_NUMFACES 1\n"
        "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0\t0\t0\t0\n\t\t\t*MESH_VERTEX 1\t1\t0\t0\n\t\t}\n"
        "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 1\n\t\t}\n"
        "\t\t*MESH_NORMALS {\n"
        "\t\t\t*MESH_FACENORMAL 0\t2.0000\t0.0000\t0.0000\n"
        "\t\t\t\t*MESH_VERTEXNORMAL 0\t0.0000\t3.0000\t0.0000\n"
        "\t\t\t\t*MESH_VERTEXNORMAL 1\t1.0000\t0.0000\t0.0000\n"
        "\t\t\t\t*MESH_VERTEXNORMAL 1\t0.0000\t0.0000\t2.0000\n"
        "\t\t\t*MESH_FACENORMAL 7\t1\t1\t1\n"
        "\t\t\t\t*MESH_VERTEXNORMAL -1\t1\t1\t1\n"
        "\t\t}\n\t}\n"
        "\t*NODE_TM {\n\t\t*TM_ROW0 1 0 0\n\t\t*TM_ROW1 0 0 1\n\t\t*TM_ROW2 0 1 0\n\t}\n"
        "}\n";
    ASSERT_EQ(read(text), 1) << model.lastError;
    const GeomObject& o = model.objects.at(0);
    // The second *NODE_TM came after the normals: it sets the rotation but
    // turned nothing.
    const float expectedRotation[9] = {1, 0, 0, 0, 0, 1, 0, 1, 0};
    // This matrix is the same read by rows or by columns, so it cannot show which way it is
    // stored; the next test does.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(o.rotation[i], expectedRotation[i]) << i;
    const Mesh& m = o.mesh;
    ASSERT_NE(m.faceNormals, nullptr);
    ASSERT_NE(m.vertexNormals, nullptr);
    // Face normal (2,0,0) turned to (0,2,0), then made unit.
    EXPECT_FLOAT_EQ(m.faceNormals[0].x, 0.0f);
    EXPECT_FLOAT_EQ(m.faceNormals[0].y, 1.0f);
    // Vertex normal (0,3,0) turned to (-3,0,0), length kept.
    EXPECT_FLOAT_EQ(m.vertexNormals[0].x, -3.0f);
    EXPECT_FLOAT_EQ(m.vertexNormals[0].y, 0.0f);
    // The last line for an index wins.
    EXPECT_FLOAT_EQ(m.vertexNormals[1].z, 2.0f);
}

TEST_F(AseTest, RotationColumnsOfZeroLengthBecomeZero) {
    ASSERT_EQ(read("*GEOMOBJECT {\n\t*NODE_TM {\n\t\t*TM_ROW0 0 3 0\n\t\t*TM_ROW1 0 4 0\n"
                   "\t\t*TM_ROW2 0 0 0\n\t}\n}\n"),
              1);
    const float* r = model.objects.at(0).rotation;
    // Rows (0 3 0), (0 4 0), (0 0 0) have the columns (0 0 0), (3 4 0), (0 0 0). The middle one
    // has length 5 and becomes (0.6 0.8 0), stored as elements 3 to 5. Dividing the other two by
    // their length of 0 would give NaN.
    const float expected[9] = {0, 0, 0, 0.6f, 0.8f, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(r[i], expected[i]) << i;
}

TEST_F(AseTest, DeeplyNestedSkippedBlocksDoNotExhaustTheStack) {
    // A skip that called itself for each nested block would need 100000 stack frames here.
    constexpr int kDepth = 100000;
    std::string text = "*UNKNOWN {\n";
    text.reserve(kDepth * 6 + 200);
    for (int i = 0; i < kDepth; ++i) text += "*A {\n";
    for (int i = 0; i < kDepth; ++i) text += "}\n";
    // The first '}' closes *UNKNOWN itself, after the loop has closed each *A, so the object that
    // follows is at the top level.
    text += "}\n" + triangleObject("AfterDeep");
    ASSERT_EQ(read(text), 1) << model.lastError;
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_STREQ(model.objects[0].name, "AfterDeep");
}

TEST_F(AseTest, SkippedLineWithBothBracesClosesItsParentAfterItsOwnBlock) {
    // "*B { }" opens a nested block that the next '}' closes, and because the
    // opening line also held '}', the enclosing block ends there too.
    const std::string text = "*A {\n*B { }\n*C\n}\n*GEOMOBJECT {\n*NODE_NAME \"Seen\"\n}\n";
    ASSERT_EQ(read(text), 1) << model.lastError;
    // The lone '}' after *C has to close both *B and *A. If *A were still open, the object would
    // be skipped as part of it and the count would be 0.
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_STREQ(model.objects[0].name, "Seen");
}

TEST_F(AseTest, LoadingAgainReplacesTheFirstScene) {
    // The first scene fills all three lists, so the empty ones checked below were cleared by the
    // second read.
    ASSERT_EQ(read(materialList("\t*MATERIAL 0 {\n" + mapDiffuse("a.bmp") + "\t}\n") + triangleObject("First")), 1);
    ASSERT_EQ(read(triangleObject("Second")), 1);
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_STREQ(model.objects[0].name, "Second");
    EXPECT_TRUE(model.materials.empty());
    EXPECT_TRUE(model.textureNames.empty());
}

TEST_F(AseTest, TexturePathProblems) {
    write("plain.bmp", "x");
    // A directory with a bitmap's name: the ending must not be enough to accept it.
    std::filesystem::create_directory(dir() + "folder.bmp");
    const std::string fifo = dir() + "pipe.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // 300 letters pass the limit whatever the length of the temporary folder's path. The file does
    // not exist either, but the length is the problem reported.
    const std::string tooLong = dir() + std::string(300, 'l') + ".bmp";
    struct Case {
        std::string path;
        // Null when the path is fine, which is also what texturePathProblem returns then.
        const char* problem;
    } cases[] = {
        {dir() + "plain.bmp", nullptr},
        {dir() + "missing.bmp", "no such file"},
        {dir() + "folder.bmp", "not a regular file"},
        {fifo, "not a regular file"},
        {tooLong, "path longer than 255 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const char* problem = texturePathProblem(c.path.c_str());
        if (c.problem)
            EXPECT_STREQ(problem, c.problem);
        else
            EXPECT_EQ(problem, nullptr);
    }

    // A bitmap named by a FIFO does not "open as given" (and does not block):
    // it resolves into the scene's directory.
    const std::string text = materialList("\t*MATERIAL 0 {\n" + mapDiffuse(fifo) + "\t}\n");
    ASSERT_EQ(read(text), 1);
    // The name has no backslash, so all of it, folder included, is put behind the directory, which
    // therefore appears twice.
    EXPECT_EQ(model.textureNames.at(0), dir() + fifo);
}

}  // namespace
