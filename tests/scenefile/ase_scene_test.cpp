// The ASCII export through the layer: the same Model as the program's own
// loading, and its light and camera objects in the program's world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "model/model.h"
#include "scenefile/scene_file.h"
#include "support/temp_dir.h"

namespace {

// Reads ASCII exports through readScene and checks the model, lights and cameras that come out.
// Shipped files are compared byte for byte with the program's own loading; the other tests write
// short texts to a scratch file through readText and compare with values worked out by hand. The
// expected numbers rest on one mapping from file to world: (x, y, z) becomes (x, z, -y), with
// positions also scaled by 0.1. Most texts are a light or camera block joined to the same
// one-triangle object, so the model has geometry beside the nodes under test.
bool sameBytes(const void* a, const void* b, size_t n) {
    // Tested first, so empty arrays are equal whatever their pointers are, and memcmp never gets a
    // null pointer.
    if (n == 0) return true;
    // With bytes expected, one null pointer against a real one is a difference; two nulls are
    // equal.
    if (!a || !b) return a == b;
    return std::memcmp(a, b, n) == 0;
}

// Reads TEXT as an ASCII export written to a scratch folder (the file's
// name, as messages give it, in *path).
int readText(const std::string& text, Model& model, scenefile::SceneInfo& info, std::string* path = nullptr) {
    TempDir dir;
    const std::string file = dir.write("scene.ase", text);
    if (path) *path = file;
    return scenefile::readScene(file.c_str(), {}, model, info);
}

// Compares counts before contents: each ASSERT on a count guards the loops and byte lengths that
// follow. A failed ASSERT leaves only this function, and the calling test goes on.
void expectSameModel(const Model& a, const Model& b) {
    ASSERT_EQ(a.objects.size(), b.objects.size());
    ASSERT_EQ(a.materials.size(), b.materials.size());
    ASSERT_EQ(a.textureNames.size(), b.textureNames.size());
    for (size_t i = 0; i < a.textureNames.size(); ++i) EXPECT_STREQ(a.textureNames[i], b.textureNames[i]);
    for (size_t i = 0; i < a.materials.size(); ++i) {
        const Material &x = a.materials[i], &y = b.materials[i];
        EXPECT_STREQ(x.name, y.name);
        EXPECT_EQ(x.textureIndex, y.textureIndex);
        ASSERT_EQ(x.subMaterialCount, y.subMaterialCount);
        for (int s = 0; s < x.subMaterialCount; ++s)
            EXPECT_EQ(x.subMaterials[s].textureIndex, y.subMaterials[s].textureIndex);
        EXPECT_TRUE(sameBytes(x.diffuse, y.diffuse, sizeof x.diffuse));
    }
    for (size_t i = 0; i < a.objects.size(); ++i) {
        const Mesh &x = a.objects[i].mesh, &y = b.objects[i].mesh;
        SCOPED_TRACE(a.objects[i].name);
        EXPECT_STREQ(a.objects[i].name, b.objects[i].name);
        EXPECT_EQ(a.objects[i].materialRef, b.objects[i].materialRef);
        ASSERT_EQ(x.vertexCount, y.vertexCount);
        ASSERT_EQ(x.faceCount, y.faceCount);
        ASSERT_EQ(x.tvertCount0, y.tvertCount0);
        ASSERT_EQ(x.tvertCount1, y.tvertCount1);
        // The counts are widened before multiplying, so the byte length is worked out in size_t.
        // Vertices and vertex normals share it, one normal for each vertex.
        const size_t v = static_cast<size_t>(x.vertexCount) * sizeof(Vec3);
        const size_t f = static_cast<size_t>(x.faceCount);
        EXPECT_TRUE(sameBytes(x.vertices, y.vertices, v));
        EXPECT_TRUE(sameBytes(x.vertexNormals, y.vertexNormals, v));
        EXPECT_TRUE(sameBytes(x.faceNormals, y.faceNormals, f * sizeof(Vec3)));
        EXPECT_TRUE(sameBytes(x.faces, y.faces, f * sizeof(Face)));
        // Texture faces are optional: without them the length is 0, otherwise there is one for
        // each mesh face.
        EXPECT_TRUE(sameBytes(x.tfaces0, y.tfaces0, x.tfaces0 ? f * sizeof(Face) : 0));
        EXPECT_TRUE(sameBytes(x.tfaces1, y.tfaces1, x.tfaces1 ? f * sizeof(Face) : 0));
        EXPECT_TRUE(sameBytes(x.tverts0, y.tverts0, x.tvertCount0 * sizeof(TexVert)));
        EXPECT_TRUE(sameBytes(x.tverts1, y.tverts1, x.tvertCount1 * sizeof(TexVert)));
    }
}

// The shipped room and the lit example: the layer's read is the program's
// load, bit for bit, and names the textures it resolved.
TEST(AseScene, SameModelAsTheProgramsOwnLoad) {
    // The paths are relative, so the tests have to run from the folder that holds data.
    for (const char* path : {"data/027model/room.ase", "data/examples/lit_room/lit_room.ase"}) {
        SCOPED_TRACE(path);
        Model own, layered;
        // The axis swap of 1 and the scale of 0.1 are given by hand here; the layer has to arrive
        // at the same two values from default options, as checked below.
        ASSERT_EQ(own.loadWithoutTextures(path, 1, 0.1f, 1), 1);
        scenefile::SceneInfo info;
        ASSERT_EQ(scenefile::readScene(path, scenefile::ReadOptions{}, layered, info), 1) << layered.lastError;
        expectSameModel(own, layered);
        EXPECT_EQ(info.format, scenefile::Format::Ase);
        EXPECT_EQ(info.swapAxes, 1);
        EXPECT_FLOAT_EQ(info.scale, 0.1f);
        ASSERT_EQ(info.files.size(), own.textureNames.size());
        for (size_t i = 0; i < info.files.size(); ++i) EXPECT_EQ(info.files[i], own.textureNames[i]);
        EXPECT_FALSE(info.bounds.empty);
        const scenefile::SceneBounds b = scenefile::sceneBounds(own);
        // Compared as bytes, without a tolerance: both boxes come from coordinates that should be
        // identical, so even a last-bit difference means the two loads went apart.
        EXPECT_EQ(std::memcmp(&b.lo, &info.bounds.lo, sizeof b.lo), 0);
        EXPECT_EQ(std::memcmp(&b.hi, &info.bounds.hi, sizeof b.hi), 0);
    }
}

// The rows are pasted in as they are, so each must bring its own tabs and line end. Objects with a
// target get a second block, named with ".Target" at the end.
std::string nodeTm(const std::string& name, const char* rows) {
    return "\t*NODE_TM {\n\t\t*NODE_NAME \"" + name + "\"\n" + rows + "\t}\n";
}

// Three different coordinates make a swapped axis or a lost sign visible: (10, 20, 30) becomes (1,
// 3, -2). With these axes the local -z, (0, 0, -1) in the file, points along (0, -1, 0) in the
// world.
const char* const kIdentityAt =
    "\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n\t\t*TM_ROW1 0.0000\t1.0000\t0.0000\n"
    "\t\t*TM_ROW2 0.0000\t0.0000\t1.0000\n\t\t*TM_ROW3 10.0000\t20.0000\t30.0000\n";

// Its first line is 14 characters long with the line break; the case that puts a light inside the
// block inserts at that offset, so a change to this line has to change the offset too.
const char* const kTriangle =
    "*GEOMOBJECT {\n\t*NODE_NAME \"Tri\"\n\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 1\n"
    "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0\t0.0\t0.0\t0.0\n\t\t\t*MESH_VERTEX 1\t10.0\t0.0\t0.0\n"
    "\t\t\t*MESH_VERTEX 2\t0.0\t10.0\t0.0\n\t\t}\n\t\t*MESH_FACE_LIST {\n"
    "\t\t\t*MESH_FACE 0:\tA:\t0 B:\t1 C:\t2\n\t\t}\n\t}\n}\n";

struct LightCase {
    const char* name;
    std::string block;
    scenefile::SceneLight::Kind kind;
    const char* typeName;
    Vec3 position, direction, colour;
    float intensity, hotspot, falloff;
    bool shadows, on;
    // The text expected in the light's badValue. When it is not empty, the test also expects
    // exactly one warning.
    const char* badValue;
};

// Compares each axis on its own. A NaN makes its comparison false, so a broken coordinate fails
// instead of passing unnoticed.
bool near(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

TEST(AseScene, LightObjectsInTheWorld) {
    using Kind = scenefile::SceneLight::Kind;
    // Only the first two cases use this block. The other two leave it out and so pin the defaults:
    // white, intensity 1, angles 43 and 45, shadows and light on.
    const std::string settings =
        "\t*LIGHT_SETTINGS {\n\t\t*TIMEVALUE 0\n\t\t*LIGHT_COLOR 1.0000\t0.5000\t0.2500\n"
        "\t\t*LIGHT_INTENS 2.5000\n\t\t*LIGHT_HOTSPOT 20.0000\n\t\t*LIGHT_FALLOFF 34.0000\n\t}\n";
    // With unturned axes the light would shine straight down, which is also what the case without
    // axis rows expects, so only turned axes show that the rows are used.
    const char* const tiltedAxes =  // local z along the file's +x: shines along -x
        "\t\t*TM_ROW0 0.0000\t0.0000\t-1.0000\n\t\t*TM_ROW1 0.0000\t1.0000\t0.0000\n"
        "\t\t*TM_ROW2 1.0000\t0.0000\t0.0000\n\t\t*TM_ROW3 10.0000\t20.0000\t30.0000\n";
    // The spot's target at (10, 20, 0) lies 30 below it in the file's z, which gives (0, -1, 0) in
    // the world. In the last case the x ahead of the nan still counts, 5 * 0.1 = 0.5, while the
    // nan and the number after it both come out as 0. The spaces behind "Area" are dropped from
    // the type's name.
    const LightCase cases[] = {
        {"omni",
         "*LIGHTOBJECT {\n\t*NODE_NAME \"Omni01\"\n\t*LIGHT_TYPE Omni\n" + nodeTm("Omni01", kIdentityAt) +
             "\t*LIGHT_SHADOWS Raytraced\n\t*LIGHT_USELIGHT 1\n" + settings + "}\n",
         Kind::Point,
         "Omni",
         {1, 3, -2},
         {0, -1, 0},
         {1, 0.5f, 0.25f},
         2.5f,
         20,
         34,
         true,
         true,
         ""},
        {"target spot looks at its target",
         "*LIGHTOBJECT {\n\t*NODE_NAME \"Spot01\"\n\t*LIGHT_TYPE Target\n" + nodeTm("Spot01", kIdentityAt) +
             nodeTm("Spot01.Target", "\t\t*TM_ROW3 10.0000\t20.0000\t0.0000\n") +
             "\t*LIGHT_SHADOWS Off\n\t*LIGHT_USELIGHT 0\n" + settings + "}\n",
         Kind::Spot,
         "Target",
         {1, 3, -2},
         {0, -1, 0},
         {1, 0.5f, 0.25f},
         2.5f,
         20,
         34,
         false,
         false,
         ""},
        {"free directional shines along its negative local z",
         "*LIGHTOBJECT {\n\t*NODE_NAME \"Sun01\"\n\t*LIGHT_TYPE Directional\n" + nodeTm("Sun01", tiltedAxes) + "}\n",
         Kind::Directional,
         "Directional",
         {1, 3, -2},
         {-1, 0, 0},
         {1, 1, 1},
         1,
         43,
         45,
         true,
         true,
         ""},
        {"unknown type, bad position",
         "*LIGHTOBJECT {\n\t*NODE_NAME \"Odd\"\n\t*LIGHT_TYPE Area  \n" +
             nodeTm("Odd", "\t\t*TM_ROW3 5.0000\tnan\t1.0\n") + "}\n",
         Kind::Unknown,
         "Area",
         {0.5f, 0, 0},
         {0, -1, 0},
         {1, 1, 1},
         1,
         43,
         45,
         true,
         true,
         "a position on line 6"},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Line 1 is the triangle's first; the light's block follows it.
        Model model;
        scenefile::SceneInfo info;
        std::string path;
        ASSERT_EQ(readText(c.block + kTriangle, model, info, &path), 1) << model.lastError;
        ASSERT_EQ(info.lights.size(), 1u);
        const scenefile::SceneLight& l = info.lights[0];
        EXPECT_EQ(l.kind, c.kind);
        EXPECT_EQ(l.typeName, c.typeName);
        EXPECT_EQ(l.place, "line 1");
        EXPECT_TRUE(near(l.position, c.position)) << l.position.x << " " << l.position.y << " " << l.position.z;
        EXPECT_TRUE(near(l.direction, c.direction)) << l.direction.x << " " << l.direction.y << " " << l.direction.z;
        EXPECT_TRUE(near(l.colour, c.colour));
        EXPECT_FLOAT_EQ(l.intensity, c.intensity);
        EXPECT_FLOAT_EQ(l.hotspotDegrees, c.hotspot);
        EXPECT_FLOAT_EQ(l.falloffDegrees, c.falloff);
        EXPECT_EQ(l.castsShadows, c.shadows);
        EXPECT_EQ(l.on, c.on);
        EXPECT_EQ(l.badValue, c.badValue);
        EXPECT_EQ(info.warnings.size(), c.badValue[0] ? 1u : 0u);
        // EXPECT does not stop the test, so the list is checked again before its first entry is
        // used.
        if (c.badValue[0] && !info.warnings.empty()) {
            // The message has two line numbers: where the light starts and where the bad value
            // stands.
            EXPECT_EQ(info.warnings[0], path + ", line 1: light \"Odd\": a position on line 6 is not a finite number");
        }
    }
}

// TEXT read gives that many light and camera objects, beside its one
// geometry object.
void expectCounts(const std::string& text, size_t lights, size_t cameras) {
    Model model;
    scenefile::SceneInfo info;
    ASSERT_EQ(readText(text, model, info), 1) << model.lastError;
    EXPECT_EQ(info.lights.size(), lights);
    EXPECT_EQ(info.cameras.size(), cameras);
    // Exactly the triangle: light and camera blocks must not turn into geometry, and a light put
    // inside the triangle's block must not cost the triangle.
    EXPECT_EQ(model.objects.size(), 1u);
}

// Where the objects stand decides whether they count: at the top level and
// directly in a top-level group, not deeper, not inside a geometry object.
TEST(AseScene, WhichLightAndCameraObjectsCount) {
    const std::string light = "*LIGHTOBJECT {\n\t*NODE_NAME \"L\"\n\t*LIGHT_TYPE Omni\n}\n";
    const std::string camera = "*CAMERAOBJECT {\n\t*NODE_NAME \"C\"\n\t*CAMERA_TYPE Free\n}\n";
    // The doubly grouped light expects 0, which sets the limit at one group; the case with two
    // lights and a camera shows that each object counts and not just each kind.
    const struct {
        const char* name;
        std::string text;
        size_t lights, cameras;
    } cases[] = {
        {"none", kTriangle, 0, 0},
        {"top level", light + camera + light + kTriangle, 2, 1},
        {"in a group", "*GROUP \"G\" {\n" + light + camera + "}\n" + kTriangle, 1, 1},
        {"in a group in a group", "*GROUP \"G\" {\n*GROUP \"H\" {\n" + light + "}\n}\n" + kTriangle, 0, 0},
        {"inside a geometry object's block", std::string(kTriangle).insert(14, light), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectCounts(c.text, c.lights, c.cameras);
    }
}

// A large file is searched in pieces: an object is found wherever it lies,
// on either side of a piece's end.
TEST(AseScene, LightsAnywhereInALargeFile) {
    const std::string light = "*LIGHTOBJECT {\n\t*NODE_NAME \"L\"\n\t*LIGHT_TYPE Omni\n}\n";
    std::string padding;
    for (int i = 0; i < 600000; ++i) padding += "*SCENE_COMMENT \"padding\"\n";  // about 16 MB
    // Each line has 25 characters, so half of the 15,000,000 is 7,500,000, exactly 300,000 lines.
    // The light put in there starts on a fresh line; with an odd number of lines it would split
    // one.
    const size_t half = padding.size() / 2;
    // The text without a light shows that the search does not take padding for an object; the
    // others move the same block to the start, middle and end.
    const struct {
        const char* name;
        std::string text;
        size_t lights;
    } cases[] = {
        {"at the start", light + padding + kTriangle, 1},
        {"at the end", padding + kTriangle + light, 1},
        {"in the middle", padding.substr(0, half) + light + padding.substr(half) + kTriangle, 1},
        {"nowhere", padding + kTriangle, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectCounts(c.text, c.lights, 0);
    }
}

TEST(AseScene, CameraObjectsInTheWorld) {
    // The first camera's animation block holds a second field of view, 1.2, which must not replace
    // the 0.6 of its own settings. The target camera looks from (10, 20, 30) to (10, 60, 30),
    // which is (0, 0, -1) in the world. Its local y points the same way, so it can't serve as up
    // and (0, 1, 0) is expected instead. A field of view of -1 gives the default and one warning,
    // while the position still counts.
    const struct {
        const char* name;
        std::string block;
        Vec3 position, forward, up;
        float fov;
        size_t warnings;
    } cases[] = {
        {"free camera looks along its local -z",
         "*CAMERAOBJECT {\n\t*NODE_NAME \"Cam\"\n\t*CAMERA_TYPE Free\n" + nodeTm("Cam", kIdentityAt) +
             "\t*CAMERA_SETTINGS {\n\t\t*TIMEVALUE 0\n\t\t*CAMERA_FOV 0.6000\n\t}\n"
             "\t*CAMERA_ANIMATION {\n\t\t*CAMERA_SETTINGS {\n\t\t\t*CAMERA_FOV 1.2000\n\t\t}\n\t}\n}\n",
         {1, 3, -2},
         {0, -1, 0},
         {0, 0, -1},
         0.6f,
         0},
        {"target camera looks at its target, up square to it",
         "*CAMERAOBJECT {\n\t*NODE_NAME \"Cam\"\n\t*CAMERA_TYPE Target\n" + nodeTm("Cam", kIdentityAt) +
             nodeTm("Cam.Target", "\t\t*TM_ROW3 10.0000\t60.0000\t30.0000\n") + "}\n",
         {1, 3, -2},
         {0, 0, -1},
         {0, 1, 0},
         0.7854f,
         0},
        {"a field of view that is none",
         "*CAMERAOBJECT {\n\t*NODE_NAME \"Cam\"\n" + nodeTm("Cam", kIdentityAt) +
             "\t*CAMERA_SETTINGS {\n\t\t*CAMERA_FOV -1.0\n\t}\n}\n",
         {1, 3, -2},
         {0, -1, 0},
         {0, 0, -1},
         0.7854f,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model model;
        scenefile::SceneInfo info;
        ASSERT_EQ(readText(c.block + kTriangle, model, info), 1) << model.lastError;
        ASSERT_EQ(info.cameras.size(), 1u);
        const scenefile::SceneCamera& cam = info.cameras[0];
        EXPECT_EQ(cam.name, "Cam");
        EXPECT_EQ(cam.place, "line 1");
        EXPECT_TRUE(near(cam.position, c.position));
        EXPECT_TRUE(near(cam.forward, c.forward)) << cam.forward.x << " " << cam.forward.y << " " << cam.forward.z;
        EXPECT_TRUE(near(cam.up, c.up)) << cam.up.x << " " << cam.up.y << " " << cam.up.z;
        // Equal to within a few float steps, so the default has to be 0.7854 itself; a quarter of
        // pi in full float precision would not pass.
        EXPECT_FLOAT_EQ(cam.yfov, c.fov);
        EXPECT_EQ(info.warnings.size(), c.warnings);
    }
}

// The committed example, as the baker has baked it.
TEST(AseScene, LitExampleHasItsThreeLights) {
    Model model;
    scenefile::SceneInfo info;
    ASSERT_EQ(scenefile::readScene("data/examples/lit_room/lit_room.ase", {}, model, info), 1);
    // Must hold before the lights are indexed; the checks below also rely on their order in the
    // file.
    ASSERT_EQ(info.lights.size(), 3u);
    EXPECT_EQ(info.lights[0].name, "Omni01");
    EXPECT_EQ(info.lights[1].kind, scenefile::SceneLight::Kind::Spot);
    EXPECT_EQ(info.lights[2].kind, scenefile::SceneLight::Kind::Directional);
    // Tied to the committed file: lines added or removed ahead of the first light change this
    // number.
    EXPECT_EQ(info.lights[0].place, "line 1313");
    EXPECT_TRUE(info.warnings.empty());
}

}  // namespace
