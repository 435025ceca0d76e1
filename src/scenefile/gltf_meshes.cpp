// Primitives into GeomObjects. A primitive's triangles (lists, strips and
// fans; points and lines are passed over) are checked against its vertex
// count, then cut into runs of at most kMaxObjectVertices vertices, each
// run one object whose faces index its own vertices. Positions and normals
// are taken to world space here, so every object keeps the identity
// rotation; texture coordinates are turned to the program's convention
// (v up from the image's bottom row: glTF's v runs down from its top row).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <system_error>
#include <utility>

#include "scenefile/gltf_local.h"

namespace scenefile {
namespace gltf {

namespace {

// Vertices and triangles of all mesh instances together. Shared nodes can
// multiply a small file into any amount of geometry; ten million triangles
// is past what the program walks through, and far past honest scenes.
constexpr uint64_t kMaxSceneElements = uint64_t(1) << 25;

// Objects from this many vertices up are filled by two threads; below it a
// thread costs more than it saves.
constexpr size_t kThreadedVertices = 8192;

// An absent attribute returns false and leaves `out` holding whatever an earlier primitive put
// there, so callers must go by the result and not by `out`. A vertexCount of 0 switches the count
// check off: POSITION is read that way, since its own count is what the other attributes are then
// held to.
bool readAttribute(const Document& doc, Object attributes, const std::string& path, const std::string& name,
                   int components, size_t vertexCount, AccessorData& out) {
    const int64_t a = memberIndex(attributes, path, name.c_str(), doc.accessors.size());
    if (a < 0) return false;
    readAccessor(doc, static_cast<uint64_t>(a), out);
    if (out.components != components)
        raise(indexPath("accessors", a) + "/type",
              name + " needs " + std::to_string(components) + " components, not " + std::to_string(out.components));
    if (vertexCount && out.count != vertexCount)
        raise(indexPath("accessors", a) + "/count", name + " has " + std::to_string(out.count) + " elements for " +
                                                        std::to_string(vertexCount) + " positions");
    return true;
}

// Index is the stored component type, so each width gets its own tight loop. The loop only gathers
// faults into `bad`, without branching per element, and memcpy keeps the read legal when the
// accessor's bytes are not aligned for Index.
template <typename Index>
void checkedIndices(const AccessorData& a, size_t vertexCount, const std::string& place, std::vector<uint32_t>& out) {
    const size_t n = a.count;
    out.resize(n);
    uint32_t* o = out.data();
    uint32_t bad = 0;
    for (size_t i = 0; i < n; ++i) {
        Index v;
        std::memcpy(&v, a.base + i * a.stride, sizeof v);
        o[i] = v;
        bad |= static_cast<uint32_t>(v >= vertexCount);
    }
    // The second walk happens only on failure, to name the first offending element. With 4
    // vertices, indices 0, 1, 4 raise for index 4 at element 2, because valid indices end at 3.
    if (!bad) return;
    for (size_t i = 0; i < n; ++i)
        if (o[i] >= vertexCount)
            raise(place, "index " + std::to_string(o[i]) + " at element " + std::to_string(i) + " is past the " +
                             std::to_string(vertexCount) + " vertices");
}

// The primitive's triangles as corner triples into its vertices.
void triangles(Document& doc, Object primitive, const std::string& path, uint64_t mode, size_t vertexCount,
               bool mirrored, std::vector<uint32_t>& corners) {
    AccessorData& indices = doc.indices;
    const int64_t ia = memberIndex(primitive, path, "indices", doc.accessors.size());
    // A triangle list is already corner triples, so it is read straight into `corners`. Strips and
    // fans have to be expanded, so their indices go to doc.globals first; split() clears that
    // scratch before using it for its own runs, after this function is done with it.
    std::vector<uint32_t>& list = mode == 4 ? corners : doc.globals;
    if (ia >= 0) {
        readAccessor(doc, static_cast<uint64_t>(ia), indices);
        const std::string ip = indexPath("accessors", ia);
        if (indices.components != 1) raise(ip + "/type", "indices must be SCALAR");
        switch (indices.componentType) {
            case kUnsignedByte: checkedIndices<uint8_t>(indices, vertexCount, ip, list); break;
            case kUnsignedShort: checkedIndices<uint16_t>(indices, vertexCount, ip, list); break;
            case kUnsignedInt: checkedIndices<uint32_t>(indices, vertexCount, ip, list); break;
            default: raise(ip + "/componentType", "indices must be unsigned bytes, shorts or ints");
        }
    } else {
        // Without indices the vertices are taken in file order. The cast loses nothing because
        // readMeshInstance has already refused counts that do not fit 32 bits.
        list.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) list[i] = static_cast<uint32_t>(i);
    }
    const size_t n = list.size();
    if (mode == 4) {
        // A trailing incomplete triple is dropped: 8 indices keep 6. `n` still holds 8 below, but
        // the loop's test stops after the triples at 0 and 3, inside the shortened vector.
        corners.resize(n / 3 * 3);
        // A mirroring placement turns triangles inside out, so exchanging two corners restores the
        // facing the file meant.
        if (mirrored)
            for (size_t i = 0; i + 2 < n; i += 3) std::swap(corners[i + 1], corners[i + 2]);
        return;
    }
    corners.clear();
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        corners.push_back(a);
        corners.push_back(mirrored ? c : b);
        corners.push_back(mirrored ? b : c);
    };
    // The guard matters because n is unsigned: with one index, n - 2 would wrap round to a huge
    // reservation.
    if (n >= 3) corners.reserve((n - 2) * 3);
    if (mode == 5) {
        // Each further strip index makes a triangle with the two before it, which reverses the
        // winding every other time. Odd triangles swap their first two corners to undo that:
        // indices 0, 1, 2, 3 give (0, 1, 2) and (2, 1, 3).
        for (size_t i = 0; i + 2 < n; ++i) {
            if (i % 2 == 0)
                add(list[i], list[i + 1], list[i + 2]);
            else
                add(list[i + 1], list[i], list[i + 2]);
        }
    } else {
        // Every fan triangle shares the first index, placed last here; rotating the corners does
        // not change the winding. Indices 0, 1, 2, 3 give (1, 2, 0) and (2, 3, 0).
        for (size_t i = 1; i + 1 < n; ++i) add(list[i], list[i + 1], list[0]);
    }
}

// `globals` maps an object's vertices to the accessor's elements, and null means they are the
// same. A null `transform` leaves the coordinates as stored, apart from the flip of v.
void fillTexVerts(const AccessorData& uv, const uint32_t* globals, size_t count, const MaterialUse* transform,
                  TexVert* out) {
    for (size_t i = 0; i < count; ++i) {
        const size_t g = globals ? globals[i] : i;
        float t[2];
        uv.vec(g, 2, t);
        float u = t[0], v = t[1];
        if (transform) {
            const float* m = transform->uvTransform;
            const float tu = m[0] * u + m[1] * v + m[2];
            const float tv = m[3] * u + m[4] * v + m[5];
            u = tu, v = tv;
        }
        out[i].u = u;
        // The flip comes after the transform, because the transform is defined on glTF's downward
        // v. A v of 0.25 with no transform becomes 0.75; flipping first would send offsets and
        // rotations the wrong way.
        out[i].v = 1.0f - v;
    }
}

// What stays the same for all objects cut from one primitive. The pointers are borrowed from
// readMeshInstance's current iteration and from doc, so an Emit must not outlive that iteration.
struct Emit {
    Document* doc;
    const PrimitiveAttributes* attributes;
    const Placement* placement;
    const MaterialUse* use;
    std::string name;
    // The JSON path blamed for a bad position: the POSITION accessor, or the Draco extension when
    // the vertices were decoded from it.
    std::string positionPlace;
    // Objects emitted so far. The first keeps the plain name, the second is called "part 2".
    int part = 0;
};

// One object from its vertices (global indices, or all of them when null) and local faces.
void emitObject(Emit& e, const uint32_t* globals, size_t vertexCount, const Face* faces, size_t faceCount) {
    Model& model = *e.doc->model;
    model.objects.emplace_back();
    GeomObject& object = model.objects.back();
    std::string name = e.name;
    if (e.part > 0) name += " part " + std::to_string(e.part + 1);
    std::snprintf(object.name, sizeof object.name, "%s", name.c_str());
    ++e.part;
    object.materialRef = e.use->materialRef;
    Mesh& m = object.mesh;
    const PrimitiveAttributes& a = *e.attributes;

    // The faces and texture coordinates on a second thread while this one
    // places vertices and normals: the two halves share nothing but their
    // inputs, and a large object's time is mostly first touches of new pages.
    auto coordinates = [&] {
        // The faces are copied because the caller's array is scratch that split() overwrites for
        // the next run.
        m.faces = new Face[faceCount];
        m.faceCount = static_cast<int32_t>(faceCount);
        std::memcpy(m.faces, faces, faceCount * sizeof(Face));
        if (a.hasBase) {
            m.tverts0 = new TexVert[vertexCount];
            m.tvertCount0 = static_cast<int32_t>(vertexCount);
            fillTexVerts(a.base, globals, vertexCount, e.use->transformed ? e.use : nullptr, m.tverts0);
            // Texture vertices are laid out one for one with the object's vertices, so the texture
            // faces are the same index triples as the mesh faces.
            m.tfaces0 = new Face[faceCount];
            std::memcpy(m.tfaces0, faces, faceCount * sizeof(Face));
        }
        if (a.hasLightmap) {
            m.tverts1 = new TexVert[vertexCount];
            m.tvertCount1 = static_cast<int32_t>(vertexCount);
            fillTexVerts(a.lightmap, globals, vertexCount, nullptr, m.tverts1);
            m.tfaces1 = new Face[faceCount];
            std::memcpy(m.tfaces1, faces, faceCount * sizeof(Face));
        }
    };
    // Declared after `coordinates`, so it is destroyed first, and a future from std::async waits
    // for its thread when destroyed. A raise in the position loop below therefore cannot unwind
    // the lambda and the locals it refers to while the thread still uses them.
    std::future<void> side;
    if (vertexCount >= kThreadedVertices) {
        try {
            // If no thread can be started, `side` stays invalid and the same work runs on this
            // thread just below.
            side = std::async(std::launch::async, coordinates);
        } catch (const std::system_error&) {
        }
    }
    if (!side.valid()) coordinates();

    const double* w = e.placement->world;
    m.vertices = new Vec3[vertexCount];
    m.vertexCount = static_cast<int32_t>(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        const size_t g = globals ? globals[i] : i;
        float q[3];
        a.position.vec(g, 3, q);
        const double x = q[0], y = q[1], z = q[2];
        const float wx = static_cast<float>(w[0] * x + w[4] * y + w[8] * z + w[12]);
        const float wy = static_cast<float>(w[1] * x + w[5] * y + w[9] * z + w[13]);
        const float wz = static_cast<float>(w[2] * x + w[6] * y + w[10] * z + w[14]);
        // Tested after narrowing to float, so a finite position that a large node scale pushes
        // past float's range is caught too. The message gives `g`, the vertex's number in the
        // file, not its number within this object.
        if (!std::isfinite(wx) || !std::isfinite(wy) || !std::isfinite(wz))
            raise(e.positionPlace,
                  "position " + std::to_string(g) + " is not a finite number" +
                      (std::isfinite(x) && std::isfinite(y) && std::isfinite(z) ? " once placed by its node" : ""));
        m.vertices[i] = Vec3(wx, wy, wz);
    }
    if (a.hasNormal) {
        const double* n = e.placement->normal;
        m.vertexNormals = new Vec3[vertexCount];
        for (size_t i = 0; i < vertexCount; ++i) {
            const size_t g = globals ? globals[i] : i;
            float q[3];
            a.normal.vec(g, 3, q);
            const double x = q[0], y = q[1], z = q[2];
            // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling
            // but changes their length, hence the renormalising. A zero or non-finite length gives
            // a zero normal instead of a division that would spread NaN.
            double nx = n[0] * x + n[3] * y + n[6] * z, ny = n[1] * x + n[4] * y + n[7] * z,
                   nz = n[2] * x + n[5] * y + n[8] * z;
            const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (len > 0.0 && std::isfinite(len))
                nx /= len, ny /= len, nz /= len;
            else
                nx = ny = nz = 0.0;
            m.vertexNormals[i] = Vec3(static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz));
        }
        // Face normals beside the file's vertex normals, from the corners.
        m.faceNormals = new Vec3[faceCount];
        // This has to follow the position loop, since it reads the placed vertices. The corners
        // were already swapped for mirrored placements, so the normals agree with the final
        // winding.
        for (size_t f = 0; f < faceCount; ++f) {
            const Vec3& p0 = m.vertices[faces[f].a];
            const Vec3& p1 = m.vertices[faces[f].b];
            const Vec3& p2 = m.vertices[faces[f].c];
            const float ux = p1.x - p0.x, uy = p1.y - p0.y, uz = p1.z - p0.z;
            const float vx = p2.x - p0.x, vy = p2.y - p0.y, vz = p2.z - p0.z;
            // The cross product of the two edges from p0. Corners (0,0,0), (1,0,0), (0,1,0) give
            // (0,0,1). A triangle with no area has length 0 and keeps its zero vector.
            float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
            const float len = std::sqrt(cx * cx + cy * cy + cz * cz);
            if (len > 0.0f) cx /= len, cy /= len, cz /= len;
            m.faceNormals[f] = Vec3(cx, cy, cz);
        }
    }
    if (side.valid()) side.get();  // its exception, if any, is this read's
}

