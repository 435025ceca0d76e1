// Bad glTF input: each case is a small file written by hand here (JSON
// text, or GLB bytes with lengths that lie), read through the scene layer,
// and must fail with one line naming the file, the place (a JSON path or a
// byte offset) and the reason; never a crash or a hang.
#include <cmath>
#include <cstring>
#include <limits>

#include "scenefile/gltf_fixture.h"

namespace {

// The smallest scene that draws anything: one node holding mesh 0, and one scene with that node as
// its root. Cases about nodes replace one or both.
const char* kNode = "\"nodes\":[{\"mesh\":0}]";
const char* kScene = "\"scenes\":[{\"nodes\":[0]}]";

// A triangle scene whose parts a case changes: positions and indices as
// accessors 0 and 1.
GltfBuilder triangleScene(const std::vector<float>& positions = {0, 0, 0, 1, 0, 0, 0, 1, 0},
                          const std::vector<uint32_t>& indices = {0, 1, 2}) {
    // The order of the calls matters: floats makes accessor 0 and indices makes accessor 1, the
    // numbers the primitive and the expected places use. The buffer comes to 42 bytes, 36 of
    // positions and 6 of indices.
    GltfBuilder b;
    b.floats(positions, "VEC3");
    b.indices(indices, 5123);
    b.mesh("{\"attributes\":{\"POSITION\":0},\"indices\":1}");
    b.members = {kNode, kScene};
    return b;
}

// Overwrites four bytes in place, lowest first, as GLB stores its lengths: 0x7FFFFFF0 becomes F0
// FF FF 7F. The vector does not grow, so at + 4 must lie within it.
void set32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

TEST_F(GltfTest, BadInputFailsWithPlaceAndReason) {
    // One bad input and what its error must say. The place has to follow a comma and a space in
    // the message, while the reason may stand anywhere in it. Both may be just the beginning or a
    // part of the real text.
    struct Case {
        const char* name;
        std::string file;  // written and read
        std::vector<uint8_t> bytes;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> beside;  // other files
        std::string place;
        std::string reason;  // a part of the reason
    };
    auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    std::vector<Case> cases;
    {
        GltfBuilder b = triangleScene();
        // With "data" the buffer is embedded as base64, so the case needs no second file.
        std::string j = b.json("data");
        // The position accessor claims more elements than its view holds.
        const size_t at = j.find("\"count\":3");
        // Both accessors have a count of 3; find meets the positions first because accessor 0 is
        // written first. Four elements of 12 bytes need 48, and the view holds 36.
        j.replace(at, 9, "\"count\":4");
        cases.push_back({"accessor past its buffer view", "scene.gltf", text(j), {}, "/accessors/0/count", "run past"});
    }
    {
        // Three vertices allow the indices 0 to 2, so 3 is the smallest one that is wrong.
        GltfBuilder b = triangleScene({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 3});
        cases.push_back({"index past the vertices",
                         "scene.gltf",
                         text(b.json("data")),
                         {},
                         "/accessors/1",
                         "index 3 at element 2 is past the 3 vertices"});
    }
    {
        GltfBuilder b = triangleScene();
        std::string j = b.json("data");
        // The count is 2^62. Times 12 bytes it is 3 * 2^64, which wraps to 0 in 64 bits, so a size
        // check on the plain product would let it through.
        j.replace(j.find("\"count\":3"), 9, "\"count\":4611686018427387904");
        cases.push_back({"a count that overflows", "scene.gltf", text(j), {}, "/accessors/0/count", "overflows"});
    }
    {
        GltfBuilder b = triangleScene();
        // The JSON declares 42 bytes and the file beside it holds 10.
        cases.push_back({"a .bin shorter than declared",
                         "scene.gltf",
                         text(b.json("scene.bin")),
                         {{"scene.bin", std::vector<uint8_t>(10, 0)}},
                         "/buffers/0/byteLength",
                         "holds 10"});
        cases.push_back(
            {"a missing .bin", "scene.gltf", text(b.json("missing.bin")), {}, "/buffers/0/uri", "cannot open"});
        std::string j = b.json("data");
        // The first byteLength in the text is the buffer's, since json() writes buffers before
        // bufferViews. The old number 42 is left as the value of a made-up member "x", which keeps
        // the text valid JSON.
        j.replace(j.find("\"byteLength\":"), 13, "\"byteLength\":1000,\"x\":");
        cases.push_back(
            {"a data URI shorter than declared", "scene.gltf", text(j), {}, "/buffers/0/byteLength", "data URI holds"});
    }
    {
        GltfBuilder b = triangleScene();
        // Node 0 leads to 1, 1 to 2, and 2 back to 1. The fault is reported at the link that
        // closes the loop, not at the root.
        b.members = {"\"nodes\":[{\"children\":[1]},{\"children\":[2]},{\"children\":[1],\"mesh\":0}]", kScene};
        cases.push_back({"a node cycle",
                         "scene.gltf",
                         text(b.json("data")),
                         {},
                         "/nodes/2/children/0",
                         "node 1 is its own ancestor"});
        b.members = {"\"nodes\":[{\"children\":[0]}]", kScene};
        cases.push_back({"a node its own child",
                         "scene.gltf",
                         text(b.json("data")),
                         {},
                         "/nodes/0/children/0",
                         "node 0 is its own ancestor"});
    }
    {
        // Every node uses the next one twice: 2^40 instances asked for.
        GltfBuilder b = triangleScene();
        std::string nodes = "\"nodes\":[";
        // Nodes 0 to 39 each list their successor twice and node 40 has the mesh, so the number of
        // paths doubles at every level. No node is its own ancestor, so the cycle check does not
        // catch this; a limit on the instances has to.
        for (int i = 0; i < 40; ++i)
            nodes += "{\"children\":[" + std::to_string(i + 1) + "," + std::to_string(i + 1) + "]},";
        b.members = {nodes + "{\"mesh\":0}]", kScene};
        cases.push_back({"shared nodes asking for too many instances",
                         "scene.gltf",
                         text(b.json("data")),
                         {},
                         "/nodes/",
                         "more than"});
    }
    {
        // This prefix is 36 bytes long and its outer object is level 1, so the n-th '[' opens
        // level n + 1. The 1024th stands at byte 36 + 1023 = 1059.
        std::string deep = "{\"asset\":{\"version\":\"2.0\"},\"extras\":";
        for (int i = 0; i < 5000; ++i) deep += "[";
        for (int i = 0; i < 5000; ++i) deep += "]";
        // The opening bracket of level 1025: the 1024th of the array.
        cases.push_back({"JSON nested thousands deep",
                         "scene.gltf",
                         text(deep + "}"),
                         {},
                         "byte 1059 (line 1)",
                         "nested deeper than 1024 levels"});
        // JSON syntax faults, at the byte where each goes wrong (a .glb's
        // JSON chunk starts at byte 20 of the file).
        const std::string head = "{\"asset\":{\"version\":\"2.0\"},";  // 27 bytes
        // Each "at" counts bytes from 0 in the whole text. For the trailing comma, the 27 bytes of
        // head are followed by "nodes" at 27 to 33, ':' at 34, '[' at 35, '1' at 36 and ',' at 37,
        // so the ']' that is no value is at 38. For the text cut short it is the length itself.
        const struct {
            const char* name;
            std::string json;
            size_t at;
            const char* what;
        } syntax[] = {
            {"JSON cut short", head, 27, "the text ends inside an object"},
            {"JSON with a trailing comma", head + "\"nodes\":[1,]}", 38, "not a JSON value"},
            {"JSON missing a colon", head + "\n\"nodes\" []}", 36, "a ':' should follow"},
            {"JSON with a bad escape", head + "\"extras\":\"a\\qb\"}", 39, "an escape that JSON does not have"},
            {"JSON with a number without digits", head + "\"extras\":-}", 37, "not a JSON value"},
            {"JSON with bytes that are not UTF-8", head + "\"extras\":\"\xC3\x28\"}", 38, "a byte that is not UTF-8"},
            {"JSON with text after its value", head + "\"extras\":1}}", 38, "text after the JSON value"},
        };
        for (const auto& f : syntax) {
            size_t line = 1;
            for (size_t i = 0; i < f.at; ++i) line += f.json[i] == '\n';
            cases.push_back({f.name,
                             "scene.gltf",
                             text(f.json),
                             {},
                             "byte " + std::to_string(f.at) + " (line " + std::to_string(line) + ")",
                             std::string("not valid JSON: ") + f.what});
        }
        GltfBuilder b = triangleScene();
        b.members.push_back("\"extras\":[1 2]");
        std::vector<uint8_t> glb = b.glb();
        // The string runs on through the padding and the BIN chunk, which does no harm: the search
        // stops at the first match, inside the JSON.
        const std::string json(glb.begin() + 20, glb.end());
        // The fault is the '2', three bytes after the '[': '1' and a space come between. The 20
        // added turns the offset in the JSON into one in the file, 12 bytes of header and 8 of
        // chunk header.
        cases.push_back({"GLB whose JSON does not parse",
                         "scene.glb",
                         glb,
                         {},
                         "byte " + std::to_string(20 + json.find("[1 2]") + 3) + ": ",
                         "a ',' or ']' should come here"});
        cases.push_back(
            {"glTF 1.0", "scene.gltf", text("{\"asset\":{\"version\":\"1.0\"}}"), {}, "/asset/version", "only 2.x"});
    }
    {
        // JSON has no way to write NaN, but the binary buffer can carry one. It is the x of vertex
        // 1.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        GltfBuilder b = triangleScene({0, 0, 0, nan, 0, 0, 0, 1, 0});
        cases.push_back({"a NaN position",
                         "scene.gltf",
                         text(b.json("data")),
                         {},
                         "/accessors/0",
                         "position 1 is not a finite number"});
        // 3e38 still fits a float, whose largest value is about 3.4e38, so the stored position is
        // finite. The node's scale of 10 takes it past the range, so the check has to be made
        // again after placing.
        GltfBuilder big = triangleScene({0, 0, 0, 3e38f, 0, 0, 0, 1, 0});
        big.members = {"\"nodes\":[{\"mesh\":0,\"scale\":[10,10,10]}]", kScene};
        cases.push_back({"a position infinite once placed",
                         "scene.gltf",
                         text(big.json("data")),
                         {},
                         "/accessors/0",
                         "once placed by its node"});
    }
    {
        GltfBuilder b = triangleScene();
        const std::vector<uint8_t> good = b.glb();
        // Each case below starts again from the good bytes and changes one length, so that only
        // one thing is wrong at a time.
        std::vector<uint8_t> lie = good;
        set32(lie, 8, static_cast<uint32_t>(good.size() + 100));
        cases.push_back({"GLB header length past the file", "scene.glb", lie, {}, "byte 8", "the file holds"});
        lie = good;
        // The size of the whole file is too much for the chunk, as 20 bytes of the file come
        // before the chunk's data.
        set32(lie, 12, static_cast<uint32_t>(good.size()));
        cases.push_back(
            {"GLB JSON chunk length past the file", "scene.glb", lie, {}, "byte 12", "JSON chunk's length"});
        lie = good;
        // The JSON chunk's length includes its padding, so 20 + jsonLength is exactly where the
        // BIN chunk's length field begins.
        uint32_t jsonLength = good[12] | good[13] << 8 | good[14] << 16 | uint32_t(good[15]) << 24;
        set32(lie, 20 + jsonLength, 0x7FFFFFF0u);
        cases.push_back({"GLB BIN chunk length past the file",
                         "scene.glb",
                         lie,
                         {},
                         "byte " + std::to_string(20 + jsonLength),
                         "chunk length"});
        // 16 bytes hold the 12-byte header and only half of the first chunk's 8-byte header.
        lie = std::vector<uint8_t>(good.begin(), good.begin() + 16);
        cases.push_back({"GLB cut short", "scene.glb", lie, {}, "byte 0", "has no room"});
    }
    {
        GltfBuilder b = triangleScene();
        // The first extension must be accepted for the error to point at entry 1.
        b.members.push_back("\"extensionsRequired\":[\"KHR_texture_transform\",\"EXT_meshopt_compression\"]");
        cases.push_back({"an unknown required extension",
                         "scene.gltf",
                         text(b.json("data")),
                         {},
                         "/extensionsRequired/1",
                         "EXT_meshopt_compression"});
    }
    {
        GltfBuilder b = triangleScene();
        std::string j = b.json("data");
        // The closing brace in the pattern picks the view of the indices, 3 * 2 = 6 bytes; the
        // positions' view ends in 36 and does not match.
        j.replace(j.find("\"byteLength\":6}"), 15, "\"byteLength\":600}");
        cases.push_back(
            {"a buffer view past its buffer", "scene.gltf", text(j), {}, "/bufferViews/", "run past the buffer"});
    }
    {
        GltfBuilder b;
        b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
        const uint8_t idx[] = {7};
        const float val[] = {1, 1, 1};
        const int iv = b.view(idx, 1), vv = b.view(val, sizeof val);
        // Accessor 1 takes its base values from view 0, the same one accessor 0 uses, and asks to
        // replace element 7 of its 3. The mesh names accessor 1, so the sparse part is really
        // read.
        b.accessor(0, 5126, "VEC3", 3, 0,
                   ",\"sparse\":{\"count\":1,\"indices\":{\"bufferView\":" + std::to_string(iv) +
                       ",\"componentType\":5121},\"values\":{\"bufferView\":" + std::to_string(vv) + "}}");
        b.mesh("{\"attributes\":{\"POSITION\":1}}");
        b.members = {kNode, kScene};
        cases.push_back({"a sparse index past the count",
                         "scene.gltf",
                         text(b.json("data")),
                         {},
                         "/accessors/1/sparse/indices",
                         "sparse index 7"});
    }
    {
        GltfBuilder b = triangleScene();
        b.members = {"\"nodes\":[{\"mesh\":4}]", kScene};
        cases.push_back({"a mesh index past the meshes",
                         "scene.gltf",
                         text(b.json("data")),
                         {},
                         "/nodes/0/mesh",
                         "index 4 is past the 1"});
        b.members = {kNode, "\"scenes\":[{\"nodes\":[9]}]"};
        cases.push_back({"a scene naming a node that is not there",
                         "scene.gltf",
                         text(b.json("data")),
                         {},
                         "/scenes/0/nodes/0",
                         "not a node index"});
    }

    // Each case gets a directory of its own, so a scene.bin written for one cannot be found by
    // another. Files beside the scene are written before the read, and the checks are EXPECTs so
    // that one failing case does not hide the rest.
    for (const Case& c : cases) {
        TempDir dir;
        for (const auto& f : c.beside) dir.write(f.first, f.second);
        const std::string path = dir.write(c.file, c.bytes);
        model.clear();
        EXPECT_EQ(readPath(path), 0) << c.name;
        const std::string error = model.lastError;
        // Position 0, not merely found: the message must start with the path that was read.
        EXPECT_EQ(error.find(path + ", "), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(std::string(", ") + c.place), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": one line";
    }
}

#if !defined(LUMIVAR_HAVE_DRACO)
// No primitive here uses the extension and the triangle itself is readable, so the refusal has to
// come from the extensionsRequired list alone.
TEST_F(GltfTest, DracoIsRefusedByNameWithoutLibdraco) {
    GltfBuilder b = triangleScene();
    b.members.push_back("\"extensionsUsed\":[\"KHR_draco_mesh_compression\"]");
    b.members.push_back("\"extensionsRequired\":[\"KHR_draco_mesh_compression\"]");
    EXPECT_EQ(readBuilt(b), 0);
    EXPECT_NE(std::string(model.lastError).find("/extensionsRequired/0: the file requires KHR_draco_mesh_compression"),
              std::string::npos)
        << model.lastError;
}
#endif

TEST_F(GltfTest, AMissingTextureIsLeftToTextureLoading) {
    GltfBuilder b = triangleScene();
    b.members = {kNode, kScene, "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}]",
                 "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"gone.png\"}]"};
    // The primitive needs a material, so the first mesh is written anew. The accessors are kept
    // apart from the meshes, so the numbers 0 and 1 still hold.
    b.meshes[0] = "{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1,\"material\":0}]}";
    ASSERT_EQ(readBuilt(b), 1) << model.lastError;
    ASSERT_EQ(model.textureNames.size(), 1u);
    // The material leads through texture 0 and image 0 to gone.png, which is never written. The
    // read still succeeds and records the path beside the scene file.
    EXPECT_EQ(std::string(model.textureNames[0]), temp.file("gone.png"));
}
