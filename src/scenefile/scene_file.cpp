// readScene: the reader the content asks for, then preparation and bounds.
#include "scenefile/scene_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "math/vector.h"
#include "model/model.h"
#include "scenefile/scenefile_local.h"

namespace scenefile {

const char* formatName(Format format) {
    switch (format) {
        case Format::Ase: return "ASCII scene export";
        case Format::Gltf: return "glTF 2.0";
        case Format::Glb: return "glTF 2.0 binary";
        case Format::Obj: return "OBJ";
        case Format::Assimp: return "assimp";
        case Format::Unknown: break;
    }
    return "unknown";
}

// Detection, reading, preparation and bounds run in that order, each on what the step before left
// in model and info. A failed reader ends the call before preparation, so info may then be only
// partly filled.
int readScene(const char* path, const ReadOptions& options, Model& model, SceneInfo& info) {
    model.clear();
    info = SceneInfo{};
    std::string why;
    const Format format = detectFormat(path, why);
    // Set before any reader runs, so a caller still learns the detected format when the read
    // fails.
    info.format = format;
    int ok = 0;
    switch (format) {
        case Format::Ase: ok = readAseScene(path, options, model, info); break;
        case Format::Gltf:
        case Format::Glb: ok = readGltfScene(path, options, model, info); break;
        case Format::Obj: ok = readObjScene(path, options, model, info); break;
        case Format::Assimp:
            ok = options.useAssimp ? readAssimpScene(path, options, model, info)
                                   : fail(model, path, "", "this file is for assimp, which this read leaves out");
            break;
        case Format::Unknown:
            // The ASCII export's reader says "Unable to find the file" in its
            // own box for a file that is not there; keep that.
            if (why.empty()) return readAseScene(path, options, model, info);
            // A non-empty reason means the file was opened but no reader takes it; ok stays 0, so
            // the message box below shows this text.
            fail(model, path, "", why);
            break;
    }
    if (!ok) {
        if (format != Format::Ase && model.lastError[0]) showModelMessage(model.lastError, "Error");
        return 0;
    }
    if (format != Format::Ase) markMaterialsWithoutLightmap(model);
    // Must come before prepareGeometry, which computes missing normals; afterwards given and
    // computed ones could not be told apart.
    for (const GeomObject& o : model.objects) info.normalsGiven.push_back(o.mesh.faceNormals && o.mesh.vertexNormals);
    if (!model.prepareGeometry(info.swapAxes, info.scale)) return 0;
    // Taken after preparation, because the axis swap and scale move the vertices.
    info.bounds = sceneBounds(model);
    return 1;
}

void markMaterialsWithoutLightmap(Model& model) {
    // The count and pointer tests come first, so that subMaterials[1] is read only where it
    // exists. The flag is written either way, clearing an old mark.
    for (Material& m : model.materials)
        m.noLightmap = m.subMaterialCount >= 2 && m.subMaterials && m.subMaterials[1].textureIndex < 0 ? 1 : 0;
}

SceneBounds sceneBounds(const Model& model) {
    // Plain comparisons, which compile to the processor's min and max: the
    // positions of a read Model are finite, and this runs over every vertex
    // of every load.
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const GeomObject& object : model.objects) {
        const Mesh& m = object.mesh;
        if (!m.vertices) continue;
        for (int32_t i = 0; i < m.vertexCount; ++i) {
            const Vec3& v = m.vertices[i];
            lo[0] = v.x < lo[0] ? v.x : lo[0];
            lo[1] = v.y < lo[1] ? v.y : lo[1];
            lo[2] = v.z < lo[2] ? v.z : lo[2];
            hi[0] = v.x > hi[0] ? v.x : hi[0];
            hi[1] = v.y > hi[1] ? v.y : hi[1];
            hi[2] = v.z > hi[2] ? v.z : hi[2];
        }
    }
    SceneBounds b;
    // With no vertices lo stays +infinity and hi -infinity, so the test fails and the default
    // empty box is returned. One axis is enough, since each vertex updates all three. A single
    // vertex at x = 2 gives lo = hi = 2: a box without size, but not empty.
    if (!(lo[0] <= hi[0])) return b;
    b.empty = false;
    b.lo = Vec3(lo[0], lo[1], lo[2]);
    b.hi = Vec3(hi[0], hi[1], hi[2]);
    return b;
}

// Overwrites normals already there and allocates the array only if missing; the mesh keeps it.
// False means only that this allocation failed; a mesh without faces or vertices counts as done.
// Face indices are not checked here, so they must already be in range.
bool fillFaceNormals(GeomObject& object) {
    Mesh& m = object.mesh;
    if (m.faceCount <= 0 || !m.faces || !m.vertices) return true;
    if (!m.faceNormals) m.faceNormals = new (std::nothrow) Vec3[m.faceCount]();
    if (!m.faceNormals) return false;
    for (int32_t f = 0; f < m.faceCount; ++f) {
        const Face& face = m.faces[f];
        const Vec3& a = m.vertices[face.a];
        Vec3 n = cross(subtract(m.vertices[face.b], a), subtract(m.vertices[face.c], a));
        normalize(n);
        m.faceNormals[f] = n;
    }
    return true;
}

// Keeps the trailing slash: "scenes/room.obj" has its slash at 6, so n = 7 and "scenes/" is
// stored. A path without a slash gives an empty directory.
void setDirectory(Model& model, const char* path) {
    model.directory[0] = '\0';
    const char* slash = std::strrchr(path, '/');
    if (!slash) return;
    const size_t n = static_cast<size_t>(slash - path) + 1;
    // An overlong directory is left empty rather than cut short; >= keeps a byte for the
    // terminator.
    if (n >= sizeof model.directory) return;
    std::memcpy(model.directory, path, n);
    model.directory[n] = '\0';
}

// Returns 0 so a reader can report and leave in one statement. Text too long for lastError is cut,
// still terminated; path must not point into lastError itself.
int fail(Model& model, const char* path, const std::string& place, const std::string& reason) {
    if (place.empty())
        std::snprintf(model.lastError, sizeof model.lastError, "%s: %s", path, reason.c_str());
    else
        std::snprintf(model.lastError, sizeof model.lastError, "%s, %s: %s", path, place.c_str(), reason.c_str());
    return 0;
}

}  // namespace scenefile
