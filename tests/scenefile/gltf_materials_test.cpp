// The glTF reader's materials onto the two sub-materials (base, lightmap),
// texture names and embedded images, cameras and punctual lights. Scenes are
// made here by GltfBuilder.
#include <cmath>
#include <cstring>

#include "scenefile/gltf_fixture.h"

namespace {

// Member texts for GltfBuilder, shared by the tests that need just mesh 0 placed at the origin by
// a single root node.
const char* kOneNode = "\"nodes\":[{\"mesh\":0}]";
const char* kScene = "\"scenes\":[{\"nodes\":[0]}]";

}  // namespace

TEST_F(GltfTest, MaterialsMapOntoBaseAndLightmapSubMaterials) {
    // One row is a material as the file states it, and what must come out in the material, its two
    // sub-materials and the mesh.
    struct Case {
        const char* name;
        std::string material;     // materials[0]
        std::string textures;     // "textures" and "images" members
        float diffuse[4];         // of the material and sub-material 0
        const char* baseTexture;  // textureNames entry of sub-material 0 (relative to the folder), or null
        const char* lightmap;     // of sub-material 1, or null
        float lightDiffuse;       // sub-material 1's diffuse (the lightmap's intensity)
        // The two emissive rows fit the largest colour component times the strength: (0.25, 0.5,
        // 0.1) gives 0.5, and (0.25, 0.2, 0.1) with strength 2 gives 0.5 again.
        float selfIllum;
        int doubleSided;
        // Whether a second set of coordinates is expected. The mesh carries TEXCOORD_1 in every
        // row, but the set is kept only where the material has a lightmap.
        bool tverts1;
    };
    // Texture 0 is the base image and texture 1 the lightmap image. The "%20" must come out as a
    // space in the texture's name.
    const std::string twoImages =
        "\"textures\":[{\"source\":0},{\"source\":1}],\"images\":[{\"uri\":\"wall%20base.png\"},{\"uri\":\"light.png\"}"
        "]";
    // Without a lightmap the second sub-material keeps a diffuse of 1. The specular-glossiness row
    // uses texture 1 as its base map, so "light.png" is expected there in the base slot.
    const Case cases[] = {
        {"factor only",
         "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.5,0.25,1,0.75]}}",
         "",
         {0.5f, 0.25f, 1, 0.75f},
         nullptr,
         nullptr,
         1,
         0,
         0,
         false},
        {"no pbr block: white", "{}", "", {1, 1, 1, 1}, nullptr, nullptr, 1, 0, 0, false},
        {"base texture, URI-decoded",
         "{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}",
         twoImages,
         {1, 1, 1, 1},
         "wall base.png",
         nullptr,
         1,
         0,
         0,
         false},
        {"MOZ_lightmap",
         "{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}},"
         "\"extensions\":{\"MOZ_lightmap\":{\"index\":1,\"texCoord\":1,\"intensity\":0.5}}}",
         twoImages,
         {1, 1, 1, 1},
         "wall base.png",
         "light.png",
         0.5f,
         0,
         0,
         true},
        {"FB_materials_lightmap",
         "{\"extensions\":{\"FB_materials_lightmap\":{\"lightmapTexture\":{\"index\":1,"
         "\"texCoord\":1},\"lightmapFactor\":[0.75,0.75,0.75]}}}",
         twoImages,
         {1, 1, 1, 1},
         nullptr,
         "light.png",
         0.75f,
         0,
         0,
         true},
        {"pbrSpecularGlossiness diffuse",
         "{\"extensions\":{\"KHR_materials_pbrSpecularGlossiness\":{\"diffuseFactor\":"
         "[0.2,0.4,0.6,1],\"diffuseTexture\":{\"index\":1}}}}",
         twoImages,
         {0.2f, 0.4f, 0.6f, 1},
         "light.png",
         nullptr,
         1,
         0,
         0,
         false},
        {"emissive and double-sided",
         "{\"emissiveFactor\":[0.25,0.5,0.1],\"doubleSided\":true}",
         "",
         {1, 1, 1, 1},
         nullptr,
         nullptr,
         1,
         0.5f,
         1,
         false},
        {"emissive strength",
         "{\"emissiveFactor\":[0.25,0.2,0.1],\"extensions\":{\"KHR_materials_emissive_strength\":"
         "{\"emissiveStrength\":2}}}",
         "",
         {1, 1, 1, 1},
         nullptr,
         nullptr,
         1,
         0.5f,
         0,
         false},
    };
    for (const Case& c : cases) {
        GltfBuilder b;
        // The mesh refers to material 0, so every row has to supply exactly that entry in
        // "materials".
        addLightmappedTriangleMesh(b);
        b.members = {kOneNode, kScene, "\"materials\":[" + c.material + "]"};
        // The text already holds two members with the comma between them. An empty one is left
        // out, as it would put an empty member into the JSON.
        if (!c.textures.empty()) b.members.push_back(c.textures);
        model.clear();
        ASSERT_EQ(readBuilt(b), 1) << c.name << ": " << model.lastError;
        ASSERT_EQ(model.materials.size(), 1u) << c.name;
        const Material& m = model.materials[0];
        // Both sub-materials exist even when the file gives no lightmap: index 0 is the base,
        // index 1 the lightmap.
        ASSERT_EQ(m.subMaterialCount, 2) << c.name;
        const Material& base = m.subMaterials[0];
        const Material& light = m.subMaterials[1];
        // The colour is expected twice, on the material itself and on its base sub-material, with
        // the alpha as fourth component.
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(m.diffuse[k], c.diffuse[k]) << c.name;
            EXPECT_FLOAT_EQ(base.diffuse[k], c.diffuse[k]) << c.name;
        }
        // Turns a texture index into a name that can be compared; a negative index means no
        // texture. An index past the end makes at() throw, which fails the test instead of reading
        // outside the list.
        auto name = [&](int32_t index) -> std::string {
            if (index < 0) return "(none)";
            return model.textureNames.at(static_cast<size_t>(index));
        };
        // Names come out as paths in the scene's folder, not as the bare URI of the file, hence
        // temp.file on the expected name.
        EXPECT_EQ(name(base.textureIndex), c.baseTexture ? temp.file(c.baseTexture) : "(none)") << c.name;
        EXPECT_EQ(m.textureIndex, base.textureIndex) << c.name << ": the material's own map is the base map";
        EXPECT_EQ(name(light.textureIndex), c.lightmap ? temp.file(c.lightmap) : "(none)") << c.name;
        EXPECT_FLOAT_EQ(light.diffuse[0], c.lightDiffuse) << c.name;
        EXPECT_FLOAT_EQ(m.selfIllum, c.selfIllum) << c.name;
        EXPECT_EQ(m.doubleSided, c.doubleSided) << c.name;
        const Mesh& mesh = model.objects[0].mesh;
        EXPECT_NE(mesh.tverts0, nullptr) << c.name;
        EXPECT_EQ(mesh.tverts1 != nullptr, c.tverts1) << c.name;
        if (c.tverts1) {
            // The lightmap coordinates are half the base ones, so 0.5 at vertex 1 shows that this
            // set was read from TEXCOORD_1 and not copied from TEXCOORD_0.
            EXPECT_FLOAT_EQ(mesh.tverts1[1].u, 0.5f) << c.name;
        }
        // Each texture the scene names is among the files the read opened.
        for (char* t : model.textureNames)
            EXPECT_NE(std::find(info.files.begin(), info.files.end(), std::string(t)), info.files.end()) << c.name;
    }
}

