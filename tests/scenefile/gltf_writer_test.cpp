// The glTF writer, checked by reading what it wrote back through the reader:
// the same triangles at the same places with the same coordinates, the
// lightmaps named through MOZ_lightmap on TEXCOORD_1, cameras and lights.
#include <cstring>
#include <fstream>
#include <sstream>

#include "scenefile/gltf_fixture.h"
#include "scenefile/gltf_writer.h"

namespace {

// Writes scenes with writeGltfScene into the fixture's temporary folder, reads them back with
// readPath and compares the two. The scene written is a local source Model, while readPath leaves
// what it read in the fixture's own model and info, so the two sides stay apart. Both are
// flattened by corners() into one entry per face corner, because a written mesh may number its
// vertices differently and still mean the same triangles. The scenes come from addMaterial and
// addQuad, from a stored fixture or from GltfBuilder, and one test expects a refusal instead of a
// file.
struct Corner {
    Vec3 p;
    TexVert t0, t1;
};

// Every face corner of every object, in order, as the Model means it.
std::vector<Corner> corners(const Model& model) {
    std::vector<Corner> out;
    for (const GeomObject& o : model.objects) {
        const Mesh& m = o.mesh;
        for (int32_t f = 0; f < m.faceCount; ++f)
            for (int k = 0; k < 3; ++k) {
                // Picks corner k from whichever face array it is given. Positions, base and
                // lightmap coordinates are indexed by separate arrays, and the shared k is what
                // ties them to one corner.
                auto pick = [k](const Face& face) { return k == 0 ? face.a : k == 1 ? face.b : face.c; };
                Corner c;
                c.p = m.vertices[pick(m.faces[f])];
                // A channel counts only when both its coordinates and its faces are there;
                // otherwise the corner keeps what default construction gave it.
                if (m.tverts0 && m.tfaces0) c.t0 = m.tverts0[pick(m.tfaces0[f])];
                if (m.tverts1 && m.tfaces1) c.t1 = m.tverts1[pick(m.tfaces1[f])];
                out.push_back(c);
            }
    }
    return out;
}

// Corner i is held against corner i, so objects, faces and the corners within a face must keep
// their order through the round trip, while vertex numbers may change.
void expectSameCorners(const Model& a, const Model& b) {
    const std::vector<Corner> ca = corners(a), cb = corners(b);
    // Guards the indexing of cb below. A failed ASSERT leaves only this helper, and the calling
    // test runs on.
    ASSERT_EQ(ca.size(), cb.size());
    for (size_t i = 0; i < ca.size(); ++i) {
        EXPECT_NEAR(ca[i].p.x, cb[i].p.x, 1e-6) << i;
        EXPECT_NEAR(ca[i].p.y, cb[i].p.y, 1e-6) << i;
        EXPECT_NEAR(ca[i].p.z, cb[i].p.z, 1e-6) << i;
        EXPECT_NEAR(ca[i].t0.u, cb[i].t0.u, 1e-6) << i;
        EXPECT_NEAR(ca[i].t0.v, cb[i].t0.v, 1e-6) << i;
        EXPECT_NEAR(ca[i].t1.u, cb[i].t1.u, 1e-6) << i;
        EXPECT_NEAR(ca[i].t1.v, cb[i].t1.v, 1e-6) << i;
    }
}

// A file that can't be opened gives an empty string, so the searches in the result fail rather
// than the read itself.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An object as the ASCII export gives them: positions, base and lightmap
// coordinates each indexed by faces of their own.
void addQuad(Model& model, const char* name, float x, int32_t material) {
    // The object is made in place and filled through a reference, which holds only until the next
    // object is added to the vector.
    model.objects.emplace_back();
    GeomObject& o = model.objects.back();
    std::snprintf(o.name, sizeof o.name, "%s", name);
    o.materialRef = material;
    Mesh& m = o.mesh;
    m.vertexCount = 4;
    // A unit square in the plane z = 0 with its lower left corner at x; the tests space their
    // quads 2 apart so that no two share a position.
    m.vertices = new Vec3[4]{{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}};
    m.faceCount = 2;
    m.faces = new Face[2]{{0, 1, 2}, {0, 2, 3}};
    m.tvertCount0 = 3;  // shared by corners of different positions
    m.tverts0 = new TexVert[3]{{0, 0}, {1, 0}, {1, 1}};
    // Coordinate 1 belongs to position 1 in the first triangle and to position 3 in the second.
    // glTF has one index for all attributes of a vertex, so the writer can't pass these faces
    // through as they are.
    m.tfaces0 = new Face[2]{{0, 1, 2}, {0, 2, 1}};
    m.tvertCount1 = 6;  // a seam: every corner its own
    m.tverts1 = new TexVert[6]{{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0.1f, 0.1f}, {0.4f, 0.4f}, {0.1f, 0.4f}};
    // Positions 0 and 2 lie in both triangles but have two lightmap coordinates each: position 0
    // has (0, 0) and then (0.1, 0.1). The writer has to make separate vertices of them.
    m.tfaces1 = new Face[2]{{0, 1, 2}, {3, 4, 5}};
    computeNormals(o);
}

void addMaterial(Model& model, const char* name) {
    model.materials.emplace_back();
    Material& m = model.materials.back();
    std::snprintf(m.name, sizeof m.name, "%s", name);
    m.subMaterialCount = 2;
    m.subMaterials = new Material[2];
    // The base colour goes into the material and its first sub-material alike, alpha included. The
    // second sub-material is the one lightmapOf looks in for the lightmap.
    for (int k = 0; k < 4; ++k) m.diffuse[k] = m.subMaterials[0].diffuse[k] = 0.5f;
}

}  // namespace

