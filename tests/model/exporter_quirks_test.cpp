// Files as other tools write them, beyond the letter of the format. Each
// fixture is made by hand in the style of its tool (no tool wrote them):
// Q3Map2's -convert output with a tab after every keyword and CR LF line
// ends, an export that lost its last '}', and 3ds Max's Physical Material
// with its base colour in *MAP_GENERIC.
#include <functional>
#include <string>

#include "ase_fixture.h"

namespace {

// One object of a map converted by Q3Map2: tabs everywhere, no colon after
// the face's number, CR LF line ends.
std::string q3map2Object(const std::string& name, int material) {
    // Quoted once here, since the name appears both on the object and in its transform.
    const std::string n = "\"" + name + "\"";
    // The normals stand before the face list, the reverse of the 3ds Max layout, so loading must
    // not depend on having seen the faces first. The corner order 0, 2, 1 is uneven on purpose of
    // the checks: swapped or shifted columns would show.
    return "*GEOMOBJECT\t{\r\n"
           "\t*NODE_NAME\t" +
           n +
           "\r\n"
           "\t*NODE_TM\t{\r\n"
           "\t\t*NODE_NAME\t" +
           n +
           "\r\n"
           "\t\t*TM_ROW0\t1.0\t0\t0\r\n\t\t*TM_ROW1\t0\t1.0\t0\r\n\t\t*TM_ROW2\t0\t0\t1.0\r\n"
           "\t}\r\n"
           "\t*MESH\t{\r\n"
           "\t\t*TIMEVALUE\t0\r\n"
           "\t\t*MESH_NUMVERTEX\t3\r\n"
           "\t\t*MESH_NUMFACES\t1\r\n"
           "\t\t*COMMENT\t\"SURFACETYPE\tMST_PLANAR\"\r\n"
           "\t\t*MESH_VERTEX_LIST\t{\r\n"
           "\t\t\t*MESH_VERTEX\t0\t0.000000\t0.000000\t0.000000\r\n"
           "\t\t\t*MESH_VERTEX\t1\t64.000000\t0.000000\t0.000000\r\n"
           "\t\t\t*MESH_VERTEX\t2\t0.000000\t64.000000\t0.000000\r\n"
           "\t\t}\r\n"
           "\t\t*MESH_NORMALS\t{\r\n"
           "\t\t\t*MESH_FACENORMAL\t0\t0.000000\t0.000000\t1.000000\r\n"
           "\t\t\t*MESH_VERTEXNORMAL\t0\t0.000000\t0.000000\t1.000000\r\n"
           "\t\t}\r\n"
           "\t\t*MESH_FACE_LIST\t{\r\n"
           "\t\t\t*MESH_FACE\t0\tA:\t0\tB:\t2\tC:\t1\tAB:\t1\tBC:\t1\tCA:\t1\t*MESH_SMOOTHING\t0\t*MESH_MTLID\t0\r\n"
           "\t\t}\r\n"
           "\t\t*MESH_NUMTVERTEX\t3\r\n"
           "\t\t*MESH_TVERTLIST\t{\r\n"
           "\t\t\t*MESH_TVERT\t0\t0.000000\t1.000000\t1.000000\r\n"
           "\t\t\t*MESH_TVERT\t1\t0.500000\t1.000000\t1.000000\r\n"
           "\t\t\t*MESH_TVERT\t2\t0.000000\t0.500000\t1.000000\r\n"
           "\t\t}\r\n"
           "\t\t*MESH_NUMTVFACES\t1\r\n"
           "\t\t*MESH_TFACELIST\t{\r\n"
           "\t\t\t*MESH_TFACE\t0\t0\t2\t1\r\n"
           "\t\t}\r\n"
           "\t}\r\n"
           "\t*PROP_MOTIONBLUR\t0\r\n"
           "\t*MATERIAL_REF\t" +
           std::to_string(material) +
           "\r\n"
           "}\r\n";
}

// Both objects refer to material 0, the only one in the list. The bitmap is a relative path with
// backslashes that climbs out of its folder.
std::string q3map2Scene() {
    return "*3DSMAX_ASCIIEXPORT\t200\r\n"
           "*COMMENT\t\"hand-made in the style of Q3Map2 -convert -format ase\"\r\n"
           "*SCENE\t{\r\n\t*SCENE_FILENAME\t\"arena.bsp\"\r\n}\r\n"
           "*MATERIAL_LIST\t{\r\n"
           "\t*MATERIAL_COUNT\t1\r\n"
           "\t*MATERIAL\t0\t{\r\n"
           "\t\t*MATERIAL_NAME\t\"textures/base_wall/concrete\"\r\n"
           "\t\t*MATERIAL_DIFFUSE\t0.500000\t0.400000\t0.300000\r\n"
           "\t\t*MAP_DIFFUSE\t{\r\n"
           "\t\t\t*MAP_NAME\t\"textures/base_wall/concrete\"\r\n"
           "\t\t\t*BITMAP\t\"..\\textures\\base_wall\\concrete.tga\"\r\n"
           "\t\t}\r\n"
           "\t}\r\n"
           "}\r\n" +
           q3map2Object("mat0model0surf0", 0) + q3map2Object("mat0model0surf1", 0);
}

// A material of 3ds Max's Physical Material export: no *MAP_DIFFUSE, its
// maps in *MAP_GENERIC blocks.
std::string physicalMaterial(const std::string& maps) {
    // The maps are pasted in as complete blocks, each ending in a newline, just before the
    // material's closing brace.
    return "*MATERIAL_LIST {\n"
           "\t*MATERIAL_COUNT 1\n"
           "\t*MATERIAL 0 {\n"
           "\t\t*MATERIAL_NAME \"Physical Stair\"\n"
           "\t\t*MATERIAL_CLASS \"Physical Material\"\n" +
           maps + "\t}\n}\n";
}

// An empty bitmap leaves the *BITMAP line out altogether, which gives a map that names no file.
std::string genericMap(const std::string& name, const std::string& bitmap) {
    std::string block = "\t\t*MAP_GENERIC {\n\t\t\t*MAP_NAME \"" + name + "\"\n\t\t\t*MAP_CLASS \"Bitmap\"\n";
    if (!bitmap.empty()) block += "\t\t\t*BITMAP \"" + bitmap + "\"\n";
    return block + "\t\t\t*MAP_TYPE Screen\n\t\t}\n";
}

// One file text with its expected outcome. What holds for every case is tested in the loop; the
// rest is in the case's own check.
struct QuirkCase {
    const char* what;
    std::string text;
    std::string warning;  // part of the one warning, empty for none
    // Receives the fixture's directory to build the expected texture paths. A failed ASSERT inside
    // returns from the check alone, so the following cases still run.
    std::function<void(const Model&, const std::string& dir)> check;
};

TEST_F(AseTest, FilesOfOtherToolsLoadWithWhatTheyHold) {
    // Held in a variable because the cut case needs its length too: dropping the last two
    // characters removes the closing brace and the newline.
    const std::string cutObject = triangleObject("Cut");
    const QuirkCase cases[] = {
        {"Q3Map2 style: a tab after every keyword", q3map2Scene(), "",
         [](const Model& m, const std::string& dir) {
             // Sizes and pointers are asserted before anything is indexed, so a bad load fails
             // here instead of crashing the test.
             ASSERT_EQ(m.objects.size(), 2u);
             for (const GeomObject& o : m.objects) {
                 EXPECT_EQ(o.materialRef, 0);
                 ASSERT_EQ(o.mesh.vertexCount, 3);
                 ASSERT_EQ(o.mesh.faceCount, 1);
                 ASSERT_NE(o.mesh.vertices, nullptr);
                 ASSERT_NE(o.mesh.faces, nullptr);
                 EXPECT_EQ(o.mesh.vertices[1].x, 64.0f);
                 EXPECT_EQ(o.mesh.faces[0].b, 2);  // read without the colon after the face's number
                 EXPECT_EQ(o.mesh.faces[0].c, 1);
                 ASSERT_NE(o.mesh.tverts0, nullptr);
                 ASSERT_NE(o.mesh.tfaces0, nullptr);
                 // The first number of a row is its own index: "1 0.5 1.0 1.0" puts u = 0.5 in
                 // entry 1, and the face row "0 0 2 1" gives face 0 the corners 0, 2, 1.
                 EXPECT_EQ(o.mesh.tverts0[1].u, 0.5f);
                 EXPECT_EQ(o.mesh.tfaces0[0].b, 2);
             }
             EXPECT_STREQ(m.objects[1].name, "mat0model0surf1");
             ASSERT_EQ(m.materials.size(), 1u);
             EXPECT_STREQ(m.materials[0].name, "textures/base_wall/concrete");
             EXPECT_FLOAT_EQ(m.materials[0].diffuse[1], 0.4f);
             ASSERT_EQ(m.textureNames.size(), 1u);
             // Only the last part of "..\textures\base_wall\concrete.tga" survives, placed in the
             // scene's directory.
             EXPECT_EQ(std::string(m.textureNames[0]), dir + "concrete.tga");
         }},
        {"an export that lost its last brace", cutObject.substr(0, cutObject.size() - 2),
         "scene.ase, line 1: the file ends inside the *GEOMOBJECT block that opens here",
         [](const Model& m, const std::string&) {
             // The unclosed object is kept, complete with its name and face, and not dropped for
             // its missing brace.
             ASSERT_EQ(m.objects.size(), 1u);
             EXPECT_STREQ(m.objects[0].name, "Cut");
             EXPECT_EQ(m.objects[0].mesh.faceCount, 1);
             EXPECT_NE(m.objects[0].mesh.faces, nullptr);
         }},
        {"an object in a group, both left open", "*GROUP \"g\" {\n" + triangleObject("A") + "*GEOMOBJECT {\n",
         "scene.ase, line 17: the file ends inside the *GEOMOBJECT block",
         [](const Model& m, const std::string&) { EXPECT_EQ(m.objects.size(), 2u); }},
        {"a material list left open after its last material",
         "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"last\"\n\t}\n",
         "scene.ase, line 1: the file ends inside the *MATERIAL_LIST block",
         [](const Model& m, const std::string&) {
             ASSERT_EQ(m.materials.size(), 1u);
             EXPECT_STREQ(m.materials[0].name, "last");
         }},
        {"3ds Max Physical Material: the base colour in *MAP_GENERIC",
         physicalMaterial(genericMap("Roughness Map", "rough.png") +
                          genericMap("Diffuse Texture", "C:\\Users\\a\\stair_T.png") +
                          genericMap("Bump Map", "bump.png")),
         "",
         [](const Model& m, const std::string& dir) {
             // Three maps, one texture: roughness and bump are passed over. The diffuse map is
             // second in the text, so its name decides and not its position.
             ASSERT_EQ(m.textureNames.size(), 1u);
             EXPECT_EQ(std::string(m.textureNames[0]), dir + "stair_T.png");
             // at() throws on an empty list, which the test reports as a failure; [] would be
             // undefined there.
             EXPECT_EQ(m.materials.at(0).textureIndex, 0);
         }},
        {"*MAP_GENERIC: without one named for diffuse, the first with a bitmap",
         physicalMaterial(genericMap("Noise", "") + genericMap("Map #4", "stone.png") +
                          genericMap("Map #5", "other.png")),
         "",
         [](const Model& m, const std::string& dir) {
             // "Noise" comes first but has no bitmap, so "Map #4" is taken and "Map #5" is not
             // loaded beside it.
             ASSERT_EQ(m.textureNames.size(), 1u);
             EXPECT_EQ(std::string(m.textureNames[0]), dir + "stone.png");
         }},
        {"*MAP_DIFFUSE wins over *MAP_GENERIC, wherever it stands",
         physicalMaterial(genericMap("Diffuse Texture", "generic.png") +
                          "\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"diffuse.png\"\n\t\t}\n"),
         "",
         [](const Model& m, const std::string& dir) {
             // The generic map stands first and is even named for diffuse, yet its file must not
             // appear among the textures at all.
             ASSERT_EQ(m.textureNames.size(), 1u);
             EXPECT_EQ(std::string(m.textureNames[0]), dir + "diffuse.png");
         }},
        {"*MAP_GENERIC in a sub-material",
         "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n\t\t*NUMSUBMTLS 1\n\t\t*SUBMATERIAL 0 {\n" +
             genericMap("Diffuse Texture", "sub.png") + "\t\t}\n\t}\n}\n",
         "",
         [](const Model& m, const std::string& dir) {
             ASSERT_EQ(m.textureNames.size(), 1u);
             EXPECT_EQ(std::string(m.textureNames[0]), dir + "sub.png");
             // The texture belongs to the sub-material alone; -1 on the parent means it has none
             // of its own.
             EXPECT_EQ(m.materials.at(0).textureIndex, -1);
             EXPECT_EQ(m.materials.at(0).subMaterials[0].textureIndex, 0);
         }},
    };
    // All cases read into the fixture's one model, and the exact counts in the checks hold only if
    // nothing is left over from the case before.
    for (const QuirkCase& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        const int ok = read(c.text);
        // Ends the capture before the first ASSERT. Returning from the test with it still running
        // would swallow later error output.
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Unlike a failure inside a check, this one ends the whole test, since without a loaded
        // model the rest has no meaning.
        ASSERT_EQ(ok, 1) << model.lastError;
        EXPECT_TRUE(messages.empty());
        if (c.warning.empty()) {
            // The message is evaluated only on failure, when the list has an entry, so front() is
            // not called on an empty one.
            EXPECT_TRUE(model.warnings.empty()) << model.warnings.front();
            EXPECT_EQ(err, "");
        } else {
            ASSERT_EQ(model.warnings.size(), 1u);
            EXPECT_NE(model.warnings[0].find(c.warning), std::string::npos) << model.warnings[0];
            // The whole output is compared, so a second line or a repeated warning fails too.
            EXPECT_EQ(err, "Warning: " + model.warnings[0] + "\n");
        }
        c.check(model, dir());
    }
}

// Only a top-level block may end with the file, and only when all within it
// is whole: a file cut inside a nested block is still refused, with its line.
TEST_F(AseTest, AFileCutInsideANestedBlockIsStillRefused) {
    const std::string object = q3map2Object("surf", 0);
    // Ends the text after the third vertex row, just before the list's closing brace.
    // *MESH_NORMALS is part of the search because other blocks close with the same brace line.
    // Were it not found, the whole object would be read and the next check would fail.
    const std::string cut = object.substr(0, object.find("\t\t}\r\n\t\t*MESH_NORMALS"));
    EXPECT_EQ(read(cut), 0);
    EXPECT_NE(std::string(model.lastError).find("line 14: end of file inside the *MESH_VERTEX_LIST"), std::string::npos)
        << model.lastError;
    // A refusal is reported through lastError only, with no warning about an unclosed block beside
    // it.
    EXPECT_TRUE(model.warnings.empty());
}

}  // namespace
