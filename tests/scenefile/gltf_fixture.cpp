/*
 * Builds small glTF scenes in memory and runs them through the scene reader. Views append bytes to
 * one shared buffer, accessors and meshes refer to earlier parts by the index each call returns,
 * and json() or glb() joins the pieces at the end. Nothing checks that the pieces agree, which
 * lets tests describe broken files. The test fixture writes the result to its temporary directory
 * and reads it into its own model and info.
 */
#include "scenefile/gltf_fixture.h"

#include <cstring>

namespace {

void noBox(const char*, const char*) {}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::string join(const std::vector<std::string>& items) {
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + items[i];
    return s;
}

}  // namespace

// The buffer is padded before each view, so every view starts at a multiple of 4: after 36 bytes
// and a 1-byte view, the next starts at 40. The padding is not part of any view's length.
int GltfBuilder::view(const void* data, size_t size, int stride) {
    while (bin_.size() % 4) bin_.push_back(0);
    const size_t offset = bin_.size();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bin_.insert(bin_.end(), p, p + size);
    std::string v =
        "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" + std::to_string(size);
    if (stride) v += ",\"byteStride\":" + std::to_string(stride);
    views_.push_back(v + "}");
    return static_cast<int>(views_.size() - 1);
}

// A negative view leaves out both bufferView and byteOffset, as Draco's accessors need. The extra
// text goes in as it is, so it must begin with its own comma.
int GltfBuilder::accessor(int view, int componentType, const char* type, size_t count, int byteOffset,
                          const std::string& extra) {
    std::string a = "{";
    if (view >= 0)
        a += "\"bufferView\":" + std::to_string(view) + ",\"byteOffset\":" + std::to_string(byteOffset) + ",";
    a += "\"componentType\":" + std::to_string(componentType) + ",\"type\":\"" + type +
         "\",\"count\":" + std::to_string(count) + extra + "}";
    accessors_.push_back(a);
    return static_cast<int>(accessors_.size() - 1);
}

int GltfBuilder::floats(const std::vector<float>& values, const char* type) {
    // The digit of VEC2, VEC3 or VEC4 is the number of components: nine floats as VEC3 make 3
    // elements. Matrix types do not fit this rule.
    const size_t n = std::strcmp(type, "SCALAR") == 0 ? 1 : type[3] - '0';
    const int v = view(values.data(), values.size() * sizeof(float));
    return accessor(v, 5126, type, values.size() / n);
}

int GltfBuilder::indices(const std::vector<uint32_t>& values, int componentType) {
    std::vector<uint8_t> bytes;
    for (uint32_t x : values) {
        // Values wider than the type lose their high bytes: 300 written as 5121 becomes 44.
        const int size = componentType == 5121 ? 1 : componentType == 5123 ? 2 : 4;
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(x >> (8 * i)));
    }
    const int v = view(bytes.data(), bytes.size());
    return accessor(v, componentType, "SCALAR", values.size());
}

int GltfBuilder::mesh(const std::string& primitives) {
    meshes.push_back("{\"primitives\":[" + primitives + "]}");
    return static_cast<int>(meshes.size() - 1);
}

// The URI picks where the bytes live: "data" embeds them, an empty one leaves the uri out, and
// anything else is written as a file name. Without views there is no buffer at all.
std::string GltfBuilder::json(const std::string& binUri) const {
    std::string j = "{\"asset\":{\"version\":\"2.0\"}";
    if (!bin_.empty()) {
        std::string buffer = "{\"byteLength\":" + std::to_string(bin_.size());
        if (binUri == "data")
            buffer += ",\"uri\":\"data:application/octet-stream;base64," + base64(bin_) + "\"";
        else if (!binUri.empty())
            buffer += ",\"uri\":\"" + binUri + "\"";
        j += ",\"buffers\":[" + buffer + "}]";
        j += ",\"bufferViews\":[" + join(views_) + "]";
    }
    if (!accessors_.empty()) j += ",\"accessors\":[" + join(accessors_) + "]";
    if (!meshes.empty()) j += ",\"meshes\":[" + join(meshes) + "]";
    // Members are raw JSON without a leading comma; one string may hold several members.
    for (const std::string& m : members) j += "," + m;
    return j + "}";
}

// A buffer without a uri is how glTF refers to the GLB's own BIN chunk.
std::vector<uint8_t> GltfBuilder::glb() const { return glbBytes(json(""), bin_); }

// GLB chunks must end on a multiple of 4, so the JSON is padded with spaces, which keep it valid,
// and the binary with zeros.
std::vector<uint8_t> glbBytes(const std::string& json, const std::vector<uint8_t>& bin) {
    std::string text = json;
    while (text.size() % 4) text += ' ';
    std::vector<uint8_t> b = bin;
    while (b.size() % 4) b.push_back(0);
    std::vector<uint8_t> out;
    put32(out, 0x46546C67);
    put32(out, 2);
    // With 100 bytes of JSON and 42 of binary padded to 44, the total is 12 + 8 + 100 + 8 + 44 =
    // 172.
    put32(out, static_cast<uint32_t>(12 + 8 + text.size() + (b.empty() ? 0 : 8 + b.size())));
    put32(out, static_cast<uint32_t>(text.size()));
    put32(out, 0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    if (!b.empty()) {
        put32(out, static_cast<uint32_t>(b.size()));
        put32(out, 0x004E4942);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

void GltfTest::SetUp() { setModelMessageBox(noBox); }
void GltfTest::TearDown() { setModelMessageBox(nullptr); }

int GltfTest::readBuilt(const GltfBuilder& b, const std::string& name) {
    std::string path;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".glb") == 0) {
        path = temp.write(name, b.glb());
    } else {
        temp.write(name + ".bin", b.bin());
        path = temp.write(name, b.json(name + ".bin"));
    }
    return readPath(path);
}

// The model is not cleared here, so a test that reads several files must do it between reads.
int GltfTest::readPath(const std::string& path, int loadLightmaps) {
    scenefile::ReadOptions options;
    options.loadLightmaps = loadLightmaps;
    return scenefile::readScene(path.c_str(), options, model, info);
}

// The material text lands after the attributes object, so it must be empty or begin with a comma.
void addTriangleMesh(GltfBuilder& b, const std::string& materialMember) {
    const int p = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const int n = b.floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
    const int t = b.floats({0, 0, 1, 0, 0, 1}, "VEC2");
    b.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(p) + ",\"NORMAL\":" + std::to_string(n) +
           ",\"TEXCOORD_0\":" + std::to_string(t) + "}" + materialMember + "}");
}

// The primitive names material 0, which the caller has to add through members.
void addLightmappedTriangleMesh(GltfBuilder& b) {
    const int p = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const int t0 = b.floats({0, 0, 1, 0, 0, 1}, "VEC2");
    const int t1 = b.floats({0, 0, 0.5f, 0, 0, 0.5f}, "VEC2");
    b.mesh("{\"attributes\":{\"POSITION\":" + std::to_string(p) + ",\"TEXCOORD_0\":" + std::to_string(t0) +
           ",\"TEXCOORD_1\":" + std::to_string(t1) + "},\"material\":0}");
}