TEST_F(GltfTest, WrittenLightmapsReadBackThroughMozLightmap) {
    Model source;
    addMaterial(source, "wall");
    addMaterial(source, "floor");
    addQuad(source, "wall a", 0, 0);
    addQuad(source, "wall b", 2, 0);
    addQuad(source, "floor", 4, 1);
    scenefile::GltfLightmaps lightmaps;
    // Entries go by material index here and by object index in perObject. Object 1 has its own
    // image and must get that instead of its material's; object 2 lies past the end of perObject
    // and falls back to material 1's.
    lightmaps.perMaterial = {"lightmaps/wall.png", "lightmaps/floor light.png"};
    lightmaps.perObject = {"", "lightmaps/wall b.png"};
    temp.makeDirectory("out");
    const std::string out = temp.file("out/baked.gltf");
    std::string error;
    ASSERT_EQ(scenefile::writeGltfScene(out.c_str(), source, lightmaps, nullptr, error), 1) << error;
    const std::string json = slurp(out);
    // The text is searched as it stands, so this also depends on the writer putting no blanks
    // between the tokens.
    EXPECT_NE(json.find("\"extensionsUsed\":[\"MOZ_lightmap\"]"), std::string::npos);
    EXPECT_NE(json.find("TEXCOORD_1"), std::string::npos);

    ASSERT_EQ(readPath(out), 1) << model.lastError;
    ASSERT_EQ(model.objects.size(), 3u);
    expectSameCorners(source, model);
    // One material per material and lightmap: wall, wall with wall b's lightmap, floor.
    ASSERT_EQ(model.materials.size(), 3u);
    // Goes from the object to its material, to the second sub-material and on to the texture name.
    // A negative index means no texture and becomes "(none)", so a lost lightmap shows as a plain
    // mismatch and not as a read before the array.
    auto lightmapOf = [&](size_t object) {
        const Material& m = model.materials.at(static_cast<size_t>(model.objects[object].materialRef));
        return m.subMaterials[1].textureIndex < 0 ? std::string("(none)")
                                                  : std::string(model.textureNames[m.subMaterials[1].textureIndex]);
    };
    // The test never creates these images: only the names are compared. They are given relative to
    // the written file and come back under out/, with the blanks in two of them intact.
    EXPECT_EQ(lightmapOf(0), temp.file("out/lightmaps/wall.png"));
    EXPECT_EQ(lightmapOf(1), temp.file("out/lightmaps/wall b.png"));
    EXPECT_EQ(lightmapOf(2), temp.file("out/lightmaps/floor light.png"));
    EXPECT_STREQ(model.materials[model.objects[2].materialRef].name, "floor");
    EXPECT_FLOAT_EQ(model.materials[0].diffuse[0], 0.5f);
}

