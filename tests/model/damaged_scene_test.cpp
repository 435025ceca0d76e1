// Damaged copies of an exported scene: each one either loads into a model
// whose every index lies inside its array, or fails with a message that says
// where. Run under the sanitizers, this is where reads of memory the model
// does not own would show.
#include <random>
#include <string>

#include "ase_fixture.h"
#include "export_layout.h"

namespace {

// Pieces an edit inserts: braces, quotes, numbers at and beyond the limits,
// and lines that open or count things.
const char* const kPieces[] = {"{",
                               "}",
                               "\"",
                               "\t",
                               " ",
                               "\n",
                               "-1",
                               "65535",
                               "65536",
                               "99999999999",
                               "nan",
                               "inf",
                               "*MESH_NUMFACES 3\n",
                               "*MESH_NUMVERTEX 2\n",
                               "*MESH_FACE 0: A: 7 B: 1 C: 2\n",
                               "*MESH_TFACE 0 9 9 9\n",
                               "*MESH_NORMALS {\n",
                               "*MESH_VERTEX_LIST {\n",
                               "*MESH_TVERTLIST {\n",
                               "*MESH_MAPPINGCHANNEL 3 {\n",
                               "*NUMSUBMTLS 5\n",
                               "*SUBMATERIAL 3 {\n",
                               "*MAP_DIFFUSE {\n",
                               "*GROUP {\n",
                               "*GEOMOBJECT {\n"};

std::string damage(std::string s, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const size_t at = rng() % s.size();
        switch (rng() % 4) {
            case 0: s.erase(at, 1 + rng() % 40); break;
            case 1: s.insert(at, kPieces[rng() % (sizeof kPieces / sizeof *kPieces)]); break;
            case 2: s[at] = "0123456789-.{}\"\t \n"[rng() % 18]; break;
            default: s.resize(at); break;
        }
    }
    return s;
}

TEST_F(AseTest, DamagedScenesLoadConsistentlyOrSayWhy) {
    constexpr int kCopies = 400;
    const std::string scene = maxExportScene();
    std::mt19937 rng(20261222);
    int loaded = 0;
    for (int copy = 0; copy < kCopies; ++copy) {
        SCOPED_TRACE(copy);
        messages.clear();
        ::testing::internal::CaptureStderr();  // the reader's warnings
        const int ok = load(damage(scene, rng), 1, 0.1f);
        ::testing::internal::GetCapturedStderr();
        if (!ok) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].caption, "Error");
            EXPECT_NE(messages[0].text.find(dir()), std::string::npos) << messages[0].text;
            continue;
        }
        ++loaded;
        EXPECT_TRUE(messages.empty());
        for (const GeomObject& o : model.objects) {
            const Mesh& m = o.mesh;
            if (m.faceCount == 0) continue;
            ASSERT_TRUE(m.faces && m.vertices && m.faceNormals && m.vertexNormals) << o.name;
            ASSERT_LE(m.vertexCount, kMaxObjectVertices);
            for (int32_t f = 0; f < m.faceCount; ++f) {
                for (uint16_t c : {m.faces[f].a, m.faces[f].b, m.faces[f].c}) ASSERT_LT(c, m.vertexCount);
                if (m.tverts0 && m.tfaces0) {
                    for (uint16_t c : {m.tfaces0[f].a, m.tfaces0[f].b, m.tfaces0[f].c}) ASSERT_LT(c, m.tvertCount0);
                }
                if (m.tverts1 && m.tfaces1) {
                    for (uint16_t c : {m.tfaces1[f].a, m.tfaces1[f].b, m.tfaces1[f].c}) ASSERT_LT(c, m.tvertCount1);
                }
            }
        }
        for (const Material& mat : model.materials) {
            if (mat.textureIndex >= 0) {
                ASSERT_LT(static_cast<size_t>(mat.textureIndex), model.textureNames.size());
            }
            if (mat.subMaterialCount > 0) {
                ASSERT_NE(mat.subMaterials, nullptr);
            }
        }
    }
    // Both outcomes occur, so both halves of the check ran.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, kCopies);
}

}  // namespace
