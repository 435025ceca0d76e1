// Reading a scene in pieces on several threads gives what reading it in
// order gives: the same records, bit for bit, the same failure with its line
// number, the same warnings.
#include <cstdio>
#include <string>

#include "ase_fixture.h"
#include "model/ase_reader.h"

namespace {

// Everything a load leaves behind, floats as their bits.
struct Outcome {
    int result = 0;
    std::string records;
    std::string lastError;
    std::string messages;
    // What went to stderr comes first, then the model's own list of warnings.
    std::string warnings;
};

template <typename T>
void bytes(std::string& out, const T* p, long count) {
    // A missing array and an empty one leave different marks, so a load that gives null where the
    // other gives an array of no elements is noticed.
    out += p ? "[" : "null";
    if (p && count > 0) out.append(reinterpret_cast<const char*>(p), sizeof(T) * static_cast<size_t>(count));
}

void material(std::string& out, const Material& m) {
    // The raw bytes are taken up to and including the count of sub-materials, with any padding
    // between the fields. The sub-materials are then added by content, each in the same way, so
    // their address does not enter the comparison.
    out.append(reinterpret_cast<const char*>(&m), offsetof(Material, subMaterialCount) + sizeof m.subMaterialCount);
    for (int32_t i = 0; m.subMaterials && i < m.subMaterialCount; ++i) material(out, m.subMaterials[i]);
}

std::string records(const Model& model) {
    std::string out;
    for (const Material& m : model.materials) material(out, m);
    for (const char* name : model.textureNames) out += std::string(name) + "\n";
    for (const GeomObject& o : model.objects) {
        const Mesh& m = o.mesh;
        out += std::string(o.name) + "/" + std::to_string(o.materialRef) + "/";
        bytes(out, o.rotation, 9);
        // The counts are written out as well, so that two loads with the same bytes split
        // differently between arrays cannot look equal.
        for (int32_t count : {m.vertexCount, m.faceCount, m.tvertCount0, m.tvertCount1})
            out += std::to_string(count) + ",";
        bytes(out, m.vertices, m.vertexCount);
        bytes(out, m.vertexNormals, m.vertexCount);
        bytes(out, m.faceNormals, m.faceCount);
        bytes(out, m.faces, m.faceCount);
        bytes(out, m.tverts0, m.tvertCount0);
        bytes(out, m.tfaces0, m.faceCount);
        bytes(out, m.tverts1, m.tvertCount1);
        bytes(out, m.tfaces1, m.faceCount);
    }
    return out;
}

class AseParallelTest : public AseTest {
protected:
    // The reading settings are not part of the fixture object and would carry over into later
    // tests, so the defaults are put back. The base version must be called by hand, as this one
    // replaces it.
    void TearDown() override {
        ase::setParallelReading(ase::ParallelReading());
        AseTest::TearDown();
    }