// Runs of whole triangles, each run using at most kMaxObjectVertices vertices.
void split(Emit& e, const std::vector<uint32_t>& corners, size_t vertexCount) {
    const size_t triangleCount = corners.size() / 3;
    std::vector<Face>& faces = e.doc->faces;
    // The scratch only grows, so it may be longer than this primitive needs; the face count is
    // passed along separately for that reason.
    if (faces.size() < triangleCount) faces.resize(triangleCount);
    Face* out = faces.data();
    const uint32_t* c = corners.data();
    // The usual case: the primitive fits one object, its indices are kept as they are, and null
    // globals say so. Vertices that no triangle uses are kept as well. The 16-bit casts rely on
    // kMaxObjectVertices being no more than 65536.
    if (vertexCount <= static_cast<size_t>(kMaxObjectVertices)) {
        for (size_t t = 0; t < triangleCount; ++t, c += 3) {
            out[t].a = static_cast<uint16_t>(c[0]);
            out[t].b = static_cast<uint16_t>(c[1]);
            out[t].c = static_cast<uint16_t>(c[2]);
        }
        emitObject(e, nullptr, vertexCount, out, triangleCount);
        return;
    }
    // `local` gives a vertex's index in the current run, or -1 when it is not in it; `globals` is
    // the reverse. The two must change together. A vertex used by several runs is copied into each
    // of them.
    std::vector<int32_t>& local = e.doc->local;
    local.assign(vertexCount, -1);
    std::vector<uint32_t>& globals = e.doc->globals;
    globals.clear();
    size_t n = 0;  // faces of the run
    for (size_t t = 0; t < triangleCount; ++t, c += 3) {
        size_t fresh = 0;
        // Counts the distinct vertices this triangle would add, so a repeated corner counts once:
        // (7, 7, 9), with neither in the run yet, adds two.
        for (int k = 0; k < 3; ++k)
            if (local[c[k]] < 0 && (k == 0 || c[k] != c[0]) && (k < 2 || c[k] != c[1])) ++fresh;
        // The run is closed before the triangle is added, so no triangle straddles two objects.
        // With room for two more vertices and three fresh ones, the triangle opens the next run.
        if (globals.size() + fresh > static_cast<size_t>(kMaxObjectVertices)) {
            emitObject(e, globals.data(), globals.size(), out, n);
            // Only the entries this run touched are reset, which spares a pass over the whole
            // primitive for each run. It must come before the clear, as `globals` is the list of
            // them.
            for (uint32_t g : globals) local[g] = -1;
            globals.clear();
            n = 0;
        }
        uint16_t f[3];
        for (int k = 0; k < 3; ++k) {
            int32_t& l = local[c[k]];
            if (l < 0) {
                l = static_cast<int32_t>(globals.size());
                globals.push_back(c[k]);
            }
            f[k] = static_cast<uint16_t>(l);
        }
        // Writing from the start of the buffer again is fine: emitObject has copied the previous
        // run's faces, and n never passes t.
        out[n].a = f[0];
        out[n].b = f[1];
        out[n].c = f[2];
        ++n;
    }
    if (n > 0) emitObject(e, globals.data(), globals.size(), out, n);
}

}  // namespace