TEST_F(GltfTest, LightmapsLeftOutAreNotRegistered) {
    GltfBuilder b;
    addTriangleMesh(b, ",\"material\":0");
    b.members = {kOneNode, kScene, "\"materials\":[{\"extensions\":{\"MOZ_lightmap\":{\"index\":0}}}]",
                 "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"light.png\"}]"};
    // The files are written by hand because readBuilt has no parameter for leaving lightmaps out.
    // The buffer's name here must match the one given to json() below.
    temp.write("scene.gltf.bin", b.bin());
    ASSERT_EQ(readPath(temp.write("scene.gltf", b.json("scene.gltf.bin")), 0), 1) << model.lastError;
    // The lightmap sub-material is still there, just without a texture. The scene's only image
    // served the lightmap, so the list of names stays empty too.
    EXPECT_EQ(model.materials[0].subMaterials[1].textureIndex, -1);
    EXPECT_TRUE(model.textureNames.empty());
}

TEST_F(GltfTest, TextureTransformIsBakedIntoTheBaseCoordinates) {
    GltfBuilder b;
    // The extra member ties the triangle to material 0; the transform belongs to that material's
    // base texture, so without the link it would not reach these coordinates.
    addTriangleMesh(b, ",\"material\":0");
    // uv' = translation x rotation x scale applied to the file's (u, v):
    // scale (2, 3), then a quarter turn, then offset (0.5, 0.25).
    b.members = {
        kOneNode, kScene,
        "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0,\"extensions\":"
        "{\"KHR_texture_transform\":{\"offset\":[0.5,0.25],\"rotation\":1.5707963267948966,\"scale\":[2,3]}}}}}]",
        "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"base.png\"}]"};
    ASSERT_EQ(readBuilt(b), 1) << model.lastError;
    const Mesh& m = model.objects[0].mesh;
    // File uvs (0,0) (1,0) (0,1).
    const float want[3][2] = {{0.5f, 0.25f}, {0.5f, 0.25f - 2}, {0.5f + 3, 0.25f}};
    // Traced for file uv (1,0): the scale gives (2,0), the quarter turn (0,-2), the offset
    // (0.5,-1.75). For (0,1): (0,3), then (3,0), then (3.5,0.25). Results outside 0 to 1 are kept
    // and not wrapped.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(m.tverts0[i].u, want[i][0], 1e-5) << i;
        // The flip of v comes after the transform, which is defined in the file's own coordinates:
        // -1.75 is stored as 2.75. Flipping first would turn and offset the wrong point.
        EXPECT_NEAR(m.tverts0[i].v, 1 - want[i][1], 1e-5) << i;
    }
}

