// KHR_draco_mesh_compression through libdraco: a quad encoded here by
// libdraco's own encoder, in a glTF whose accessors carry no data, read at
// its node's place; and damaged compressed bytes refused with the place.
#if defined(LUMIVAR_HAVE_DRACO)
#include <draco/compression/encode.h>
#include <draco/mesh/triangle_soup_mesh_builder.h>

#include "scenefile/gltf_fixture.h"

namespace {

// Two triangles of the unit quad in z = 0 with uvs; the attribute ids as the extension names them.
std::vector<uint8_t> encodedQuad(int& positionId, int& uvId) {
    // The builder takes whole triangles, three corner values per face and attribute, and Finalize
    // merges equal corners. The six corners given here share two, which leaves the 4 vertices that
    // dracoScene declares.
    draco::TriangleSoupMeshBuilder builder;
    builder.Start(2);
    positionId = builder.AddAttribute(draco::GeometryAttribute::POSITION, 3, draco::DT_FLOAT32);
    uvId = builder.AddAttribute(draco::GeometryAttribute::TEX_COORD, 2, draco::DT_FLOAT32);
    const float p[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // glTF's v runs downwards, so v is 1 - y here: the corner at y = 0 has v = 1. The reader's
    // flip turns it back into v = y, which the test relies on.
    const float t[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    builder.SetAttributeValuesForFace(positionId, draco::FaceIndex(0), p[0], p[1], p[2]);
    builder.SetAttributeValuesForFace(positionId, draco::FaceIndex(1), p[0], p[2], p[3]);
    builder.SetAttributeValuesForFace(uvId, draco::FaceIndex(0), t[0], t[1], t[2]);
    builder.SetAttributeValuesForFace(uvId, draco::FaceIndex(1), t[0], t[2], t[3]);
    std::unique_ptr<draco::Mesh> mesh = builder.Finalize();
    // Until here the two variables hold the builder's attribute indices; from here on they hold
    // the unique ids, which the extension's JSON must name. The lookup needs the old value, so
    // each is replaced in one step.
    positionId = mesh->attribute(positionId)->unique_id();
    uvId = mesh->attribute(uvId)->unique_id();
    draco::Encoder encoder;
    // 14 bits over a span of 1 give steps of 1/16383, about 0.00006, well inside the test's
    // tolerance of 1e-3.
    encoder.SetAttributeQuantization(draco::GeometryAttribute::POSITION, 14);
    draco::EncoderBuffer out;
    EXPECT_TRUE(encoder.EncodeMeshToBuffer(*mesh, &out).ok());
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// The primitive refers to its accessors by number, so the order of the three calls below fixes
// POSITION as 0, TEXCOORD_0 as 1 and the indices as 2.
GltfBuilder dracoScene(std::vector<uint8_t> bytes, int positionId, int uvId) {
    GltfBuilder b;
    const int view = b.view(bytes.data(), bytes.size());
    // Accessors without views: the compressed data stands for them.
    b.accessor(-1, 5126, "VEC3", 4);
    b.accessor(-1, 5126, "VEC2", 4);
    // Two triangles of three indices each, stored as unsigned shorts.
    b.accessor(-1, 5123, "SCALAR", 6);
    b.mesh(
        "{\"attributes\":{\"POSITION\":0,\"TEXCOORD_0\":1},\"indices\":2,\"extensions\":{"
        "\"KHR_draco_mesh_compression\":{\"bufferView\":" +
        std::to_string(view) + ",\"attributes\":{\"POSITION\":" + std::to_string(positionId) +
        ",\"TEXCOORD_0\":" + std::to_string(uvId) + "}}}}");
    b.members = {"\"nodes\":[{\"mesh\":0,\"translation\":[0,0,-2]}]", "\"scenes\":[{\"nodes\":[0]}]",
                 "\"extensionsUsed\":[\"KHR_draco_mesh_compression\"]",
                 "\"extensionsRequired\":[\"KHR_draco_mesh_compression\"]"};
    return b;
}

}  // namespace

TEST_F(GltfTest, DracoCompressedPrimitivesAreDecoded) {
    int positionId = 0, uvId = 0;
    const std::vector<uint8_t> bytes = encodedQuad(positionId, uvId);
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(readBuilt(dracoScene(bytes, positionId, uvId), "draco.glb"), 1) << model.lastError;
    ASSERT_EQ(model.objects.size(), 1u);
    const Mesh& m = model.objects[0].mesh;
    ASSERT_EQ(m.faceCount, 2);
    double area = 0;
    for (int32_t f = 0; f < m.faceCount; ++f) {
        const Vec3 &a = m.vertices[m.faces[f].a], &b = m.vertices[m.faces[f].b], &c = m.vertices[m.faces[f].c];
        // Half the cross product gives a signed area, 0.5 for each triangle when
        // counter-clockwise. If one were turned over, the sum would be 0 and not 1.
        area += 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
        // The quad was encoded at z = 0; the -2 comes from the node's translation.
        EXPECT_NEAR(a.z, -2, 1e-4);
        // The uvs follow the positions: u = x, and v (flipped back) = y.
        const TexVert& t = m.tverts0[m.tfaces0[f].a];
        EXPECT_NEAR(t.u, a.x, 1e-3);
        EXPECT_NEAR(t.v, a.y, 1e-3);
    }
    EXPECT_NEAR(area, 1.0, 1e-3) << "both triangles, counter-clockwise";
}

TEST_F(GltfTest, DamagedDracoBytesAreRefusedWithThePlace) {
    int positionId = 0, uvId = 0;
    std::vector<uint8_t> bytes = encodedQuad(positionId, uvId);
    // The cut is made before the scene is built, so the buffer view's length agrees with the
    // shortened data. The glTF around it stays consistent and the refusal has to come from the
    // decoder.
    bytes.resize(bytes.size() / 2);
    EXPECT_EQ(readBuilt(dracoScene(bytes, positionId, uvId), "draco.glb"), 0);
    EXPECT_NE(
        std::string(model.lastError).find("/meshes/0/primitives/0/extensions/KHR_draco_mesh_compression: libdraco"),
        std::string::npos)
        << model.lastError;
}
#endif
