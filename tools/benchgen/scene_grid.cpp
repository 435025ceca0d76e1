/*
 * Turns one loaded scene into a larger one by repeating its objects on a grid in x and z.
 * readSource loads and checks the scene; its face count and bounds then set the grid's shape and
 * pitch in writeGrid. There a temporary Grid borrows the source's arrays, owning only the moved
 * vertices, and must live until the writer returns.
 */
#include "scene_grid.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "scenefile/ase_writer.h"

namespace benchgen {

namespace {

// Gap between neighbouring copies: rooms never touch.
constexpr float kGapMetres = 4.0f;

// The grid as one Model whose copies share the source's arrays but for their
// positions (a grid of millions of faces holds each mesh once). The shared
// arrays are let go of before the Model would free them.
class Grid {
public:
    // Only a reference is kept, so the source must outlive the grid.
    explicit Grid(const Model& source) : source_(source) {}
    // This body runs before `model` is destroyed: the vertices are the grid's own and are freed
    // here, while the blank Mesh drops the borrowed pointers unfreed.
    ~Grid() {
        for (GeomObject& o : model.objects) {
            delete[] o.mesh.vertices;
            o.mesh = Mesh();
        }
        for (Material& m : model.materials) m.subMaterials = nullptr;
        model.textureNames.clear();
    }

    // Moving a copy keeps its vertex count and order, so the shared face indices still fit the new
    // vertices.
    void addCopy(size_t object, long copy, const Vec3& offset) {
        const GeomObject& from = source_.objects[object];
        model.objects.push_back(from);
        GeomObject& to = model.objects.back();
        // Copy 0 keeps its name; copy 3 of "Box01" becomes "Box01_3". The base is cut at 100
        // characters to leave room for the number.
        if (copy > 0) std::snprintf(to.name, sizeof to.name, "%.100s_%ld", from.name, copy);
        to.mesh.vertices = new Vec3[static_cast<size_t>(from.mesh.vertexCount)];
        for (int32_t v = 0; v < from.mesh.vertexCount; ++v) {
            const Vec3& p = from.mesh.vertices[v];
            to.mesh.vertices[v] = Vec3(p.x + offset.x, p.y + offset.y, p.z + offset.z);
        }
    }

    Model model;

private:
    const Model& source_;
};

}  // namespace

bool readSource(const char* path, SourceScene& scene, std::string& reason) {
    if (!scenefile::readScene(path, scenefile::ReadOptions{}, scene.model, scene.info)) {
        reason = scene.model.lastError;
        return false;
    }
    scene.name = std::filesystem::path(path).stem().string();
    scene.faces = 0;
    // writeGrid passes over the same objects, so a total above zero means every full copy adds
    // faces and its loop ends.
    for (const GeomObject& o : scene.model.objects)
        if (o.mesh.vertices && o.mesh.faces) scene.faces += o.mesh.faceCount;
    if (scene.faces == 0 || scene.info.bounds.empty) {
        reason = std::string(path) + " holds no objects with faces";
        return false;
    }
    // The reference lets the pointer be replaced in place. The new name is built before the old
    // one is freed, as it is derived from it.
    for (char*& name : scene.model.textureNames) {
        const std::string own = std::filesystem::path(name).filename().string();
        std::free(name);
        name = strdup(own.c_str());
    }
    return true;
}

long writeGrid(const SourceScene& scene, long targetFaces, const char* path, std::string& reason) {
    const Model& source = scene.model;
    // Rounded up: 3000 faces and target 10000 give 4 copies in 2 columns, so copy 3 lands in
    // column 1, row 1.
    const long copies = (targetFaces + scene.faces - 1) / scene.faces;
    const long columns = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(copies))));
    const scenefile::SceneBounds& b = scene.info.bounds;
    const float pitchX = b.hi.x - b.lo.x + kGapMetres, pitchZ = b.hi.z - b.lo.z + kGapMetres;

    Grid grid(source);
    grid.model.materials = source.materials;  // their sub-materials shared, let go of by Grid
    grid.model.textureNames = source.textureNames;
    long written = 0;
    for (long copy = 0; written < targetFaces; ++copy) {
        // Rows run towards -z: the file's +y, where the exporter's grid grows.
        const Vec3 offset(static_cast<float>(copy % columns) * pitchX, 0.0f,
                          -static_cast<float>(copy / columns) * pitchZ);
        // The target is tested before each object, so the last copy may hold only the first of the
        // source's objects.
        for (size_t o = 0; o < source.objects.size() && written < targetFaces; ++o) {
            const Mesh& m = source.objects[o].mesh;
            if (!m.vertices || !m.faces || m.faceCount == 0) continue;
            grid.addCopy(o, copy, offset);
            written += m.faceCount;
        }
    }
    scenefile::AseLayout layout;
    layout.comment = "AsciiExport Version  2,00 - lumivar-benchgen";
    layout.exporterFields = true;
    layout.sceneFileName = scene.name + ".max";
    layout.materialsAsGiven = true;
    layout.crlf = true;
    if (!scenefile::writeAseScene(path, grid.model, {}, nullptr, layout, reason)) return -1;
    return written;
}

}  // namespace benchgen
