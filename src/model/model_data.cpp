// Model lifetime: what the Model owns and how it lets go of it.
#include "model/model.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "image/texture.h"

// Frees what the Model holds through raw pointers, and trades whole models without copying their
// arrays. Mesh and Material have no destructors, so clear must release each record's arrays before
// emptying the vectors that hold the only pointers to them.
Model::~Model() {
    clear();
    std::vector<Material>().swap(materials);
    std::vector<GeomObject>().swap(objects);
    std::vector<char*>().swap(textureNames);
    std::vector<std::vector<unsigned char>>().swap(textureData);
}

void releaseMesh(Mesh& m) {
    delete[] m.tfaces0;
    delete[] m.faceNormals;
    delete[] m.faces;
    delete[] m.tverts0;
    delete[] m.vertexNormals;
    delete[] m.vertices;
    delete[] m.tfaces1;
    delete[] m.tverts1;
    // The counts keep their values, so a released mesh is recognised by its null pointers;
    // releasing it again is harmless.
    m.tfaces0 = nullptr;
    m.faceNormals = nullptr;
    m.faces = nullptr;
    m.tverts0 = nullptr;
    m.vertexNormals = nullptr;
    m.vertices = nullptr;
    m.tfaces1 = nullptr;
    m.tverts1 = nullptr;
}

void releaseMaterial(Material& material) {
    delete[] material.subMaterials;
    material.subMaterials = nullptr;
}

void Model::clear() {
    ++revision;
    for (GeomObject& object : objects) releaseMesh(object.mesh);
    objects.clear();
    for (Material& material : materials) releaseMaterial(material);
    materials.clear();
    // Names are released with free, so whoever adds one must allocate it with malloc or strdup,
    // not new[].
    for (char* name : textureNames) std::free(name);
    textureNames.clear();
    textureData.clear();
    delete[] textures;
    textures = nullptr;
    unreadableTextures.clear();
}

void Model::swap(Model& other) {
    materials.swap(other.materials);
    objects.swap(other.objects);
    textureNames.swap(other.textureNames);
    textureData.swap(other.textureData);
    std::swap(textures, other.textures);
    unreadableTextures.swap(other.unreadableTextures);
    std::swap(loadLightmaps, other.loadLightmaps);
    std::swap(directory, other.directory);
    std::swap(lastError, other.lastError);
    // One past the larger, so the number is new to both: 3 and 7 both become 8.
    revision = other.revision = std::max(revision, other.revision) + 1;
}
