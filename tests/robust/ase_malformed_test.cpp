// Scene files that are broken in every way a file from someone else's tools
// can be: cut anywhere, over-long lines, NUL bytes and garbage, braces that
// nest deep or do not balance, foreign line ends, counts that claim more
// than the file holds. Each ends in a load or in one message saying why.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "heap_watch.h"
#include "model/ase_fixture.h"
#include "model/ase_reader.h"
#include "model/export_layout.h"

namespace {

// A scene with every block kind the reader knows, kept small so that it can
// be cut at every byte.
const std::string kEveryBlock =
    "*3DSMAX_ASCIIEXPORT\t200\n"
    "*SCENE {\n\t*SCENE_FILENAME \"x.max\"\n}\n"
    "*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"m\"\n"
    "\t\t*MATERIAL_AMBIENT 0.1 0.2 0.3\n\t\t*MATERIAL_DIFFUSE 1 0.5 0.25\n\t\t*MATERIAL_SHINE 0.5\n"
    "\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"C:\\maps\\base.bmp\"\n\t\t}\n"
    "\t\t*NUMSUBMTLS 2\n\t\t*SUBMATERIAL 1 {\n\t\t\t*MATERIAL_NAME \"lm\"\n"
    "\t\t\t*MAP_DIFFUSE {\n\t\t\t\t*BITMAP \"lm.tga\"\n\t\t\t}\n\t\t}\n\t}\n}\n"
    "*GROUP \"g\" {\n*GEOMOBJECT {\n\t*NODE_NAME \"t\"\n\t*NODE_TM {\n\t\t*TM_ROW0 1 0 0\n\t\t*TM_ROW1 0 1 0\n"
    "\t\t*TM_ROW2 0 0 1\n\t}\n\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 1\n"
    "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0\t0\t0\t0\n\t\t\t*MESH_VERTEX 1\t3\t0\t0\n"
    "\t\t\t*MESH_VERTEX 2\t0\t3\t0\n\t\t}\n\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n\t\t}\n"
    "\t\t*MESH_NUMTVERTEX 2\n\t\t*MESH_TVERTLIST {\n\t\t\t*MESH_TVERT 0\t0.5\t0.5\t0\n"
    "\t\t\t*MESH_TVERT 1\t1\t1\t0\n\t\t}\n\t\t*MESH_TFACELIST {\n\t\t\t*MESH_TFACE 0\t0\t1\t0\n\t\t}\n"
    "\t\t*MESH_NORMALS {\n\t\t\t*MESH_FACENORMAL 0\t0\t0\t1\n\t\t\t*MESH_VERTEXNORMAL 0\t0\t0\t1\n"
    "\t\t\t*MESH_VERTEXNORMAL 1\t0\t0\t1\n\t\t\t*MESH_VERTEXNORMAL 2\t0\t0\t1\n\t\t}\n"
    "\t\t*MESH_MAPPINGCHANNEL 3 {\n\t\t\t*MESH_NUMTVERTEX 1\n\t\t\t*MESH_TVERTLIST {\n"
    "\t\t\t\t*MESH_TVERT 0\t0\t0\t0\n\t\t\t}\n\t\t\t*MESH_TFACELIST {\n\t\t\t\t*MESH_TFACE 0\t0\t0\t0\n"
    "\t\t\t}\n\t\t}\n\t}\n\t*MATERIAL_REF 0\n}\n}\n";

// What every load of a broken file must come to: success, or failure with
// exactly one message that is also the model's last error.
void expectOneOutcome(int loaded, const Model& model, const std::vector<CapturedMessage>& messages) {
    if (loaded) {
        EXPECT_TRUE(messages.empty()) << messages.front().text;
        return;
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(messages[0].text, model.lastError);
}

TEST_F(AseTest, ASceneCutAtAnyByteLoadsOrSaysWhy) {
    ASSERT_EQ(load(kEveryBlock), 1) << model.lastError;
    ASSERT_EQ(model.objects.size(), 1u);
    for (size_t length = 0; length < kEveryBlock.size(); ++length) {
        SCOPED_TRACE("cut after " + std::to_string(length) + " bytes");
        messages.clear();
        const int loaded = load(kEveryBlock.substr(0, length));
        expectOneOutcome(loaded, model, messages);
        if (!loaded) {
            const std::string& text = messages.at(0).text;
            // A cut leaves a block open, or a count without the lines it needs.
            EXPECT_TRUE(text.find("end of file inside") != std::string::npos ||
                        text.find("rest of the file") != std::string::npos ||
                        text.find("has no *MESH_FACE_LIST") != std::string::npos ||
                        text.find("but no vertices") != std::string::npos ||
                        text.find("outside 0..") != std::string::npos)
                << text;
        }
    }
}

TEST_F(AseTest, AnExportCutAtAnyLineLoadsOrSaysWhy) {
    const std::string scene = maxExportScene();
    size_t lines = 0;
    for (size_t end = scene.find('\n'); end != std::string::npos; end = scene.find('\n', end + 1), ++lines) {
        SCOPED_TRACE("cut after line " + std::to_string(lines + 1));
        messages.clear();
        expectOneOutcome(load(scene.substr(0, end + 1)), model, messages);
    }
    EXPECT_GT(lines, 100u);
}

std::string repeat(const std::string& unit, int times) {
    std::string s;
    s.reserve(unit.size() * times);
    for (int i = 0; i < times; ++i) s += unit;
    return s;
}

// Deterministic bytes: all 256 values, or only those the reader gives meaning.
std::string garbage(size_t size, uint32_t seed, const std::string& alphabet = "") {
    std::string s(size, '\0');
    for (char& c : s) {
        seed = seed * 1664525u + 1013904223u;
        const unsigned v = seed >> 24;
        c = alphabet.empty() ? static_cast<char>(v) : alphabet[v % alphabet.size()];
    }
    return s;
}

std::string withCrLf(const std::string& text) {
    std::string s;
    for (char c : text) {
        if (c == '\n') s += '\r';
        s += c;
    }
    return s;
}

struct Case {
    const char* what;
    std::string text;
    int loads;                                // 1, 0, or -1 for either
    const char* reason;                       // part of the message when the load fails
    std::function<void(const Model&)> check;  // what a successful load holds
};

const std::string kTriangle = triangleObject("After");

void onlyTheTriangle(const Model& m) {
    ASSERT_EQ(m.objects.size(), 1u);
    EXPECT_STREQ(m.objects[0].name, "After");
    EXPECT_EQ(m.objects[0].mesh.vertexCount, 3);
}

std::string material(const std::string& body) { return "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n" + body + "\t}\n}\n"; }

TEST_F(AseTest, MalformedScenesTable) {
    const std::string deepOpen = repeat("*A {\n", 100000);
    const std::string deepClose = repeat("}\n", 100000);
    const Case cases[] = {
        // Lines far longer than the 254 characters read at a time.
        {"a 100 000-character line at the top level", std::string(100000, 'x') + "\n" + kTriangle, 1, "",
         onlyTheTriangle},
        {"a 100 000-character line inside a mesh",
         triangleObject("After", "\t\t*MESH_COMMENT " + std::string(100000, 'y') + "\n"), 1, "", onlyTheTriangle},
        {"a material name of 10 000 characters is cut to 127",
         material("\t\t*MATERIAL_NAME \"" + std::string(10000, 'n') + "\"\n"), 1, "",
         [](const Model& m) {
             ASSERT_EQ(m.materials.size(), 1u);
             EXPECT_EQ(std::string(m.materials[0].name), std::string(127, 'n'));
         }},
        {"a bitmap name of 1000 characters is cut to 127",
         material("\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"" + std::string(1000, 'b') + "\"\n\t\t}\n"), 1, "",
         [](const Model& m) {
             ASSERT_EQ(m.textureNames.size(), 1u);
             const std::string name = m.textureNames[0];
             EXPECT_EQ(name.substr(name.size() - 128), "/" + std::string(127, 'b'));
         }},
        // NUL bytes end a line's text where they stand.
        {"a NUL byte after a count", triangleObject("After", "\t\t*MESH_NUMTVERTEX 0" + std::string(1, '\0') + "7\n"),
         1, "", onlyTheTriangle},
        {"a NUL byte hides a closing brace: the object ends with the file",
         "*GEOMOBJECT {\n\t*NODE_NAME \"x\"\n" + std::string(1, '\0') + "}\n", 1, "",
         [](const Model& m) {
             ASSERT_EQ(m.objects.size(), 1u);
             EXPECT_EQ(m.warnings.size(), 1u);
         }},
        {"a NUL byte hides a mesh's closing brace", "*GEOMOBJECT {\n\t*MESH {\n" + std::string(1, '\0') + "}\n", 0,
         "end of file inside the *MESH block", nullptr},
        {"NUL bytes between lines", std::string(64, '\0') + "\n" + kTriangle, 1, "", onlyTheTriangle},
        // Braces.
        {"100 000 nested blocks in a material list",
         "*MATERIAL_LIST {\n*X {\n" + deepOpen + deepClose + "}\n}\n" + kTriangle, 1, "", onlyTheTriangle},
        {"100 000 nested blocks in a mesh", triangleObject("After", "*X {\n" + deepOpen + deepClose + "}\n"), 1, "",
         onlyTheTriangle},
        {"100 000 nested blocks never closed", "*X {\n" + deepOpen, 0, "end of file inside a block", nullptr},
        {"a closing brace too many at the top level", "}\n}\n" + kTriangle, 1, "", onlyTheTriangle},
        {"an object never closed, its mesh whole", "*GEOMOBJECT {\n\t*NODE_NAME \"x\"\n\t*MESH {\n\t}\n", 1, "",
         [](const Model& m) { EXPECT_EQ(m.objects.size(), 1u); }},
        {"an object and its mesh never closed", "*GEOMOBJECT {\n\t*NODE_NAME \"x\"\n\t*MESH {\n", 0,
         "end of file inside the *MESH block", nullptr},
        {"a vertex list never closed",
         "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMVERTEX 1\n\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0 1 2 3\n", 0,
         "end of file inside the *MESH_VERTEX_LIST", nullptr},
        // Line ends.
        {"CR LF line ends", withCrLf(material("\t\t*MATERIAL_NAME \"crlf\"\n") + kTriangle), 1, "",
         [](const Model& m) {
             onlyTheTriangle(m);
             ASSERT_EQ(m.materials.size(), 1u);
             EXPECT_STREQ(m.materials[0].name, "crlf");
             EXPECT_EQ(m.objects[0].mesh.vertices[1].x, 3.0f);
         }},
        {"no newline after the last brace", kTriangle.substr(0, kTriangle.size() - 1), 1, "", onlyTheTriangle},
        {"only CR line ends: one long line, read 254 characters at a time",
         [] {
             std::string s = kTriangle;
             for (char& c : s)
                 if (c == '\n') c = '\r';
             return s;
         }(),
         -1, "", nullptr},
        // Counts that do not match the lines given.
        {"more vertex lines than the count: the extra ones ignored",
         "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMVERTEX 2\n\t\t*MESH_VERTEX_LIST {\n" +
             repeat("\t\t\t*MESH_VERTEX 0\t1\t2\t3\n", 5) + "\t\t}\n\t}\n}\n",
         1, "",
         [](const Model& m) {
             ASSERT_EQ(m.objects.size(), 1u);
             EXPECT_EQ(m.objects[0].mesh.vertexCount, 2);
             EXPECT_EQ(m.objects[0].mesh.vertices[1].y, 2.0f);
         }},
        {"fewer face lines than the count: the rest are zero",
         triangleObject("After", "", "").replace(kTriangle.find("*MESH_NUMFACES 1"), 16, "*MESH_NUMFACES 3") +
             std::string(100, ' ') + "\n",
         1, "",
         [](const Model& m) {
             ASSERT_EQ(m.objects.size(), 1u);
             const Mesh& mesh = m.objects[0].mesh;
             ASSERT_EQ(mesh.faceCount, 3);
             EXPECT_EQ(mesh.faces[2].a + mesh.faces[2].b + mesh.faces[2].c, 0);
         }},
        {"a zero count: its list passed over",
         "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMVERTEX 0\n\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0 1 2 3\n"
         "\t\t}\n\t}\n}\n" +
             kTriangle,
         1, "",
         [](const Model& m) {
             ASSERT_EQ(m.objects.size(), 2u);
             EXPECT_EQ(m.objects[0].mesh.vertices, nullptr);
         }},
        {"a huge sub-material number", material("\t\t*NUMSUBMTLS 1\n\t\t*SUBMATERIAL 4294967296 {\n\t\t}\n"), 1, "",
         [](const Model& m) {
             ASSERT_EQ(m.materials.size(), 1u);
             EXPECT_EQ(m.materials[0].subMaterials[0].textureIndex, -1);
         }},
        {"a material reference beyond the materials", triangleObject("After", "", "\t*MATERIAL_REF 99999999999\n"), 1,
         "", [](const Model& m) { EXPECT_EQ(m.objects.at(0).materialRef, -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const int loaded = load(c.text);
        if (c.loads >= 0) {
            EXPECT_EQ(loaded, c.loads) << model.lastError;
        }
        expectOneOutcome(loaded, model, messages);
        if (loaded && c.check) c.check(model);
        if (!loaded && !messages.empty()) {
            EXPECT_NE(messages[0].text.find(c.reason), std::string::npos) << messages[0].text;
        }
    }
}

TEST_F(AseTest, BinaryGarbageLoadsOrSaysWhy) {
    const std::string alphabets[] = {"", "{}*\"\n \t:ABC0123456789-.", "{}\n"};
    uint32_t seed = 1;
    for (const std::string& alphabet : alphabets) {
        for (int run = 0; run < 8; ++run, ++seed) {
            SCOPED_TRACE("alphabet \"" + alphabet + "\", seed " + std::to_string(seed));
            messages.clear();
            expectOneOutcome(load(garbage(64 * 1024, seed, alphabet)), model, messages);
        }
    }
    // The keywords themselves in random order, with random numbers between.
    const char* const words[] = {"*GEOMOBJECT {\n",
                                 "*MESH {\n",
                                 "*MESH_NUMVERTEX 3\n",
                                 "*MESH_NUMFACES 2\n",
                                 "*MESH_VERTEX_LIST {\n",
                                 "*MESH_FACE_LIST {\n",
                                 "*MESH_VERTEX 0 1 2 3\n",
                                 "*MESH_FACE 0: A: 0 B: 1 C: 2\n",
                                 "*MESH_NORMALS {\n",
                                 "*MESH_FACENORMAL 1 0 0 1\n",
                                 "*MESH_TFACELIST {\n",
                                 "*MESH_NUMTVERTEX 2\n",
                                 "*MESH_TVERTLIST {\n",
                                 "*MESH_MAPPINGCHANNEL 3 {\n",
                                 "*MATERIAL_LIST {\n",
                                 "*MATERIAL 0 {\n",
                                 "*NUMSUBMTLS 2\n",
                                 "*SUBMATERIAL 1 {\n",
                                 "*MAP_DIFFUSE {\n",
                                 "*BITMAP \"a.bmp\"\n",
                                 "*GROUP {\n",
                                 "*NODE_TM {\n",
                                 "*TM_ROW0 1 0 0\n",
                                 "}\n",
                                 "}\n",
                                 "}\n"};
    const int wordCount = sizeof words / sizeof words[0];
    for (int run = 0; run < 50; ++run, ++seed) {
        SCOPED_TRACE("keywords, seed " + std::to_string(seed));
        std::string text;
        uint32_t s = seed;
        for (int i = 0; i < 400; ++i) {
            s = s * 1664525u + 1013904223u;
            text += words[(s >> 16) % wordCount];
        }
        messages.clear();
        expectOneOutcome(load(text), model, messages);
    }
}

TEST_F(AseTest, BitmapsNamingAMissingFileOrAFolderAreRegisteredAsTheyResolve) {
    std::filesystem::create_directory(dir() + "folder.bmp");
    const std::string text = material(
        "\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"C:\\maps\\missing.bmp\"\n\t\t}\n"
        "\t\t*NUMSUBMTLS 1\n\t\t*SUBMATERIAL 0 {\n\t\t\t*MAP_DIFFUSE {\n"
        "\t\t\t\t*BITMAP \"folder.bmp\"\n\t\t\t}\n\t\t}\n");
    ASSERT_EQ(load(text), 1) << model.lastError;
    ASSERT_EQ(model.textureNames.size(), 2u);
    EXPECT_EQ(std::string(model.textureNames[0]), dir() + "missing.bmp");
    EXPECT_EQ(std::string(model.textureNames[1]), dir() + "folder.bmp");
    // What loading the textures will then say about each.
    EXPECT_STREQ(texturePathProblem(model.textureNames[0]), "no such file");
    EXPECT_STREQ(texturePathProblem(model.textureNames[1]), "not a regular file");
}

// A count is checked against the bytes that follow it, but the same bytes
// could back the counts of block after block: the load's arrays share one
// allowance that grows with the file.
// Objects whose face counts are each as large as the rest of the file allows
// (an item line is at least its keyword, 11 bytes), after `before` and
// followed by `after`.
std::string countsClaimingTheRest(const std::string& before, const std::string& after) {
    constexpr int kObjects = 400;
    const std::string head = "*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX 1\n*MESH_NUMFACES ";
    const std::string tail =
        "\n*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n}\n*MESH_FACE_LIST {\n}\n*MESH_TFACELIST {\n}\n"
        "*MESH_NORMALS {\n}\n*MESH_MAPPINGCHANNEL 3 {\n*MESH_TFACELIST {\n}\n}\n}\n}\n";
    constexpr int kDigits = 9;
    const size_t objectBytes = head.size() + kDigits + tail.size();
    const size_t fileBytes = before.size() + objectBytes * kObjects + after.size();
    std::string text = before;
    for (int k = 0; k < kObjects; ++k) {
        const size_t rest = fileBytes - (text.size() + head.size() + kDigits + 1);
        char count[32];
        std::snprintf(count, sizeof count, "%0*zu", kDigits, rest / 11);
        text += head + count + tail;
    }
    return text + after;
}

TEST_F(AseTest, MemoryFollowsTheFileContentNotItsCounts) {
    const std::string text = countsClaimingTheRest("", "");
    const size_t fileBytes = text.size();
    const std::string path = write("claims.ase", text);

    heap_watch::resetPeak();
    const size_t before = heap_watch::live();
    Model claims;
    messages.clear();
    EXPECT_EQ(claims.loadWithoutTextures(path.c_str(), 1, 0.1f, 1), 0);
    const size_t used = heap_watch::peak() - before;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(
        messages[0].text.find("need more memory than a file of " + std::to_string(fileBytes) + " bytes can justify"),
        std::string::npos)
        << messages[0].text;
    claims.clear();
    // Far more than the densest honest content needs per byte; the counts
    // here claim over a thousand bytes per byte of file.
    EXPECT_LT(used, 64 * fileBytes + (size_t(4) << 20)) << "a " << fileBytes << "-byte file";

    // An honest scene of the same kind loads within the same bound.
    std::string honest;
    for (int k = 0; k < 200; ++k) honest += triangleObject("o" + std::to_string(k));
    const std::string honestPath = write("honest.ase", honest);
    heap_watch::resetPeak();
    const size_t honestBefore = heap_watch::live();
    Model fine;
    ASSERT_EQ(fine.loadWithoutTextures(honestPath.c_str(), 1, 0.1f, 1), 1) << fine.lastError;
    EXPECT_LT(heap_watch::peak() - honestBefore, 64 * honest.size() + (size_t(4) << 20));
}

// Read ahead in pieces, the same claims inside a block that is passed over
// are never taken over, but they are allocated while the pieces are read:
// all pieces share one allowance, so the load still holds memory bounded by
// the file, and loads as read in order.
TEST_F(AseTest, PiecesReadAheadShareOneMemoryAllowance) {
    const std::string text = countsClaimingTheRest("*SCENE {\n", "}\n" + triangleObject("After"));
    const std::string path = write("skipped.ase", text);
    ase::setParallelReading({0, 8, 3});
    heap_watch::resetPeak();
    const size_t before = heap_watch::live();
    Model skipped;
    const int loaded = skipped.loadWithoutTextures(path.c_str(), 1, 0.1f, 1);
    const size_t used = heap_watch::peak() - before;
    ase::setParallelReading(ase::ParallelReading());
    ASSERT_EQ(loaded, 1) << skipped.lastError;
    ASSERT_EQ(skipped.objects.size(), 1u);
    EXPECT_STREQ(skipped.objects[0].name, "After");
    EXPECT_LT(used, 64 * text.size() + (size_t(4) << 20)) << "a " << text.size() << "-byte file";
}

}  // namespace