TEST_F(GltfTest, WrittenBlenderRoomReadsBackTheSame) {
    Model source;
    scenefile::SceneInfo sourceInfo;
    // The path is relative, so the test has to run from the folder that holds tests/.
    ASSERT_EQ(scenefile::readScene("tests/scenefile/fixtures/blender_room.gltf", scenefile::ReadOptions{}, source,
                                   sourceInfo),
              1)
        << source.lastError;
    const std::string out = temp.file("room.gltf");
    std::string error;
    // Passing sourceInfo is what hands the writer the cameras and lights; the other tests pass
    // null there.
    ASSERT_EQ(scenefile::writeGltfScene(out.c_str(), source, {}, &sourceInfo, error), 1) << error;
    ASSERT_EQ(readPath(out), 1) << model.lastError;
    expectSameCorners(source, model);
    EXPECT_TRUE(temp.exists("room.bin"));
    // The base texture, written relative to the new folder, names the same file.
    ASSERT_EQ(model.textureNames.size(), 1u);
    // The two names may be spelled differently, so the files themselves are compared. That needs
    // the texture to exist on disk.
    EXPECT_TRUE(std::filesystem::equivalent(model.textureNames[0], source.textureNames[0]));
    ASSERT_EQ(info.cameras.size(), 1u);
    EXPECT_NEAR(info.cameras[0].position.z, sourceInfo.cameras[0].position.z, 1e-5);
    EXPECT_NEAR(info.cameras[0].forward.z, sourceInfo.cameras[0].forward.z, 1e-5);
    EXPECT_NEAR(info.cameras[0].up.y, sourceInfo.cameras[0].up.y, 1e-5);
    EXPECT_NEAR(info.cameras[0].yfov, sourceInfo.cameras[0].yfov, 1e-6);
    ASSERT_EQ(info.lights.size(), 2u);
    // Light i is compared with light i, so the writer must keep their order.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(info.lights[i].kind, sourceInfo.lights[i].kind);
        EXPECT_NEAR(info.lights[i].direction.y, sourceInfo.lights[i].direction.y, 1e-5);
        EXPECT_NEAR(info.lights[i].position.x, sourceInfo.lights[i].position.x, 1e-5);
        EXPECT_NEAR(info.lights[i].falloffDegrees, sourceInfo.lights[i].falloffDegrees, 1e-3);
        EXPECT_NEAR(info.lights[i].intensity, sourceInfo.lights[i].intensity, 1e-2);
    }
}

TEST_F(GltfTest, WriterRefusesALightmapWithoutCoordinates) {
    Model source;
    addMaterial(source, "plain");
    addQuad(source, "quad", 0, 0);
    // Only the coordinate array goes. The count stays 6 and tfaces1 stays set, so the writer has
    // to notice the null pointer itself; setting it to null keeps anyone from following the freed
    // address.
    delete[] source.objects[0].mesh.tverts1;
    source.objects[0].mesh.tverts1 = nullptr;
    scenefile::GltfLightmaps lightmaps;
    lightmaps.perMaterial = {"light.png"};
    std::string error;
    const std::string out = temp.file("x.gltf");
    EXPECT_EQ(scenefile::writeGltfScene(out.c_str(), source, lightmaps, nullptr, error), 0);
    EXPECT_NE(error.find("x.gltf: object \"quad\" has a lightmap but no lightmap coordinates"), std::string::npos)
        << error;
    // A refusal must leave no output file behind.
    EXPECT_FALSE(temp.exists("x.gltf"));
}

// A lightmapped glTF read and written again keeps its lightmap when the
// caller names none.
TEST_F(GltfTest, WriterKeepsTheModelsOwnLightmaps) {
    GltfBuilder b;
    addLightmappedTriangleMesh(b);
    // The image name is percent-encoded and must come back with a plain blank. The intensity of
    // 0.75 is expected in the colour of the lightmap's sub-material.
    b.members = {"\"nodes\":[{\"mesh\":0}]", "\"scenes\":[{\"nodes\":[0]}]",
                 "\"materials\":[{\"extensions\":{\"MOZ_lightmap\":{\"index\":0,\"intensity\":0.75}}}]",
                 "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"baked%20light.png\"}]"};
    temp.makeDirectory("in");
    temp.write("in/scene.bin", b.bin());
    Model source;
    scenefile::SceneInfo sourceInfo;
    const std::string in = temp.write("in/scene.gltf", b.json("scene.bin"));
    ASSERT_EQ(scenefile::readScene(in.c_str(), scenefile::ReadOptions{}, source, sourceInfo), 1) << source.lastError;
    // The output lies one folder above the input, so the image's path has to be rewritten to lead
    // through in/; copied unchanged it would name a file beside again.gltf.
    const std::string out = temp.file("again.gltf");
    std::string error;
    ASSERT_EQ(scenefile::writeGltfScene(out.c_str(), source, {}, nullptr, error), 1) << error;
    ASSERT_EQ(readPath(out), 1) << model.lastError;
    expectSameCorners(source, model);
    const Material& light = model.materials.at(0).subMaterials[1];
    // The index is used on textureNames next, and a negative one means there is no texture.
    ASSERT_GE(light.textureIndex, 0);
    EXPECT_EQ(std::string(model.textureNames[light.textureIndex]), temp.file("in/baked light.png"));
    EXPECT_FLOAT_EQ(light.diffuse[0], 0.75f);
}
