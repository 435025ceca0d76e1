// The glTF reader's geometry: node transforms flattened into world
// positions and normals, index sizes and primitive modes, accessors with
// strides, normalised and quantised integers and sparse values, and the
// split of large primitives. Every scene is made here by GltfBuilder.
#include <cmath>

#include "scenefile/gltf_fixture.h"

namespace {

// A plain aggregate, so the case tables below can write expected points as nested braces;
// expectNear compares it with the program's Vec3.
struct V3 {
    float x, y, z;
};

// Compares each component within an absolute 1e-5, which suits the small coordinates used here.
// The checks are non-fatal, so one wrong corner still lets the others report, and `what` tells
// which case and corner failed.
void expectNear(const Vec3& got, V3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-5) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5) << what;
}

}  // namespace

// Node transforms: the triangle (0,0,0) (1,0,0) (0,1,0), normal +z, placed
// by the nodes of each case; the first object's corners and normal.
TEST_F(GltfTest, NodeTransformsPlaceVerticesAndNormals) {
    struct Case {
        const char* name;
        const char* nodes;  // "nodes" array; the scene is node 0
        size_t objects;
        V3 corners[3];  // of the first object, in face order
        V3 normal;      // its first vertex normal
    };
    // Points worked through by hand: the quarter turn about y takes (1,0,0) to (0,0,-1) and the
    // normal +z to +x. The matrix is stored by columns, so (0,1,0) becomes (-1,0,0) and then,
    // moved by 5, (4,0,0). For parent and child, the child's scale acts first: (0,1,0) gives
    // (0,3,0), then (0,13,0). The mirrored case swaps corners b and c, since (0,1,0) x (-1,0,0) is
    // +z again.
    const Case cases[] = {
        {"identity", "[{\"mesh\":0}]", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1}},
        {"translation", "[{\"mesh\":0,\"translation\":[1,2,3]}]", 1, {{1, 2, 3}, {2, 2, 3}, {1, 3, 3}}, {0, 0, 1}},
        {"rotation 90 about y",
         "[{\"mesh\":0,\"rotation\":[0,0.70710678,0,0.70710678]}]",
         1,
         {{0, 0, 0}, {0, 0, -1}, {0, 1, 0}},
         {1, 0, 0}},
        {"scale 2", "[{\"mesh\":0,\"scale\":[2,2,2]}]", 1, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 0, 1}},
        {"non-uniform scale keeps normals perpendicular",
         "[{\"mesh\":0,\"scale\":[1,1,4]}]",
         1,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {0, 0, 1}},
        {"matrix",
         "[{\"mesh\":0,\"matrix\":[0,1,0,0, -1,0,0,0, 0,0,1,0, 5,0,0,1]}]",
         1,
         {{5, 0, 0}, {5, 1, 0}, {4, 0, 0}},
         {0, 0, 1}},
        {"parent and child",
         "[{\"children\":[1],\"translation\":[0,10,0]},{\"mesh\":0,\"scale\":[3,3,3]}]",
         1,
         {{0, 10, 0}, {3, 10, 0}, {0, 13, 0}},
         {0, 0, 1}},
        {"node used twice",
         "[{\"children\":[1,2]},{\"children\":[3],\"translation\":[1,0,0]},"
         "{\"children\":[3],\"translation\":[-1,0,0]},{\"mesh\":0}]",
         2,
         {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}},
         {0, 0, 1}},
        // Mirrored: the winding flips so the face still fronts where its normal points.
        {"negative scale", "[{\"mesh\":0,\"scale\":[-1,1,1]}]", 1, {{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        GltfBuilder b;
        addTriangleMesh(b);
        // The whole list is replaced, so a case supplies just its nodes array. Node 0 is the only
        // root; other nodes are reached through its children.
        b.members = {std::string("\"nodes\":") + c.nodes, "\"scenes\":[{\"nodes\":[0]}]", "\"scene\":0"};
        // The model belongs to the fixture and outlives one pass of the loop, so it is emptied to
        // let the counts below speak for this case alone.
        model.clear();
        // A read returns 1 on success. The check is fatal because the lines after it index into
        // the objects, and lastError gives the reader's reason.
        ASSERT_EQ(readBuilt(b), 1) << c.name << ": " << model.lastError;
        ASSERT_EQ(model.objects.size(), c.objects) << c.name;
        // In the twice-used node case this is the copy under the first child, moved by +1 in x, so
        // the order of the children decides which object comes first.
        const Mesh& m = model.objects[0].mesh;
        ASSERT_EQ(m.faceCount, 1) << c.name;
        const Face f = m.faces[0];
        // Corners are looked up through the face and not by vertex number, so these three checks
        // cover the winding as well as the positions.
        expectNear(m.vertices[f.a], c.corners[0], std::string(c.name) + " corner a");
        expectNear(m.vertices[f.b], c.corners[1], std::string(c.name) + " corner b");
        expectNear(m.vertices[f.c], c.corners[2], std::string(c.name) + " corner c");
        ASSERT_NE(m.vertexNormals, nullptr) << c.name;
        // The triangle's three vertices share one normal, so entry 0 stands for them all. The
        // expected normals have length 1, so a scale of 2 or 4 must not show in the result.
        expectNear(m.vertexNormals[0], c.normal, std::string(c.name) + " normal");
        // The face normal (from the corners) agrees with the file's normals.
        ASSERT_NE(m.faceNormals, nullptr) << c.name;
        expectNear(m.faceNormals[0], c.normal, std::string(c.name) + " face normal");
        // Vertices and normals already carry the node transforms, so the object's own 3x3 rotation
        // has to stay the identity; anything else would turn them a second time.
        const float* r = model.objects[0].rotation;
        EXPECT_TRUE(r[0] == 1 && r[4] == 1 && r[8] == 1 && r[1] == 0) << c.name << ": normals are in world space";
    }
}

TEST_F(GltfTest, AByteOrderMarkBeforeTheJsonIsPassedOver) {
    GltfBuilder b;
    addTriangleMesh(b);
    // There is no "scene" member here, unlike in the transform cases, so the read also has to
    // settle on the only scene by itself.
    b.members = {"\"nodes\":[{\"mesh\":0}]", "\"scenes\":[{\"nodes\":[0]}]"};
    // The "data" form puts the buffer inside the JSON, so this one file is the whole scene and the
    // three mark bytes can simply be put in front of its text.
    ASSERT_EQ(readPath(temp.write("bom.gltf", "\xEF\xBB\xBF" + b.json("data"))), 1) << model.lastError;
    EXPECT_EQ(model.objects.size(), 1u);
}

TEST_F(GltfTest, DeepNodeChainIsReadWithoutRecursion) {
    GltfBuilder b;
    addTriangleMesh(b);
    // Deep enough that a walk using one call frame per node would risk exhausting the stack.
    const int depth = 100000;
    std::string nodes = "\"nodes\":[";
    // Each node but the last names the next one as its child and moves it up by 0.001; the last
    // holds the mesh. That makes 99999 moves for 100000 nodes.
    for (int i = 0; i < depth; ++i)
        nodes += (i ? "," : "") + (i + 1 < depth
                                       ? "{\"children\":[" + std::to_string(i + 1) + "],\"translation\":[0,0.001,0]}"
                                       : std::string("{\"mesh\":0}"));
    b.members = {nodes + "]", "\"scenes\":[{\"nodes\":[0]}]"};
    ASSERT_EQ(readBuilt(b), 1) << model.lastError;
    ASSERT_EQ(model.objects.size(), 1u);
    // Vertex 0 is at the origin of the mesh, so its height is the sum of the moves alone: 99.999.
    // The tolerance is wide because rounding adds up over so many multiplied transforms.
    EXPECT_NEAR(model.objects[0].mesh.vertices[0].y, 0.001 * (depth - 1), 1e-2);
}

// Index sizes and primitive modes: the corners of every face, in order.
TEST_F(GltfTest, IndexSizesAndPrimitiveModes) {
    // One row gives the primitive's mode and index type as the file states them, and the faces
    // expected from them as vertex numbers.
    struct Case {
        const char* name;
        int mode;
        int componentType;  // 0: no indices
        std::vector<uint32_t> indices;
        std::vector<std::vector<int>> faces;
    };
    // A strip or fan of n corners gives n - 2 triangles. In a strip every second triangle has two
    // corners exchanged to keep the same facing: corners 1, 2, 3 come out as {2,1,3}. In a fan the
    // shared first corner is put last, as in {1,2,0}. The comparison is corner by corner, so a
    // rotated order such as {1,3,2} would fail although it is the same triangle.
    const Case cases[] = {
        {"no indices", 4, 0, {}, {{0, 1, 2}, {3, 4, 5}}},
        {"8-bit", 4, 5121, {0, 1, 2, 2, 1, 3}, {{0, 1, 2}, {2, 1, 3}}},
        {"16-bit", 4, 5123, {5, 4, 3}, {{5, 4, 3}}},
        {"32-bit", 4, 5125, {0, 2, 4, 1, 3, 5}, {{0, 2, 4}, {1, 3, 5}}},
        {"strip", 5, 5123, {0, 1, 2, 3, 4}, {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}}},
        {"fan", 6, 5121, {0, 1, 2, 3, 4}, {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}}},
        {"strip without indices", 5, 0, {}, {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {4, 3, 5}}},
    };
    for (const Case& c : cases) {
        GltfBuilder b;
        std::vector<float> positions;
        // The points (i, i*i, 0) lie on a parabola, so no three different ones are in line and no
        // expected face has zero area.
        for (int i = 0; i < 6; ++i) positions.insert(positions.end(), {float(i), float(i * i), 0});
        const int p = b.floats(positions, "VEC3");
        std::string prim =
            "{\"attributes\":{\"POSITION\":" + std::to_string(p) + "},\"mode\":" + std::to_string(c.mode);
        // With component type 0 the member is left out altogether, and the vertices are then taken
        // in stored order: 0,1,2 and 3,4,5 in mode 4.
        if (c.componentType) prim += ",\"indices\":" + std::to_string(b.indices(c.indices, c.componentType));
        b.mesh(prim + "}");
        b.members = {"\"nodes\":[{\"mesh\":0}]", "\"scenes\":[{\"nodes\":[0]}]"};
        model.clear();
        ASSERT_EQ(readBuilt(b), 1) << c.name << ": " << model.lastError;
        ASSERT_EQ(model.objects.size(), 1u) << c.name;
        const Mesh& m = model.objects[0].mesh;
        ASSERT_EQ(m.faceCount, static_cast<int32_t>(c.faces.size())) << c.name;
        for (size_t f = 0; f < c.faces.size(); ++f) {
            // The expected numbers are the file's own vertex numbers, so this also requires the
            // reader to keep the vertex order of a small primitive.
            EXPECT_EQ(m.faces[f].a, c.faces[f][0]) << c.name << " face " << f;
            EXPECT_EQ(m.faces[f].b, c.faces[f][1]) << c.name << " face " << f;
            EXPECT_EQ(m.faces[f].c, c.faces[f][2]) << c.name << " face " << f;
        }
        // No NORMAL: preparation made both kinds of normals.
        EXPECT_NE(m.vertexNormals, nullptr);
        EXPECT_NE(m.faceNormals, nullptr);
    }
}

