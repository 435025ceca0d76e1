// Material libraries, as small files written by hand in each case: what each
// statement gives the Model's materials, where libraries and textures are
// looked for, and what the read reports it opened.
#include <algorithm>
#include <functional>

#include "obj_test_support.h"

namespace {

using objtest::Loaded;

// One textured triangle with material "m", libraries named on the first line.
std::string scene(const std::string& mtllib) {
    // Lines count from the mtllib statement: the vertices are on 2 to 4, the texture coordinates
    // on 5 to 7, usemtl on 8 and the face on 9. The warning about an undefined material relies on
    // that 8. The last texture coordinate has v = 2, outside 0 to 1, so that scaling and clamping
    // both show.
    return mtllib + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0.5 2\nusemtl m\nf 1/1 2/2 3/3\n";
}

// One row of the table: the scene's text, the files put beside it and the check to run. The check
// gets the folder as well, since the names it compares are full paths within it.
struct MtlCase {
    const char* name;
    std::string obj;
    std::vector<std::pair<std::string, std::string>> files;  // written beside the scene
    std::function<void(const Loaded&, const TempDir&)> check;
};

// The material under test is expected at index 0 even if a library defines others before it. In
// the case with several libraries, a.mtl defines a red "x" first, but material 0 must be the green
// "m" that the scene uses. With no materials at all, at() throws.
const Material& base(const Loaded& r) { return r.model.materials.at(0); }

// Paths are compared as text, so the reader must spell them as TempDir does.
bool listed(const Loaded& r, const std::string& path) {
    return std::find(r.info.files.begin(), r.info.files.end(), path) != r.info.files.end();
}

TEST(ObjMtl, Table) {
    const MtlCase cases[] = {
        {"Kd, Ke and d into the base and its two sub-materials",
         scene("mtllib a.mtl"),
         {{"a.mtl", "newmtl m\nKa 1 1 1\nKd 0.5 0.25 1\nKe 0.25 0.125 0.5\nd 0.75\nillum 2\n"}},
         [](const Loaded& r, const TempDir&) {
             ASSERT_EQ(r.model.materials.size(), 1u);
             const Material& m = base(r);
             EXPECT_STREQ(m.name, "m");
             EXPECT_FLOAT_EQ(m.diffuse[0], 0.5f);
             // Opacity from d lands in the fourth component of the diffuse colour.
             EXPECT_FLOAT_EQ(m.diffuse[1], 0.25f);
             EXPECT_FLOAT_EQ(m.diffuse[3], 0.75f);
             EXPECT_FLOAT_EQ(m.ambient[0], 0.5f);  // Ka passed over
             EXPECT_FLOAT_EQ(m.selfIllum, 0.5f);   // Ke = 0.5 Kd
             EXPECT_EQ(m.textureIndex, -1);
             ASSERT_EQ(m.subMaterialCount, 2);
             // The first sub-material repeats the base's colour and glow; the second stays plain
             // white with no texture, as an OBJ material names no lightmap.
             EXPECT_FLOAT_EQ(m.subMaterials[0].diffuse[2], 1.0f);
             EXPECT_FLOAT_EQ(m.subMaterials[0].selfIllum, 0.5f);
             EXPECT_EQ(m.subMaterials[1].textureIndex, -1);
             EXPECT_FLOAT_EQ(m.subMaterials[1].diffuse[0], 1.0f);
             EXPECT_FLOAT_EQ(m.subMaterials[1].diffuse[3], 1.0f);
             EXPECT_EQ(r.model.objects[0].materialRef, 0);
         }},
        {"Tr is one minus d; a single number is grey",
         scene("mtllib a.mtl"),
         {{"a.mtl", "newmtl m\nKd 0.5\nTr 0.25\n"}},
         [](const Loaded& r, const TempDir&) {
             // The third channel is looked at because a reader that stored the single number only
             // in the first would pass a check on red.
             EXPECT_FLOAT_EQ(base(r).diffuse[2], 0.5f);
             // Tr 0.25 gives an opacity of 1 - 0.25 = 0.75.
             EXPECT_FLOAT_EQ(base(r).diffuse[3], 0.75f);
         }},
        {"map_Kd: the texture beside the library, white without Kd",
         scene("mtllib sub/a.mtl"),
         {{"sub/a.mtl", "newmtl m\nmap_Kd t.png\nmap_Ke glow.png\nmap_d mask.png\nbump -bm 0.5 n.png\n"},
          {"sub/t.png", "x"}},
         [](const Loaded& r, const TempDir& dir) {
             // The library has four statements naming images, and only map_Kd's may add a texture.
             ASSERT_EQ(r.model.textureNames.size(), 1u);
             // The name is taken relative to the library's folder, sub/, and not to the scene's.
             EXPECT_EQ(std::string(r.model.textureNames[0]), dir.file("sub/t.png"));
             EXPECT_EQ(base(r).textureIndex, 0);
             EXPECT_EQ(base(r).subMaterials[0].textureIndex, 0);
             // Without a Kd the colour is full white, so the texture shows unchanged; the default
             // grey of 0.8 would darken it.
             EXPECT_FLOAT_EQ(base(r).diffuse[0], 1.0f);
             EXPECT_TRUE(listed(r, dir.file("sub/a.mtl")));
             EXPECT_TRUE(listed(r, dir.file("sub/t.png")));
         }},
        {"map_Kd -s and -o move the texture coordinates",
         scene("mtllib a.mtl"),
         {{"a.mtl", "newmtl m\nmap_Kd -s 2 4 1 -o 0.5 0.25 t.png\n"}},
         [](const Loaded& r, const TempDir&) {
             const Mesh& mesh = r.model.objects[0].mesh;
             // Texture vertices have their own numbering, so the corner is reached through tfaces0
             // and not through faces.
             const TexVert& c = mesh.tverts0[mesh.tfaces0[0].c];  // (0.5, 2)
             // The scale comes first and the offset after it: u = 0.5 * 2 + 0.5 = 1.5 and v = 2 *
             // 4 + 0.25 = 8.25. The third number of -s is for a depth coordinate and has no effect
             // here.
             EXPECT_FLOAT_EQ(c.u, 0.5f * 2 + 0.5f);
             EXPECT_FLOAT_EQ(c.v, 2.0f * 4 + 0.25f);
         }},
        {"map_Kd -clamp on, other options passed over, a name with blanks",
         scene("mtllib a.mtl"),
         {{"a.mtl",
           "newmtl m\nmap_Kd -blendu off -bm 0.2 -mm 0 1 -t 1 1 -imfchan r -texres 64 -clamp on -cc on "
           "my tex.png \n"}},
         [](const Loaded& r, const TempDir& dir) {
             ASSERT_EQ(r.model.textureNames.size(), 1u);
             // Each option must swallow exactly its own values, two for -mm and as many as are
             // given for -t. Otherwise a leftover would become part of the file name, which is the
             // rest of the line with its inner blank kept and the trailing one dropped.
             EXPECT_EQ(std::string(r.model.textureNames[0]), dir.file("my tex.png"));
             const Mesh& mesh = r.model.objects[0].mesh;
             EXPECT_FLOAT_EQ(mesh.tverts0[mesh.tfaces0[0].c].v, 1.0f);  // 2, clamped
         }},
        {"several libraries on a line and on several lines, each read once",
         scene("mtllib a.mtl b.mtl\nmtllib a.mtl"),
         {{"a.mtl", "newmtl x\nKd 1 0 0\n"}, {"b.mtl", "newmtl m\nKd 0 1 0\nmap_Kd t.png\nnewmtl n\nmap_Kd t.png\n"}},
         [](const Loaded& r, const TempDir& dir) {
             // Green shows that "m" came from b.mtl, the second library on the line.
             EXPECT_FLOAT_EQ(base(r).diffuse[1], 1.0f);
             // a.mtl is named on two lines but must be read and listed once.
             EXPECT_EQ(std::count(r.info.files.begin(), r.info.files.end(), dir.file("a.mtl")), 1);
             EXPECT_TRUE(listed(r, dir.file("b.mtl")));
             // t.png counts although this case never creates it, and only once although two
             // materials name it.
             EXPECT_EQ(r.info.files.size(), 3u);  // a.mtl, b.mtl, t.png
             EXPECT_TRUE(r.info.warnings.empty());
         }},
        {"a library name with a blank in it",
         scene("mtllib my lib.mtl"),
         {{"my lib.mtl", "newmtl m\nKd 0 0 1\n"}},
         [](const Loaded& r, const TempDir&) { EXPECT_FLOAT_EQ(base(r).diffuse[2], 1.0f); }},
        {"a library written on another system is found by its own name",
         scene("mtllib C:\\scenes\\a.mtl"),
         {{"a.mtl", "newmtl m\nKd 0 0 1\n"}},
         [](const Loaded& r, const TempDir&) { EXPECT_FLOAT_EQ(base(r).diffuse[2], 1.0f); }},
        {"a missing library is a warning, and its materials default",
         scene("mtllib gone.mtl"),
         {},
         [](const Loaded& r, const TempDir& dir) {
             ASSERT_EQ(r.info.warnings.size(), 2u);
             EXPECT_EQ(r.info.warnings[0],
                       dir.file("scene.obj") +
                           ", line 1: material library \"gone.mtl\" not found; its materials take the default");
             EXPECT_NE(r.info.warnings[1].find(", line 8: material \"m\" is not defined"), std::string::npos);
             // The default material is a light grey of 0.8.
             EXPECT_FLOAT_EQ(base(r).diffuse[0], 0.8f);
             // A library that couldn't be found isn't reported as opened.
             EXPECT_TRUE(r.info.files.empty());
         }},
        {"the first definition of a name counts; statements before newmtl are passed over",
         scene("mtllib a.mtl"),
         {{"a.mtl", "Kd 0 0 0\nnewmtl m\nKd 0 1 0\nnewmtl m\nKd 1 0 0\n"}},
         [](const Loaded& r, const TempDir&) { EXPECT_FLOAT_EQ(base(r).diffuse[1], 1.0f); }},
        {"continuations, CRLF and comments",
         scene("mtllib a.mtl"),
         {{"a.mtl", "# c\r\nnewmtl m\r\n  Kd 0 \\\r\n 1 0\r\n\tmap_Kd \\\n t.png\r\n"}},
         [](const Loaded& r, const TempDir& dir) {
             // The backslash is followed by CRLF, so joining the lines must drop both characters
             // for Kd to read as 0 1 0.
             EXPECT_FLOAT_EQ(base(r).diffuse[1], 1.0f);
             ASSERT_EQ(r.model.textureNames.size(), 1u);
             EXPECT_EQ(std::string(r.model.textureNames[0]), dir.file("t.png"));
         }},
    };
    for (const MtlCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // One case writes its library and texture into sub/, so the folder is there for each case
        // beforehand.
        dir.makeDirectory("sub");
        for (const auto& f : c.files) dir.write(f.first, f.second);
        Loaded r;
        objtest::load(dir.write("scene.obj", c.obj), r);
        // The checks index into materials and objects, so they run only after a successful load.
        ASSERT_EQ(r.ok, 1) << r.error();
        c.check(r, dir);
    }
}

}  // namespace
