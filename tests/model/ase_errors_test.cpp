// Scenes the reader refuses, and what it tells the user about them.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ase_fixture.h"

namespace {

struct FailCase {
    const char* what;
    // A std::string carries its own length, which the texts with NULs need: built from a plain
    // literal, the text would end at the first NUL. That is why one comment line is passed with
    // its full length of 15.
    std::string text;
    // Counted from 1 over the whole file, not within the mesh text handed to object().
    long line;           // where the message points
    const char* reason;  // part of the message after "FILE, line N: "
};

std::string object(const std::string& mesh, const std::string& rest = "") {
    return "*GEOMOBJECT {\n\t*NODE_NAME \"Box\"\n\t*MESH {\n" + mesh + "\t}\n" + rest + "}\n";
}

// Enough bytes after a count for the bound on counts not to be what fails.
const std::string kPadding = "\t\t*COMMENT " + std::string(60, '.') + "\n";

// A failure on the line after one of `length` characters, `lead` of them
// leading tabs: lines are read in pieces of at most 254 characters, and a
// line of several pieces is still one line.
std::string afterALongLine(size_t length, size_t lead = 2) {
    // The length covers the tabs and the keyword but not the newline. It must be at least `lead` +
    // 9, because the subtraction below is unsigned and would wrap. With 320 and 300 the tabs and
    // keyword take 309 characters and 11 x's fill the rest.
    const std::string comment = std::string(lead, '\t') + "*COMMENT ";
    return object(comment + std::string(length - comment.size(), 'x') + "\n\t\t*MESH_NUMFACES -3\n");
}

const std::string kTwoVertices =
    "\t\t*MESH_NUMVERTEX 2\n"
    "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0\t0\t0\t0\n\t\t\t*MESH_VERTEX 1\t1\t0\t0\n\t\t}\n";

// Each scene must make the read return 0 and show one message box, whose text starts with the file
// and line and contains the reason. The same text must be left in the model's lastError.
TEST_F(AseTest, RefusesScenesThatContradictThemselvesAndSaysWhere) {
    const FailCase cases[] = {
        // End of file inside each kind of block: the message names the block's first line. (A top-level
        // block whose contents are whole is taken as closed: see exporter_quirks_test.cpp.)
        {"inside a skipped block", "*COMMENT\n*SCENE {\n\t*INNER {\n\t}\n", 2, "end of file inside a block"},
        {"inside *MATERIAL", "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n", 2, "end of file inside the *MATERIAL block"},
        {"inside *SUBMATERIAL", "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n\t\t*NUMSUBMTLS 1\n\t\t*SUBMATERIAL 0 {\n", 4,
         "end of file inside the *SUBMATERIAL"},
        {"inside *MAP_DIFFUSE", "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"a.bmp\"\n", 3,
         "end of file inside the *MAP_DIFFUSE"},
        {"inside *MESH in a *GROUP", "*GROUP \"g\" {\n*GEOMOBJECT {\n\t*MESH {\n", 3,
         "end of file inside the *MESH block"},
        {"inside *NODE_TM", "*GEOMOBJECT {\n\t*NODE_TM {\n\t\t*TM_ROW0 1 0 0\n", 2, "end of file inside the *NODE_TM"},
        {"inside *MESH", "*GEOMOBJECT {\n\t*MESH {\n", 2, "end of file inside the *MESH block"},
        {"inside *MESH_VERTEX_LIST", "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMVERTEX 1\n\t\t*MESH_VERTEX_LIST {\n", 4,
         "end of file inside the *MESH_VERTEX_LIST"},
        {"inside *MESH_FACE_LIST", "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMFACES 1\n\t\t*MESH_FACE_LIST {\n", 4,
         "end of file inside the *MESH_FACE_LIST"},
        {"inside *MESH_TVERTLIST", "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMTVERTEX 1\n\t\t*MESH_TVERTLIST {\n", 4,
         "end of file inside the *MESH_TVERTLIST"},
        {"inside *MESH_TFACELIST", "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMFACES 1\n\t\t*MESH_TFACELIST {\n", 4,
         "end of file inside the *MESH_TFACELIST"},
        {"inside *MESH_NORMALS", "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMVERTEX 1\n\t\t*MESH_NORMALS {\n", 4,
         "end of file inside the *MESH_NORMALS"},
        {"inside *MESH_MAPPINGCHANNEL 3", "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_MAPPINGCHANNEL 3 {\n", 3,
         "end of file inside the *MESH_MAPPINGCHANNEL 3"},

        {"a map without *BITMAP",
         "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n\t\t*MAP_DIFFUSE {\n\t\t\t*MAP_CLASS \"Checker\"\n\t\t}\n\t}\n}\n", 3,
         "*MAP_DIFFUSE without a *BITMAP"},
        {"a map whose *BITMAP is empty",
         "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"\"\n\t\t}\n\t}\n}\n", 3,
         "*MAP_DIFFUSE without a *BITMAP"},

        // Indices outside their arrays.
        {"a face corner beyond the vertices",
         object(kTwoVertices + "\t\t*MESH_NUMFACES 2\n\t\t*MESH_FACE_LIST {\n"
                               "\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 1\n\t\t\t*MESH_FACE 1: A: 0 B: 1 C: 2\n\t\t}\n"),
         10, "object \"Box\", face 1: vertex index 2 outside 0..1"},
        {"a face corner that does not fit 16 bits",
         object(kTwoVertices + "\t\t*MESH_NUMFACES 1\n\t\t*MESH_FACE_LIST {\n"
                               "\t\t\t*MESH_FACE 0: A: 0 B: 65536 C: 1\n\t\t}\n"),
         11, "face 0: index 65536 does not fit 16 bits"},
        {"a negative face corner",
         object(kTwoVertices + "\t\t*MESH_NUMFACES 1\n\t\t*MESH_FACE_LIST {\n"
                               "\t\t\t*MESH_FACE 0: A: -1 B: 0 C: 1\n\t\t}\n"),
         11, "face 0: index -1 does not fit 16 bits"},
        {"a texture face beyond the texture vertices",
         object(kTwoVertices +
                "\t\t*MESH_NUMFACES 1\n\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 1\n\t\t}\n"
                "\t\t*MESH_NUMTVERTEX 1\n\t\t*MESH_TVERTLIST {\n\t\t\t*MESH_TVERT 0\t0\t0\t0\n\t\t}\n"
                "\t\t*MESH_TFACELIST {\n\t\t\t*MESH_TFACE 0\t0\t0\t1\n\t\t}\n"),
         17, "object \"Box\", texture face 0: texture vertex index 1 outside 0..0"},
        {"a lightmap texture face beyond its texture vertices",
         object(kTwoVertices +
                "\t\t*MESH_NUMFACES 1\n\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 1\n\t\t}\n"
                "\t\t*MESH_MAPPINGCHANNEL 3 {\n"
                "\t\t\t*MESH_NUMTVERTEX 2\n\t\t\t*MESH_TVERTLIST {\n\t\t\t\t*MESH_TVERT 0\t0\t0\t0\n\t\t\t}\n"
                "\t\t\t*MESH_TFACELIST {\n\t\t\t\t*MESH_TFACE 0\t0\t5\t1\n\t\t\t}\n\t\t}\n"),
         18, "mapping channel 3 texture face 0: texture vertex index 5 outside 0..1"},
        {"faces but no vertices",
         object("\t\t*MESH_NUMFACES 1\n\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 0 C: 0\n\t\t}\n"), 1,
         "object \"Box\" has faces but no vertices"},
        {"faces counted but never listed", object(kTwoVertices + "\t\t*MESH_NUMFACES 3\n" + kPadding), 1,
         "object \"Box\" counts 3 faces but has no *MESH_FACE_LIST"},

        // Counts.
        {"more vertices than 16-bit faces can address", object("\t\t*MESH_NUMVERTEX 65537\n"), 4,
         "count 65537 is more than 65536"},
        {"a negative count", object("\t\t*MESH_NUMFACES -3\n"), 4, "*MESH_NUMFACES: negative count -3"},

        // Line numbers after lines longer than one read.
        {"after a line of 253 characters", afterALongLine(253), 5, "negative count -3"},
        {"after a line of 254 characters", afterALongLine(254), 5, "negative count -3"},
        {"after a line of 255 characters", afterALongLine(255), 5, "negative count -3"},
        {"after a line of three pieces", afterALongLine(600), 5, "negative count -3"},
        {"after a line of 300 leading tabs", afterALongLine(320, 300), 5, "negative count -3"},
        {"a count that overflows", object("\t\t*MESH_NUMTVERTEX 4294967296\n"), 4,
         "*MESH_NUMTVERTEX: the count does not fit a 32-bit integer"},
        {"a count the rest of the file cannot hold", object("\t\t*MESH_NUMFACES 2000000000\n"), 4,
         "*MESH_NUMFACES: count 2000000000 is more than the rest of the file can hold"},
        {"a sub-material count the rest of the file cannot hold",
         "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n\t\t*NUMSUBMTLS 100000\n\t}\n}\n", 3,
         "*NUMSUBMTLS: count 100000 is more than the rest of the file can hold"},
        {"a negative sub-material count", "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n\t\t*NUMSUBMTLS -1\n\t}\n}\n", 3,
         "*NUMSUBMTLS: negative count -1"},
        {"a count changed after its list", object(kTwoVertices + "\t\t*MESH_NUMVERTEX 1\n" + kPadding), 9,
         "*MESH_NUMVERTEX changes the count after the vertices were read"},

        // Numbers that would poison normals and collision.
        {"a vertex that is not a number",
         object("\t\t*MESH_NUMVERTEX 1\n\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0\t1\tnan\t0\n\t\t}\n"), 6,
         "vertex 0 is not finite"},
        {"a vertex beyond the float range",
         object("\t\t*MESH_NUMVERTEX 1\n\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0\t1e39\t0\t0\n\t\t}\n"), 6,
         "vertex 0 is not finite"},
        {"an infinite node transform", "*GEOMOBJECT {\n\t*NODE_TM {\n\t\t*TM_ROW1 0 inf 0\n\t}\n}\n", 3,
         "*TM_ROW1 is not finite"},
        {"a vertex normal that is not a number",
         object("\t\t*MESH_NUMVERTEX 2\n\t\t*MESH_NORMALS {\n\t\t\t*MESH_VERTEXNORMAL 0\t0\t0\t1\n"
                "\t\t\t*MESH_VERTEXNORMAL 1\t0\tnan\t1\n\t\t}\n"),
         7, "vertex normal 1 is not finite"},
        {"an infinite vertex normal",
         object("\t\t*MESH_NUMVERTEX 1\n\t\t*MESH_NORMALS {\n\t\t\t*MESH_VERTEXNORMAL 0\t-inf\t0\t0\n\t\t}\n"), 6,
         "vertex normal 0 is not finite"},
        {"a vertex normal beyond the float range",
         object("\t\t*MESH_NUMVERTEX 1\n\t\t*MESH_NORMALS {\n\t\t\t*MESH_VERTEXNORMAL 0\t0\t0\t1e39\n\t\t}\n"), 6,
         "vertex normal 0 is not finite"},

        // A NUL ends a line's text, not the line: the lines after it keep their numbers.
        {"after a line that holds a NUL", object(std::string("\t\t*COMMENT a\0b\n", 15) + "\t\t*MESH_NUMFACES -3\n"), 5,
         "negative count -3"},
        {"after a line of NULs", object(std::string(300, '\0') + "\n\t\t*MESH_NUMFACES -3\n"), 5, "negative count -3"},
    };
    // The cases share one model, so each read also starts from whatever the refused scene before
    // it left there.
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is static and gains an entry with each box, so without this the count below
        // would include the earlier cases.
        messages.clear();
        EXPECT_EQ(read(c.text), 0);
        const std::string expected = dir() + "scene.ase, line " + std::to_string(c.line) + ": ";
        // This has to be an ASSERT, because the lines below index messages[0]. It leaves the whole
        // test, so the cases after a failing one are not run.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "Error");
        // With position 0, rfind can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(messages[0].text.rfind(expected, 0), 0u) << messages[0].text;
        // The reason may be found anywhere in the text, so the table can give just a part, as
        // "negative count -3" does without its keyword.
        EXPECT_NE(messages[0].text.find(c.reason), std::string::npos) << messages[0].text;
        EXPECT_EQ(messages[0].text, model.lastError);
    }
}