TEST_F(GltfTest, PointsAndLinesArePassedOverWithOneWarning) {
    GltfBuilder b;
    const int p = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    // The closing brace is left off so that each primitive below can add its own mode before
    // closing.
    const std::string attr = "{\"attributes\":{\"POSITION\":" + std::to_string(p) + "}";
    // Modes 0, 1 and 3 are points, lines and a line strip. The fourth primitive gives no mode,
    // which in glTF means triangles, so it alone becomes an object.
    b.mesh(attr + ",\"mode\":0}," + attr + ",\"mode\":1}," + attr + ",\"mode\":3}," + attr + "}");
    b.members = {"\"nodes\":[{\"mesh\":0}]", "\"scenes\":[{\"nodes\":[0]}]"};
    ASSERT_EQ(readBuilt(b), 1) << model.lastError;
    EXPECT_EQ(model.objects.size(), 1u);
    ASSERT_EQ(info.warnings.size(), 1u);
    // Three primitives are passed over but there is one warning, and it gives the place of the
    // first of them.
    EXPECT_NE(info.warnings[0].find("/meshes/0/primitives/0"), std::string::npos) << info.warnings[0];
}

// Accessor layouts: what the object's first three vertices and base
// coordinates come out as. The stored v is flipped (1 - v): the program's
// textures count rows from the bottom, glTF's from the top.
TEST_F(GltfTest, AccessorLayouts) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*build)(GltfBuilder&);
        V3 vertices[3];
        // Only the very first number is tested for the -1 mark, so {{-1, -1}} suffices and the
        // remaining zeros are not read.
        float uv[3][2];  // as the file means them; -1: none
        float nodeScale = 1.0f;
    };
    const Case cases[] = {
        {"interleaved with a byte stride",
         [](GltfBuilder& b) {
             // position (12 bytes) then uv (8) per vertex, stride 20.
             const float data[] = {0, 0, 0, 0.0f, 0.5f, 2, 0, 0, 1.0f, 0.5f, 0, 3, 0, 0.25f, 0.0f};
             // Both accessors read this one view: positions start at byte 0 and coordinates at
             // byte 12, and each steps 20 bytes to the next vertex.
             const int v = b.view(data, sizeof data, 20);
             const int p = b.accessor(v, 5126, "VEC3", 3);
             const int t = b.accessor(v, 5126, "VEC2", 3, 12);
             b.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(p) + ",\"TEXCOORD_0\":" + std::to_string(t) +
                    "}}");
         },
         {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}},
         {{0, 0.5f}, {1, 0.5f}, {0.25f, 0}}},
        {"normalised unsigned byte and short coordinates",
         [](GltfBuilder& b) {
             const int p = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
             // Normalised 16-bit values are divided by 65535, so 65535 reads as 1 and 32768 as
             // slightly over 0.5.
             const uint16_t uv[] = {0, 65535, 65535, 0, 32768, 0};
             const int t = b.accessor(b.view(uv, sizeof uv), 5123, "VEC2", 3, 0, ",\"normalized\":true");
             b.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(p) + ",\"TEXCOORD_0\":" + std::to_string(t) +
                    "}}");
         },
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {{0, 1}, {1, 0}, {32768 / 65535.0f, 0}}},
        {"sparse positions over a base",
         [](GltfBuilder& b) {
             const float base[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
             const int v = b.view(base, sizeof base);
             const uint8_t idx[] = {2};
             const float val[] = {7, 8, 9};
             // The index view holds a single byte; the builder's alignment to 4 still starts the
             // floats of the next view on a 4-byte boundary. The one entry replaces vertex 2,
             // (0,1,0), by (7,8,9).
             const int iv = b.view(idx, 1), vv = b.view(val, sizeof val);
             const int p =
                 b.accessor(v, 5126, "VEC3", 3, 0,
                            ",\"sparse\":{\"count\":1,\"indices\":{\"bufferView\":" + std::to_string(iv) +
                                ",\"componentType\":5121},\"values\":{\"bufferView\":" + std::to_string(vv) + "}}");
             b.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(p) + "}}");
         },
         {{0, 0, 0}, {1, 0, 0}, {7, 8, 9}},
         {{-1, -1}}},
        {"sparse positions without a base view (zeros)",
         [](GltfBuilder& b) {
             // With no base view the accessor starts as zeros: vertices 1 and 2 get the listed
             // values and vertex 0 stays at the origin.
             const uint16_t idx[] = {1, 2};
             const float val[] = {4, 0, 0, 0, 5, 0};
             const int iv = b.view(idx, sizeof idx), vv = b.view(val, sizeof val);
             const int p =
                 b.accessor(-1, 5126, "VEC3", 3, 0,
                            ",\"sparse\":{\"count\":2,\"indices\":{\"bufferView\":" + std::to_string(iv) +
                                ",\"componentType\":5123},\"values\":{\"bufferView\":" + std::to_string(vv) + "}}");
             b.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(p) + "}}");
         },
         {{0, 0, 0}, {4, 0, 0}, {0, 5, 0}},
         {{-1, -1}}},
        {"quantised: short positions and signed normalised byte normals, scaled by the node",
         [](GltfBuilder& b) {
             // Three shorts take 6 bytes and the fourth is padding, hence the stride of 8. These
             // values are not normalised: 100 stays 100 and the node's scale of 0.01 brings it to
             // 1.
             const int16_t pos[] = {0, 0, 0, 0, 100, 0, 0, 0, 0, 100, 0, 0};  // VEC3 padded to 8 bytes
             const int p = b.accessor(b.view(pos, sizeof pos, 8), 5122, "VEC3", 3);
             // Signed bytes are divided by 127, so -128 would give about -1.008 without the clamp
             // to -1. The fourth byte of each normal is padding.
             const int8_t nrm[] = {0, 0, 127, 0, 0, 127, 0, 0, -128, 0, 0, 0};
             const int n = b.accessor(b.view(nrm, sizeof nrm, 4), 5120, "VEC3", 3, 0, ",\"normalized\":true");
             b.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(p) + ",\"NORMAL\":" + std::to_string(n) + "}}");
             // Core glTF allows only float positions and normals, so a file with integer ones has
             // to declare this extension.
             b.members.push_back("\"extensionsUsed\":[\"KHR_mesh_quantization\"]");
             b.members.push_back("\"extensionsRequired\":[\"KHR_mesh_quantization\"]");
         },
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {{-1, -1}},
         0.01f},
    };
    for (const Case& c : cases) {
        GltfBuilder b;
        c.build(b);
        const std::string s = std::to_string(c.nodeScale);
        // Members are appended and not assigned, because the case's build function may already
        // have put its extension lists there.
        b.members.push_back("\"nodes\":[{\"mesh\":0,\"scale\":[" + s + "," + s + "," + s + "]}]");
        b.members.push_back("\"scenes\":[{\"nodes\":[0]}]");
        model.clear();
        ASSERT_EQ(readBuilt(b), 1) << c.name << ": " << model.lastError;
        ASSERT_EQ(model.objects.size(), 1u) << c.name;
        const Mesh& m = model.objects[0].mesh;
        // Fixes that the reader neither merges nor repeats vertices here, which the checks by
        // vertex number below rely on.
        ASSERT_EQ(m.vertexCount, 3) << c.name;
        for (int i = 0; i < 3; ++i)
            expectNear(m.vertices[i], c.vertices[i], std::string(c.name) + " vertex " + std::to_string(i));
        if (c.uv[0][0] >= 0) {
            ASSERT_NE(m.tverts0, nullptr) << c.name;
            ASSERT_NE(m.tfaces0, nullptr) << c.name;
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(m.tverts0[i].u, c.uv[i][0], 1e-5) << c.name << " u " << i;
                EXPECT_NEAR(m.tverts0[i].v, 1.0f - c.uv[i][1], 1e-5) << c.name << " v " << i;
            }
        }
    }
    // The quantised case's normals: +z, +y, -x (-128 clamps to -1), unit length.
    const Mesh& m = model.objects[0].mesh;
    // The model still holds the table's last case, as it is cleared only at the top of each pass.
    // The quantised case must therefore stay last in the table.
    ASSERT_NE(m.vertexNormals, nullptr);
    // The node scales by 0.01, so a length of 1 here shows that normals are brought back to unit
    // length after the transform.
    expectNear(m.vertexNormals[0], {0, 0, 1}, "quantised normal 0");
    expectNear(m.vertexNormals[2], {-1, 0, 0}, "quantised normal 2");
}

