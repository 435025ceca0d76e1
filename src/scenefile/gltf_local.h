// The glTF 2.0 reader's inside, split by stage:
//   gltf_reader.cpp      the entry: the stages in order, the one catch
//   gltf_container.cpp   JSON text or GLB chunks, parsed
//   gltf_json_syntax.cpp where JSON that does not parse goes wrong, by byte
//   gltf_json.cpp        typed access to JSON members, each failure naming its JSON path
//   gltf_buffers.cpp     buffers (.bin files, data URIs, the GLB BIN chunk), buffer views
//   gltf_accessors.cpp   accessors: bounds, strides, normalised integers, sparse values
//   gltf_nodes.cpp       the default scene's node tree, flattened without recursion
//   gltf_meshes.cpp      primitives into GeomObjects of at most kMaxObjectVertices vertices
//   gltf_materials.cpp   materials, textures and images, lightmaps
//   gltf_extensions.cpp  required extensions, KHR_lights_punctual, cameras
//   gltf_draco.cpp       KHR_draco_mesh_compression through libdraco, when the build has it
//
// Inside the reader a fault is thrown as GltfError and caught once, in
// readGltfScene, which turns it into "FILE, PLACE: REASON"; nothing leaves it.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "scenefile/scene_file.h"

namespace scenefile {
namespace gltf {

struct GltfError {
    std::string place;  // a JSON path ("/accessors/3/count") or "byte N"
    std::string reason;
};
[[noreturn]] void raise(const std::string& place, const std::string& reason);

using Element = simdjson::dom::element;
using Object = simdjson::dom::object;
using Array = simdjson::dom::array;

// ---- JSON members (gltf_json.cpp); `path` is the object's own path ----
bool member(Object object, const char* key, Element& out);
bool memberObject(Object object, const std::string& path, const char* key, Object& out);
bool memberArray(Object object, const std::string& path, const char* key, Array& out);
Object asObject(Element element, const std::string& path);
// An index member below `limit`; -1 when absent.
int64_t memberIndex(Object object, const std::string& path, const char* key, uint64_t limit);
// A non-negative integer member; `fallback` when absent.
uint64_t memberCount(Object object, const std::string& path, const char* key, uint64_t fallback);
double memberNumber(Object object, const std::string& path, const char* key, double fallback);
std::string memberString(Object object, const std::string& path, const char* key);
bool memberBool(Object object, const std::string& path, const char* key, bool fallback);
// `n` numbers of an array member into `out`; false (out untouched) when absent.
bool memberNumbers(Object object, const std::string& path, const char* key, double* out, size_t n);
// The objects of a top-level array ("accessors", "nodes", ...); none when absent.
std::vector<Object> arrayObjects(Object root, const char* key);
std::string indexPath(const char* key, size_t i);  // "/key/i"

// A vector that leaves new elements as they are: scratch bytes are written
// before they are read, and zeroing them first would touch every page twice.
template <typename T>
struct NoInit : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = NoInit<U>;
    };
    NoInit() = default;
    template <typename U>
    NoInit(const NoInit<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
using Bytes = std::vector<unsigned char, NoInit<unsigned char>>;

// ---- Buffers and views (gltf_buffers.cpp) ----
struct Buffer {
    uint64_t length = 0;               // byteLength as declared (checked against what is there)
    int fd = -1;                       // a .bin file or the .glb itself, read by ranges
    uint64_t fileOffset = 0;           // where the buffer's byte 0 lies in that file
    std::vector<unsigned char> bytes;  // a data URI's decoded bytes (fd -1)
};

struct BufferView {
    uint32_t buffer = 0;
    uint64_t offset = 0, length = 0;
    uint32_t stride = 0;  // 0: tightly packed
};

// ---- Accessors (gltf_accessors.cpp) ----
enum Component : uint32_t {
    kByte = 5120,
    kUnsignedByte = 5121,
    kShort = 5122,
    kUnsignedShort = 5123,
    kUnsignedInt = 5125,
    kFloat = 5126
};

// One accessor's elements, bounds-checked, in memory: either a view into a
// buffer held whole or bytes read for it alone (sparse values applied).
struct AccessorData {
    const unsigned char* base = nullptr;
    size_t stride = 0;  // bytes from one element to the next
    uint32_t componentType = kFloat;
    int components = 0;
    size_t count = 0;
    bool normalized = false;
    Bytes storage;  // kept between reads, so its pages are touched once

    // Component c of element i as the accessor means it (normalised integers to [0,1] or [-1,1]).
    float get(size_t i, int c) const;
    // Element i as an unsigned integer (indices, sparse indices).
    uint32_t index(size_t i) const;
    // The first n components of element i (floats copied as they are).
    void vec(size_t i, int n, float* out) const {
        if (componentType == kFloat) {
            std::memcpy(out, base + i * stride, sizeof(float) * static_cast<size_t>(n));
            return;
        }
        for (int c = 0; c < n; ++c) out[c] = get(i, c);
    }
};

// A primitive's vertex attributes, ready for the split into objects.
struct PrimitiveAttributes {
    AccessorData position, normal, base, lightmap;
    bool hasNormal = false, hasBase = false, hasLightmap = false;
};

struct Document;

// ---- Materials (gltf_materials.cpp) ----
// What a primitive needs of its material: where it lies in model.materials,
// the texture coordinate sets of the base map and the lightmap, and the
// base map's KHR_texture_transform (u' = m0 u + m1 v + m2, v' = m3 u + m4 v + m5).
struct MaterialUse {
    int32_t materialRef = 0;
    int baseTexCoord = 0;
    int lightmapTexCoord = -1;  // -1: the material has no lightmap
    bool transformed = false;
    float uvTransform[6] = {1, 0, 0, 0, 1, 0};
};

// ---- The document (gltf_container.cpp keeps it; gltf_reader.cpp runs the stages) ----
struct Document {
    const char* path = nullptr;
    std::string fileName;  // the scene file's own name, for labels of images it holds
    const ReadOptions* options = nullptr;
    Model* model = nullptr;
    SceneInfo* info = nullptr;
    Object root;
    // The top-level arrays, held once: a DOM array is walked, not indexed.
    std::vector<Object> accessors, bufferViews, nodes, meshes, materialObjects, textures, images, cameras, scenes;
    std::vector<Object> lights;  // KHR_lights_punctual's, read when a node first asks
    bool lightsRead = false;
    bool binary = false;
    int glbFd = -1;
    uint64_t glbBinOffset = 0, glbBinLength = 0;
    bool hasGlbBin = false;
    std::vector<Buffer> buffers;
    std::vector<BufferView> views;
    std::vector<MaterialUse> materials;  // one per glTF material
    int32_t defaultMaterial = -1;        // model.materials index for primitives without one
    std::vector<int32_t> imageTexture;   // glTF image -> textureNames index (-2 not yet read)
    bool warnedPointsAndLines = false;
    uint64_t emitted = 0;  // vertices and triangles of every instance so far
    // Scratch of the primitive being read, kept from one to the next.
    PrimitiveAttributes attributes;
    AccessorData indices;
    std::vector<uint32_t> corners, globals;
    std::vector<int32_t> local;
    std::vector<Face> faces;
    bool dracoUsed = false;

    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document();
    void warn(const std::string& place, const std::string& text) const;
};

// Opens doc.path and gives its JSON text with simdjson's padding after it:
// the whole .gltf, or a .glb's JSON chunk (its BIN chunk noted in doc).
std::unique_ptr<unsigned char[]> readContainer(Document& doc, size_t& jsonLength);
// The root object; `parser` holds the DOM it lives in. JSON that does not
// parse fails at the byte where it goes wrong.
Object parseJson(Document& doc, simdjson::dom::parser& parser, const unsigned char* text, size_t length);

// The first byte where JSON text stops following the grammar, and what is
// wrong there (gltf_json_syntax.cpp); false when the text follows it.
struct JsonFault {
    size_t offset = 0;
    const char* what = "";
};
bool findJsonFault(const unsigned char* text, size_t length, JsonFault& fault);

void readBuffers(Document& doc);
void readBufferViews(Document& doc);
// The bytes [offset, offset + length) of a buffer; read into `scratch` when
// the buffer lies in a file. Raises at `place` when they are not all there.
const unsigned char* bufferBytes(const Document& doc, uint32_t buffer, uint64_t offset, uint64_t length, Bytes& scratch,
                                 const std::string& place);
// An accessor's elements; raises naming /accessors/i and the member at fault.
void readAccessor(const Document& doc, uint64_t index, AccessorData& out);
std::string decodeUri(const std::string& uri);
// True for "data:" URIs; their bytes into `out`, or a raise at `place`.
bool decodeDataUri(const std::string& uri, std::vector<unsigned char>& out, const std::string& place);

void checkRequiredExtensions(Document& doc);
void readMaterials(Document& doc);
int32_t defaultMaterial(Document& doc);
void readSceneTree(Document& doc);

// One drawn mesh instance: world matrix (column-major 4x4, double) and
// whether it mirrors (negative determinant: the winding flips).
struct Placement {
    double world[16];
    double normal[9];  // inverse transpose of the upper 3x3, column-major
    bool mirrored = false;
};
void readMeshInstance(Document& doc, uint64_t mesh, const Placement& placement, const std::string& nodeName);
void addCamera(Document& doc, uint64_t camera, uint64_t node, const Placement& placement, const std::string& nodeName);
void addLight(Document& doc, uint64_t light, const Placement& placement);
size_t lightCount(Document& doc);

#if defined(LUMIVAR_HAVE_DRACO)
// A KHR_draco_mesh_compression primitive through libdraco
// (gltf_draco.cpp): its attributes as float accessors and its triangles as
// corner triples, in the file's winding.
void decodeDraco(const Document& doc, Object extension, const std::string& path, const MaterialUse& use,
                 PrimitiveAttributes& out, std::vector<uint32_t>& corners);
#endif

}  // namespace gltf
}  // namespace scenefile