TEST_F(AseTest, WhatWasReadBeforeAFailureStays) {
    const std::string text = "*GEOMOBJECT {\n\t*NODE_NAME \"Kept\"\n}\n" + object("\t\t*MESH_NUMVERTEX -1\n");
    EXPECT_EQ(read(text), 0);
    // A size of 1 also shows that the object that failed was not added half read.
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_STREQ(model.objects[0].name, "Kept");
}

TEST_F(AseTest, CountsUpToWhatTheFileCanHoldAreAccepted) {
    // Three vertex lines' worth of bytes follow the count: a count of three is
    // possible even though only one vertex line is given.
    const std::string text = object(
        "\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_VERTEX_LIST {\n"
        "\t\t\t*MESH_VERTEX 0\t1\t2\t3\n\t\t}\n");
    ASSERT_EQ(read(text), 1) << model.lastError;
    const Mesh& m = model.objects.at(0).mesh;
    // The pointer is checked first, as the next line reads through it and a null would crash the
    // test program.
    ASSERT_NE(m.vertices, nullptr);
    // Only vertex 0 is listed, with x = 1. The array still has the three places the count asked
    // for, and a place that no line fills must hold zero, not leftover memory.
    EXPECT_EQ(m.vertices[2].x, 0.0f);
}

// Four paths that give no scene: nothing there, a folder, a pipe and a link that leads to itself.
// All must return 0 and show the same box, and only the words after the exclamation mark differ.
TEST_F(AseTest, AMissingOrUnreadableSceneFileShowsTheFileNotFoundBox) {
    std::filesystem::create_directory(dir() + "folder.ase");
    const std::string fifo = dir() + "pipe.ase";
    // Nothing ever opens this pipe for writing. A plain blocking open for reading would wait for a
    // writer, so a reader that did not look at the kind of file first would hang here instead of
    // failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // What stands in the file's place follows the text, when something does.
    const std::string loop = dir() + "loop.ase";
    // The link names itself as its target, so following it never arrives and the system gives the
    // error text expected below.
    std::filesystem::create_symlink(loop, loop);
    const struct {
        std::string path;
        // Empty when nothing stands at the path. Otherwise it begins with a space, because it is
        // joined directly to the exclamation mark.
        const char* cause;
    } cases[] = {
        {dir() + "absent.ase", ""},
        {dir() + "folder.ase", " (it is a folder)"},
        {fifo, " (it is a FIFO, not a file)"},
        {loop, " (Too many levels of symbolic links)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        messages.clear();
        // readFile is called directly, since read() would first write a proper scene.ase and load
        // that.
        EXPECT_EQ(model.readFile(c.path.c_str(), 1), 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "Error");
        // The whole text is compared here, not a part, so a cause shown for the absent file would
        // fail too.
        EXPECT_EQ(messages[0].text, "Unable to find the file: " + c.path + "!" + c.cause);
    }
}

// The opening words take 25 characters and the path more than 400, so the text cannot fit. It must
// stop at 255 characters, which with the terminator makes 256 bytes. The cut falls inside the
// path, so the closing exclamation mark is lost as well.
TEST_F(AseTest, TheFileNotFoundTextIsCutToItsBuffer) {
    const std::string path = dir() + std::string(400, 'p');
    EXPECT_EQ(model.readFile(path.c_str(), 1), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.size(), 255u);
    EXPECT_EQ(messages[0].text.rfind("Unable to find the file: ", 0), 0u);
}

}  // namespace