// A primitive over 65536 vertices becomes several objects, each within the
// limit, that together hold every triangle at its place.
TEST_F(GltfTest, LargePrimitivesAreSplitIntoObjectsWithinTheVertexLimit) {
    GltfBuilder b;
    const uint32_t quads = 40000;  // 160000 vertices, 80000 triangles
    std::vector<float> pos;
    std::vector<uint32_t> idx;
    for (uint32_t q = 0; q < quads; ++q) {
        // The quads fill a floor of 200 by 200 unit squares in the plane y = 0.
        const float x = float(q % 200), z = float(q / 200);
        const uint32_t v = static_cast<uint32_t>(pos.size() / 3);
        // Every quad has four vertices of its own, shared with no neighbour, which is how 40000
        // quads reach 160000 vertices.
        pos.insert(pos.end(), {x, 0, z, x + 1, 0, z, x + 1, 0, z + 1, x, 0, z + 1});
        // Both triangles are wound to face up: for the first, (1,0,1) x (1,0,0) is (0,1,0).
        idx.insert(idx.end(), {v, v + 2, v + 1, v, v + 3, v + 2});
    }
    const int p = b.floats(pos, "VEC3");
    // The vertex numbers run up to 159999, beyond what 16-bit indices can hold.
    const int i = b.indices(idx, 5125);
    b.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(p) + "},\"indices\":" + std::to_string(i) + "}");
    b.members = {"\"nodes\":[{\"mesh\":0,\"name\":\"floor\"}]", "\"scenes\":[{\"nodes\":[0]}]"};
    ASSERT_EQ(readBuilt(b, "big.glb"), 1) << model.lastError;
    // 160000 vertices at no more than 65536 an object need at least three objects.
    ASSERT_GE(model.objects.size(), 3u);
    size_t faces = 0;
    // A signed sum: a triangle turned to face down would subtract its area, so a wrong winding
    // shows as well as a lost or distorted triangle.
    double area = 0;
    for (const GeomObject& o : model.objects) {
        EXPECT_LE(o.mesh.vertexCount, kMaxObjectVertices);
        faces += static_cast<size_t>(o.mesh.faceCount);
        for (int32_t f = 0; f < o.mesh.faceCount; ++f) {
            const Face& t = o.mesh.faces[f];
            // Indices have to count from the object's own first vertex, not from the primitive's.
            // The checks are fatal because the next lines use the indices to read vertices.
            ASSERT_LT(t.a, o.mesh.vertexCount);
            ASSERT_LT(t.b, o.mesh.vertexCount);
            ASSERT_LT(t.c, o.mesh.vertexCount);
            const Vec3 &a = o.mesh.vertices[t.a], &bb = o.mesh.vertices[t.b], &c = o.mesh.vertices[t.c];
            // Each triangle's area from its corners: 0.5 each, upward.
            area += 0.5 * ((bb.z - a.z) * (c.x - a.x) - (bb.x - a.x) * (c.z - a.z));
        }
    }
    EXPECT_EQ(faces, 2u * quads);
    // 80000 triangles of 0.5 each make 40000, the number of unit quads.
    EXPECT_NEAR(area, quads, 1e-3);
    EXPECT_STREQ(model.objects[0].name, "floor");
}
