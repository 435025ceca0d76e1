// Preparation after reading: computed normals, the axis turn and the scale.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ase_fixture.h"

namespace {

// An object built in memory; the Model-less helper owns nothing, so the test
// releases the arrays itself.
struct Built {
    GeomObject object;
    // Fills the mesh as raw arrays with matching counts. An empty list gives a count of 0 and
    // allocates nothing, which the test of absent normals relies on.
    explicit Built(const std::vector<Vec3>& vertices, const std::vector<Face>& faces) {
        Mesh& m = object.mesh;
        m.vertexCount = static_cast<int32_t>(vertices.size());
        m.faceCount = static_cast<int32_t>(faces.size());
        if (!vertices.empty()) {
            m.vertices = new Vec3[vertices.size()];
            std::copy(vertices.begin(), vertices.end(), m.vertices);
        }
        if (!faces.empty()) {
            m.faces = new Face[faces.size()];
            std::copy(faces.begin(), faces.end(), m.faces);
        }
    }
    // computeNormals adds its arrays to this same mesh, so they are released here along with the
    // vertices and faces.
    ~Built() { releaseMesh(object.mesh); }
};

// The tolerance is absolute and the length is not normalised, so a vector of length 2 must be
// expected as such.
void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
}

TEST(ComputeNormals, FacesAndTheVerticesTheyShare) {
    struct Case {
        const char* what;
        std::vector<Vec3> vertices;
        std::vector<Face> faces;
        std::vector<Vec3> faceNormals;
        std::vector<Vec3> vertexNormals;
    };
    // One over the square root of two. The face normals (0, 0, 1) and (0, 1, 0) have the mean (0,
    // 0.5, 0.5), which normalised is (0, h, h).
    const float h = 0.70710678f;
    // A face normal follows the corner order by the cross product. In the first case (3, 0, 0) x
    // (0, 3, 0) = (0, 0, 9), normalised to (0, 0, 1); the order 0, 2, 1 in the third case turns
    // the sign round.
    const Case cases[] = {
        {"counter-clockwise seen from +z faces +z",
         {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}},
         {{0, 1, 2}},
         {{0, 0, 1}},
         {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
        {"two equal corners give a zero normal, counted once at the doubled vertex",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {{0, 1, 1}, {0, 1, 2}},
         {{0, 0, 0}, {0, 0, 1}},
         {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
        {"opposite faces cancel at the vertices they share; an unused vertex gets zero",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}},
         {{0, 1, 2}, {0, 2, 1}},
         {{0, 0, 1}, {0, 0, -1}},
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"a vertex between two faces at a right angle takes the normalised mean",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {{0, 1, 2}, {0, 3, 1}},
         {{0, 0, 1}, {0, 1, 0}},
         {{0, h, h}, {0, h, h}, {0, 0, 1}, {0, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Built b(c.vertices, c.faces);
        computeNormals(b.object);
        const Mesh& m = b.object.mesh;
        // Stops before the loops below index an array that was not made.
        ASSERT_NE(m.faceNormals, nullptr);
        ASSERT_NE(m.vertexNormals, nullptr);
        // The loops run over the expected lists, so a case needs one entry for each face and each
        // vertex, the unused vertex included; an entry left out would go unchecked.
        for (size_t i = 0; i < c.faceNormals.size(); ++i)
            expectVec(m.faceNormals[i], c.faceNormals[i].x, c.faceNormals[i].y, c.faceNormals[i].z);
        for (size_t i = 0; i < c.vertexNormals.size(); ++i)
            expectVec(m.vertexNormals[i], c.vertexNormals[i].x, c.vertexNormals[i].y, c.vertexNormals[i].z);
    }
}

// Absent means a null pointer, not an array of zeros. The first object has a vertex but no face,
// the second has neither.
TEST(ComputeNormals, AnObjectWithoutFacesOrVerticesKeepsItsNormalsAbsent) {
    Built noFaces({{1, 2, 3}}, {});
    computeNormals(noFaces.object);
    EXPECT_EQ(noFaces.object.mesh.faceNormals, nullptr);
    EXPECT_EQ(noFaces.object.mesh.vertexNormals, nullptr);

    Built nothing({}, {});
    computeNormals(nothing.object);
    EXPECT_EQ(nothing.object.mesh.faceNormals, nullptr);
    EXPECT_EQ(nothing.object.mesh.vertexNormals, nullptr);
}

// Differs from what would be computed in both direction and length: +y instead of +z, and vertex
// normals of length 2. Either recomputing or normalising them would show.
const std::string kNormalsBlock =
    "\t\t*MESH_NORMALS {\n"
    "\t\t\t*MESH_FACENORMAL 0\t0.0\t1.0\t0.0\n"
    "\t\t\t\t*MESH_VERTEXNORMAL 0\t0.0\t2.0\t0.0\n"
    "\t\t\t\t*MESH_VERTEXNORMAL 1\t0.0\t2.0\t0.0\n"
    "\t\t\t\t*MESH_VERTEXNORMAL 2\t0.0\t2.0\t0.0\n"
    "\t\t}\n";

TEST_F(AseTest, NormalsGivenByTheFileAreKeptOthersAreComputed) {
    // Both objects come from one file, so the choice between given and computed normals has to be
    // made for each object.
    ASSERT_EQ(load(triangleObject("Given", kNormalsBlock) + triangleObject("Computed")), 1) << model.lastError;
    const Mesh& given = model.objects.at(0).mesh;
    expectVec(given.faceNormals[0], 0, 1, 0);
    expectVec(given.vertexNormals[2], 0, 2, 0);
    const Mesh& computed = model.objects.at(1).mesh;
    ASSERT_NE(computed.faceNormals, nullptr);
    ASSERT_NE(computed.vertexNormals, nullptr);
    expectVec(computed.faceNormals[0], 0, 0, 1);
    expectVec(computed.vertexNormals[1], 0, 0, 1);
}

TEST_F(AseTest, AxisTurnAndScale) {
    // The triangle lies in the plane z = 3 with edges along +x and +y, so its computed normal is
    // +z. The file gives no normals of its own.
    const std::string text =
        "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 1\n"
        "\t\t*MESH_VERTEX_LIST {\n"
        "\t\t\t*MESH_VERTEX 0\t1.0\t2.0\t3.0\n"
        "\t\t\t*MESH_VERTEX 1\t2.0\t2.0\t3.0\n"
        "\t\t\t*MESH_VERTEX 2\t1.0\t3.0\t3.0\n"
        "\t\t}\n"
        "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n\t\t}\n"
        "\t}\n}\n";
    // With swap 1 a point (x, y, z) becomes (x, z, -y): (1, 2, 3) turns into (1, 3, -2) and the
    // normal (0, 0, 1) into (0, 1, 0). The scale multiplies positions only; normals keep length 1.
    struct Case {
        int swap;
        float scale;
        Vec3 vertex0;
        Vec3 normal;  // the file's +z face normal, turned with the positions
    } cases[] = {
        {0, 1.0f, {1, 2, 3}, {0, 0, 1}},
        {1, 1.0f, {1, 3, -2}, {0, 1, 0}},
        {1, 0.1f, {0.1f, 0.3f, -0.2f}, {0, 1, 0}},
        {0, 0.1f, {0.1f, 0.2f, 0.3f}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "swap " << c.swap << " scale " << c.scale);
        ASSERT_EQ(load(text, c.swap, c.scale), 1) << model.lastError;
        const Mesh& m = model.objects.at(0).mesh;
        expectVec(m.vertices[0], c.vertex0.x, c.vertex0.y, c.vertex0.z);
        expectVec(m.faceNormals[0], c.normal.x, c.normal.y, c.normal.z);
        expectVec(m.vertexNormals[0], c.normal.x, c.normal.y, c.normal.z);
    }
}

TEST_F(AseTest, AScaleOfExactlyOneLeavesPositionsBitForBit) {
    const std::string text =
        "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMVERTEX 1\n"
        "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0\t0.1\t-7.3e-12\t123456.789\n\t\t}\n"
        "\t}\n}\n";
    ASSERT_EQ(load(text, 0, 1.0f), 1);
    const Vec3 v = model.objects.at(0).mesh.vertices[0];
    // expectVec would not do here: with its tolerance of 1e-6, -7.3e-12 could become 0 unnoticed.
    // The comparison takes Vec3 to begin with its three floats, without gaps, in the order x, y,
    // z.
    const float expected[3] = {0.1f, -7.3e-12f, 123456.789f};
    EXPECT_EQ(std::memcmp(&v, expected, sizeof expected), 0);
}

}  // namespace
