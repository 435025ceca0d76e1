// KHR_draco_mesh_compression through libdraco: the primitive's buffer view
// decoded into a mesh whose attributes the extension names by unique id,
// each turned into a float accessor; the triangles checked against the
// decoded point count.
#include <draco/compression/decode.h>
#include <draco/mesh/mesh.h>

#include <cstring>

#include "scenefile/gltf_local.h"

namespace scenefile {
namespace gltf {

namespace {

// Copies one named attribute into a tightly packed float accessor with one entry per decoded
// point. A name missing from ids returns false, so decodeDraco decides whether that matters; a
// name that is there but unusable raises. components may be at most 4, the size of v.
bool attribute(const draco::Mesh& mesh, Object ids, const std::string& path, const std::string& name, int components,
               AccessorData& out) {
    Element e;
    if (!member(ids, name.c_str(), e)) return false;
    uint64_t id;
    // Ids are 32-bit in libdraco, so without the range check the cast below would wrap: 4294967296
    // would turn into 0 and fetch another attribute.
    if (e.get_uint64().get(id) != simdjson::SUCCESS || id > 0xFFFFFFFFu)
        raise(path + "/attributes/" + name, "not an attribute id");
    const draco::PointAttribute* a = mesh.GetAttributeByUniqueId(static_cast<uint32_t>(id));
    if (!a) raise(path + "/attributes/" + name, "the compressed mesh has no attribute " + std::to_string(id));
    const size_t points = mesh.num_points();
    out = AccessorData{};
    out.componentType = kFloat;
    out.components = components;
    out.count = points;
    out.stride = static_cast<size_t>(components) * sizeof(float);
    out.storage.resize(points * out.stride);
    float* values = reinterpret_cast<float*>(out.storage.data());
    for (uint32_t p = 0; p < points; ++p) {
        float v[4] = {0, 0, 0, 0};
        // Points share stored values, so a point number must go through mapped_index before it can
        // select a value.
        if (!a->ConvertValue<float>(a->mapped_index(draco::PointIndex(p)), static_cast<int8_t>(components), v))
            raise(path + "/attributes/" + name, "values that do not convert to numbers");
        std::memcpy(values + p * components, v, sizeof(float) * components);
    }
    // Taken only after the resize, which may have moved the storage.
    out.base = out.storage.data();
    return true;
}

}  // namespace

void decodeDraco(const Document& doc, Object extension, const std::string& path, const MaterialUse& use,
                 PrimitiveAttributes& out, std::vector<uint32_t>& corners) {
    // With the number of views as limit, the index that comes back is either -1 (absent) or good
    // for doc.views.
    const int64_t view = memberIndex(extension, path, "bufferView", doc.views.size());
    if (view < 0) raise(path, "no bufferView");
    Object ids;
    if (!memberObject(extension, path, "attributes", ids)) raise(path, "no attributes");
    const BufferView& v = doc.views[view];
    // DecoderBuffer keeps the pointer it is given, not a copy, so the bytes have to stay valid
    // until the decode is done.
    Bytes scratch;
    const unsigned char* bytes = bufferBytes(doc, v.buffer, v.offset, v.length, scratch, path + "/bufferView");
    draco::DecoderBuffer buffer;
    buffer.Init(reinterpret_cast<const char*>(bytes), static_cast<size_t>(v.length));
    draco::Decoder decoder;
    auto decoded = decoder.DecodeMeshFromBuffer(&buffer);
    if (!decoded.ok()) raise(path, "libdraco cannot decode the mesh: " + decoded.status().error_msg_string());
    const std::unique_ptr<draco::Mesh> mesh = std::move(decoded).value();
    if (!mesh) raise(path, "libdraco gave no mesh");
    if (!attribute(*mesh, ids, path, "POSITION", 3, out.position)) raise(path + "/attributes", "no POSITION");
    out.hasNormal = attribute(*mesh, ids, path, "NORMAL", 3, out.normal);
    // Only POSITION is compulsory; the other attributes record their absence in a flag.
    out.hasBase = attribute(*mesh, ids, path, "TEXCOORD_" + std::to_string(use.baseTexCoord), 2, out.base);
    if (use.lightmapTexCoord >= 0)
        out.hasLightmap =
            attribute(*mesh, ids, path, "TEXCOORD_" + std::to_string(use.lightmapTexCoord), 2, out.lightmap);
    const uint32_t points = mesh->num_points();
    // Replaces whatever the caller had in corners with three entries a face: face 2 fills entries
    // 6 to 8.
    corners.clear();
    corners.reserve(static_cast<size_t>(mesh->num_faces()) * 3);
    for (uint32_t f = 0; f < mesh->num_faces(); ++f) {
        const draco::Mesh::Face& face = mesh->face(draco::FaceIndex(f));
        for (int k = 0; k < 3; ++k) {
            const uint32_t p = face[k].value();
            // The accessors above hold exactly points entries, so a corner equal to points would
            // already read past their end.
            if (p >= points)
                raise(path, "face " + std::to_string(f) + " names point " + std::to_string(p) + " of " +
                                std::to_string(points));
            corners.push_back(p);
        }
    }
}

}  // namespace gltf
}  // namespace scenefile