    // Every run reads into the same model. Equal outcomes therefore also need each readFile to
    // drop the records and warnings of the run before.
    Outcome readWith(const std::string& path, const ase::ParallelReading& reading) {
        ase::setParallelReading(reading);
        messages.clear();
        Outcome o;
        ::testing::internal::CaptureStderr();
        o.result = model.readFile(path.c_str(), 1);
        o.warnings = ::testing::internal::GetCapturedStderr();
        for (const std::string& w : model.warnings) o.warnings += w + "\n";
        o.records = records(model);
        o.lastError = model.lastError;
        for (const CapturedMessage& m : messages) o.messages += m.caption + ": " + m.text + "\n";
        return o;
    }
};

std::string objects(int count, const std::string& extraMesh = "") {
    std::string text;
    // The triangles are all alike, so the numbered names are what reveals pieces joined in the
    // wrong order.
    for (int k = 0; k < count; ++k) text += triangleObject("o" + std::to_string(k), extraMesh);
    return text;
}

const std::string kMaterials =
    "*MATERIAL_LIST {\n\t*MATERIAL 0 {\n\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"C:\\\\maps\\\\a.bmp\"\n\t\t}\n\t}\n}\n";

// Counts as large as the rest of the file allows, block after block: each
// piece alone stays within the memory bound, together they do not.
std::string claimsBeyondTheBound() {
    constexpr int kObjects = 400;
    const std::string head = "*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX 1\n*MESH_NUMFACES ";
    const std::string tail =
        "\n*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n}\n*MESH_FACE_LIST {\n}\n*MESH_TFACELIST {\n}\n}\n}\n";
    constexpr int kDigits = 9;
    // Every object must have the same length for the sums below to hold, so the count is padded
    // with zeros to nine digits. Here that is 55 + 9 + 88 = 152 bytes, or 60800 for all 400.
    const size_t objectBytes = head.size() + kDigits + tail.size();
    std::string text;
    for (int k = 0; k < kObjects; ++k) {
        char count[32];
        // The offset just past the count's newline. For the first object it is 65, which leaves
        // 60735 bytes and a count of 5521; for the last, 87 bytes are left and the count is 7.
        const size_t after = objectBytes * k + head.size() + kDigits + 1;
        std::snprintf(count, sizeof count, "%0*zu", kDigits, (objectBytes * kObjects - after) / 11);
        text += head + count + tail;
    }
    return text;
}

TEST_F(AseParallelTest, PiecesReadAheadGiveWhatReadingInOrderGives) {
    // The triangle has vertices 0 to 2, so corner 7 is outside. This list comes after the valid
    // one in the same mesh.
    const std::string badFace = "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 7\n\t\t}\n";
    const struct {
        const char* what;
        std::string text;
        // What reading in order must give. It is checked by itself, so that two runs wrong in the
        // same way do not pass.
        bool fails;
    } cases[] = {
        {"many objects", objects(40), false},
        {"materials first, between and after the objects",
         kMaterials + objects(15) + kMaterials + objects(15) + kMaterials, false},
        {"a failure late in the file names its line", objects(30) + triangleObject("bad", badFace) + objects(5), true},
        {"an end of file inside the last object", objects(30) + "*GEOMOBJECT {\n\t*NODE_NAME \"cut\"\n", false},
        {"an end of file inside the last object's mesh", objects(30) + "*GEOMOBJECT {\n\t*MESH {\n", true},
        {"tabs after keywords in later pieces",
         objects(20) + "*GEOMOBJECT {\n\t*NODE_NAME\t\"t\"\n}\n" + objects(20) +
             "*GEOMOBJECT {\n\t*MATERIAL_REF\t2\n}\n",
         false},
        {"object lines inside a skipped block are no place to start",
         objects(10) + "*SCENE {\n" + objects(20) + "}\n" + objects(10), false},
        {"a group around many objects", "*GROUP \"g\" {\n" + objects(30) + "}\n" + objects(5), false},
        {"a line with a NUL and long lines before a late failure",
         objects(10) + std::string("*COMMENT a\0b\n", 13) + "*COMMENT " + std::string(600, 'x') + "\n" + objects(20) +
             triangleObject("bad", badFace),
         true},
        {"a line of an object cut at 254 characters",
         objects(10) + "*GEOMOBJECT {\n\t*COMMENT " + std::string(245, 'y') + "}\n*GEOMOBJECT {\n" + objects(20) +
             "}\n" + objects(5),
         false},
        {"memory claimed over many pieces", claimsBeyondTheBound(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written once for each case and all runs read the same path, which the
        // messages contain.
        const std::string path = write("scene.ase", c.text);
        const Outcome inOrder = readWith(path, ase::ParallelReading());
        EXPECT_EQ(inOrder.result, c.fails ? 0 : 1) << inOrder.lastError;
        for (int threads : {2, 3, 8}) {
            SCOPED_TRACE(threads);
            // Only the number of threads changes between these runs, so a result that depends on
            // how the work is shared out shows as a difference from the run in order.
            const Outcome pieces = readWith(path, {0, threads, 5});
            EXPECT_EQ(pieces.result, inOrder.result);
            // The strings hold raw bytes, and in this form a mismatch prints just a false
            // condition instead of both of them.
            EXPECT_TRUE(pieces.records == inOrder.records);
            EXPECT_EQ(pieces.lastError, inOrder.lastError);
            EXPECT_EQ(pieces.messages, inOrder.messages);
            EXPECT_EQ(pieces.warnings, inOrder.warnings);
        }
    }
}

}  // namespace