// Images the file holds: their bytes in textureData, a label for a name;
// the same image used by two textures is one texture.
TEST_F(GltfTest, EmbeddedImagesComeAsBytesWithALabel) {
    // The same scene is read from both containers: in the .glb the buffer view lies in the BIN
    // chunk, in the .gltf it lies in the .bin file beside it.
    for (const char* file : {"scene.glb", "scene.gltf"}) {
        GltfBuilder b;
        addTriangleMesh(b, ",\"material\":0");
        // Not a complete image, only a few recognisable bytes. That is enough because the read
        // hands over the stored bytes without decoding them.
        const uint8_t fakePng[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
        const int view = b.view(fakePng, sizeof fakePng);
        // Textures 0 and 1 both use image 0, and texture 2 uses image 1, so three glTF textures
        // come down to two entries. Image 0 lies in a buffer view and has no name; image 1 is a
        // data URI named "baked".
        b.members = {kOneNode, kScene,
                     "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}},"
                     "\"extensions\":{\"MOZ_lightmap\":{\"index\":2}}}]",
                     "\"textures\":[{\"source\":0},{\"source\":0},{\"source\":1}]",
                     "\"images\":[{\"bufferView\":" + std::to_string(view) +
                         ",\"mimeType\":\"image/png\"},"
                         "{\"name\":\"baked\",\"uri\":\"data:image/png;base64," +
                         base64({1, 2, 3, 4}) + "\"}]"};
        model.clear();
        ASSERT_EQ(readBuilt(b, file), 1) << file << ": " << model.lastError;
        ASSERT_EQ(model.textureNames.size(), 2u) << file;
        // textureData runs parallel to textureNames: entry i of one belongs to entry i of the
        // other.
        ASSERT_EQ(model.textureData.size(), 2u) << file;
        // The label is the scene's file name, "#", and the image's own name, or "image" with its
        // index when it has none.
        EXPECT_STREQ(model.textureNames[0], (std::string(file) + "#image0").c_str());
        EXPECT_STREQ(model.textureNames[1], (std::string(file) + "#baked").c_str());
        EXPECT_EQ(model.textureData[0], std::vector<unsigned char>(fakePng, fakePng + sizeof fakePng)) << file;
        EXPECT_EQ(model.textureData[1], (std::vector<unsigned char>{1, 2, 3, 4})) << file;
        // This index counts the model's textures: the lightmap is glTF texture 2 but entry 1 in
        // textureNames.
        EXPECT_EQ(model.materials[0].subMaterials[1].textureIndex, 1) << file;
    }
}

TEST_F(GltfTest, PrimitivesWithoutAMaterialShareAWhiteDefault) {
    GltfBuilder b;
    addTriangleMesh(b);
    // Two nodes use the same mesh, and neither it nor the scene gives a material, so two objects
    // have to share one material made by the reader.
    b.members = {"\"nodes\":[{\"mesh\":0},{\"mesh\":0}]", "\"scenes\":[{\"nodes\":[0,1]}]"};
    ASSERT_EQ(readBuilt(b), 1) << model.lastError;
    ASSERT_EQ(model.materials.size(), 1u);
    ASSERT_EQ(model.objects.size(), 2u);
    EXPECT_EQ(model.objects[0].materialRef, 0);
    EXPECT_EQ(model.objects[1].materialRef, 0);
    // The default has the same two parts as a material from a file: no lightmap texture, and a
    // lightmap diffuse of 1.
    EXPECT_EQ(model.materials[0].subMaterials[1].textureIndex, -1);
    EXPECT_FLOAT_EQ(model.materials[0].subMaterials[1].diffuse[0], 1.0f);
}

TEST_F(GltfTest, CamerasAndLightsArePlacedByTheirNodes) {
    GltfBuilder b;
    addTriangleMesh(b);
    // The cameras and lights are children of node 0, which has no transform of its own, so their
    // local places are also their world places. Node 3 uses light 1 and node 4 uses light 0, which
    // sets their order apart from the order of definition.
    b.members = {
        "\"nodes\":[{\"mesh\":0,\"children\":[1,2,3,4]},"
        "{\"camera\":0,\"name\":\"door\",\"translation\":[1,1.7,5]},"
        // A quarter turn about y: -z looks along -x.
        "{\"camera\":1,\"translation\":[0,10,0],\"rotation\":[0,0.70710678,0,0.70710678]},"
        "{\"translation\":[0,3,0],\"extensions\":{\"KHR_lights_punctual\":{\"light\":1}}},"
        // Pointing down: a quarter turn about x.
        "{\"translation\":[2,3,0],\"rotation\":[-0.70710678,0,0,0.70710678],"
        "\"extensions\":{\"KHR_lights_punctual\":{\"light\":0}}}]",
        kScene,
        "\"cameras\":[{\"type\":\"perspective\",\"perspective\":{\"yfov\":0.9,\"znear\":0.1}},"
        "{\"name\":\"plan\",\"type\":\"orthographic\",\"orthographic\":{\"xmag\":1,\"ymag\":1,\"znear\":0,\"zfar\":10}}"
        "]",
        "\"extensionsUsed\":[\"KHR_lights_punctual\"]",
        "\"extensions\":{\"KHR_lights_punctual\":{\"lights\":["
        "{\"type\":\"spot\",\"name\":\"lamp\",\"color\":[1,0.5,0.25],\"intensity\":80,\"range\":12,"
        "\"spot\":{\"innerConeAngle\":0.3490658503988659,\"outerConeAngle\":0.7853981633974483}},"
        "{\"type\":\"point\",\"intensity\":40}]}}"};
    ASSERT_EQ(readBuilt(b), 1) << model.lastError;
    ASSERT_EQ(info.cameras.size(), 2u);
    const scenefile::SceneCamera& door = info.cameras[0];
    // Camera 0 has no name of its own, so the node's name is used; the second camera shows the
    // other way round, a named camera on an unnamed node.
    EXPECT_EQ(door.name, "door");
    EXPECT_EQ(door.place, "/nodes/1");
    EXPECT_NEAR(door.position.x, 1, 1e-6);
    EXPECT_NEAR(door.position.y, 1.7, 1e-6);
    EXPECT_NEAR(door.position.z, 5, 1e-6);
    // In glTF a camera looks along its own -z with +y up, and this node does not turn it.
    EXPECT_NEAR(door.forward.z, -1, 1e-6);
    EXPECT_NEAR(door.up.y, 1, 1e-6);
    // The vertical field of view stays in radians, as in the file, unlike the cone angles of the
    // lights below.
    EXPECT_NEAR(door.yfov, 0.9, 1e-6);
    const scenefile::SceneCamera& plan = info.cameras[1];
    EXPECT_EQ(plan.name, "plan");
    // An orthographic camera has no field of view, which is reported as 0.
    EXPECT_EQ(plan.yfov, 0.0f);
    EXPECT_NEAR(plan.forward.x, -1, 1e-5);
    EXPECT_NEAR(plan.position.y, 10, 1e-6);

    ASSERT_EQ(info.lights.size(), 2u);
    // Lights come in the order of the nodes that place them, so the point light is first although
    // it is entry 1 in the file's list.
    const scenefile::SceneLight& point = info.lights[0];
    EXPECT_EQ(point.kind, scenefile::SceneLight::Kind::Point);
    // A light's place is its entry in the extension's list, while a camera's place is its node.
    EXPECT_EQ(point.place, "/extensions/KHR_lights_punctual/lights/1");
    EXPECT_NEAR(point.position.y, 3, 1e-6);
    EXPECT_FLOAT_EQ(point.intensity, 40);
    // The file gives no range for this light, and that is reported as 0.
    EXPECT_EQ(point.range, 0.0f);
    const scenefile::SceneLight& spot = info.lights[1];
    EXPECT_EQ(spot.kind, scenefile::SceneLight::Kind::Spot);
    EXPECT_EQ(spot.name, "lamp");
    EXPECT_EQ(spot.typeName, "spot");
    // A light shines along its own -z; a turn of -90 degrees about x takes that to -y, straight
    // down.
    EXPECT_NEAR(spot.direction.y, -1, 1e-5);
    EXPECT_NEAR(spot.position.x, 2, 1e-6);
    // The file gives half angles in radians, measured from the axis; the result is the full cone
    // in degrees. 0.349 rad is 20 degrees and gives 40, and 0.785 rad is 45 degrees and gives 90.
    EXPECT_NEAR(spot.hotspotDegrees, 40, 1e-4);
    EXPECT_NEAR(spot.falloffDegrees, 90, 1e-4);
    // The colour is kept as a vector, so y is the green component. It stays 0.5 because the
    // intensity of 80 is not multiplied into it.
    EXPECT_FLOAT_EQ(spot.colour.y, 0.5f);
    EXPECT_FLOAT_EQ(spot.range, 12);
    // The scene is taken in the file's own axes and units: no axes are swapped and the scale is 1.
    EXPECT_EQ(info.swapAxes, 0);
    EXPECT_EQ(info.scale, 1.0f);
}