// Bakes one placement of a mesh into new objects; nothing is shared between calls, so a mesh
// placed three times is read and stored three times. The scratch in doc is reused for each
// primitive, so calls on one Document must not overlap.
void readMeshInstance(Document& doc, uint64_t meshIndex, const Placement& placement, const std::string& nodeName) {
    const std::string meshPath = indexPath("meshes", meshIndex);
    Array primitives;
    if (!memberArray(doc.meshes[meshIndex], meshPath, "primitives", primitives)) raise(meshPath, "no primitives");
    const size_t primitiveCount = primitives.size();
    size_t p = 0;
    std::vector<uint32_t>& corners = doc.corners;
    for (Element pe : primitives) {
        const std::string path = meshPath + "/primitives/" + std::to_string(p);
        const Object primitive = asObject(pe, path);
        // The number is taken before any primitive is skipped, so the "#" in an object's name is
        // its position in the file.
        const size_t thisPrimitive = p++;
        const uint64_t mode = memberCount(primitive, path, "mode", 4);
        if (mode > 6) raise(path + "/mode", "mode " + std::to_string(mode) + " is not a glTF primitive mode");
        if (mode < 4) {
            if (!doc.warnedPointsAndLines)
                doc.warn(path, "points and lines are passed over (only triangles are drawn)");
            doc.warnedPointsAndLines = true;
            continue;
        }
        Object attributeObject;
        if (!memberObject(primitive, path, "attributes", attributeObject)) raise(path, "no attributes");
        const std::string ap = path + "/attributes";
        const int64_t materialIndex = memberIndex(primitive, path, "material", doc.materials.size());
        // The default material is created only once some primitive needs it. Its use has just
        // materialRef set, leaving texture coordinate set 0, no transform and no lightmap.
        const MaterialUse use = materialIndex >= 0 ? doc.materials[materialIndex] : MaterialUse{defaultMaterial(doc)};

        PrimitiveAttributes& a = doc.attributes;
        // The accessors still hold the previous primitive's data, so these flags alone say which
        // of them belong to this one.
        a.hasNormal = a.hasBase = a.hasLightmap = false;
        const int64_t positionAccessor = memberIndex(attributeObject, ap, "POSITION", doc.accessors.size());
        if (positionAccessor < 0) {
            doc.warn(path, "a primitive without POSITION is passed over");
            continue;
        }
        std::string positionPlace = indexPath("accessors", positionAccessor);
        size_t vertexCount = 0;
        bool decoded = false;
#if defined(LUMIVAR_HAVE_DRACO)
        Object extensions, draco;
        if (memberObject(primitive, path, "extensions", extensions) &&
            memberObject(extensions, path + "/extensions", "KHR_draco_mesh_compression", draco)) {
            positionPlace = path + "/extensions/KHR_draco_mesh_compression";
            if (mode != 4) raise(path + "/mode", "a KHR_draco_mesh_compression primitive must be triangles");
            decodeDraco(doc, draco, positionPlace, use, a, corners);
            // decodeDraco gives the file's winding, so the swap for mirroring is done here; on the
            // other path triangles() does it.
            if (placement.mirrored)
                for (size_t t = 0; t + 2 < corners.size(); t += 3) std::swap(corners[t + 1], corners[t + 2]);
            vertexCount = a.position.count;
            decoded = true;
        }
#endif
        // Without libdraco an extension that is only used (not required) has
        // its uncompressed copy in the accessors, which are read instead.
        if (!decoded) {
            readAttribute(doc, attributeObject, ap, "POSITION", 3, 0, a.position);
            vertexCount = a.position.count;
            // Corners are 32-bit, so a larger count could not be indexed.
            if (vertexCount > 0xFFFFFFFFu) raise(positionPlace + "/count", "too many vertices");
            a.hasNormal = readAttribute(doc, attributeObject, ap, "NORMAL", 3, vertexCount, a.normal);
            // The material picks the set: baseTexCoord 1 reads TEXCOORD_1. A primitive lacking
            // that set simply gets no base coordinates.
            a.hasBase = readAttribute(doc, attributeObject, ap, "TEXCOORD_" + std::to_string(use.baseTexCoord), 2,
                                      vertexCount, a.base);
            if (use.lightmapTexCoord >= 0)
                a.hasLightmap =
                    readAttribute(doc, attributeObject, ap, "TEXCOORD_" + std::to_string(use.lightmapTexCoord), 2,
                                  vertexCount, a.lightmap);
            triangles(doc, primitive, path, mode, vertexCount, placement.mirrored, corners);
        }
        if (corners.empty()) continue;
        // Counted before split() allocates the objects, and added up over all instances. A
        // primitive of 1000 vertices and 2000 triangles adds 3000 each time, so its 11185th
        // instance passes the limit of 33554432.
        doc.emitted += vertexCount + corners.size() / 3;
        if (doc.emitted > kMaxSceneElements)
            raise(path, "the scene's mesh instances come to more than " + std::to_string(kMaxSceneElements) +
                            " vertices and triangles");

        Emit e{&doc, &a, &placement, &use, nodeName, positionPlace};
        // With the part suffix, a second object cut from primitive 1 of node "Hull" is named "Hull
        // #1 part 2".
        if (primitiveCount > 1) e.name += " #" + std::to_string(thisPrimitive);
        split(e, corners, vertexCount);
    }
}

}  // namespace gltf
}  // namespace scenefile
