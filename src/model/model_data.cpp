// Model lifetime: what the Model owns and how it lets go of it.
#include "model/model.h"

#include <cstdlib>

#include "image/texture.h"

Model::~Model() {
    clear();
    std::vector<Material>().swap(materials);
    std::vector<GeomObject>().swap(objects);
    std::vector<char*>().swap(textureNames);
}

void Model::clear() {
    for (GeomObject& object : objects) {
        Mesh& m = object.mesh;
        delete[] m.tfaces0;
        delete[] m.faceNormals;
        delete[] m.faces;
        delete[] m.tverts0;
        delete[] m.vertexNormals;
        delete[] m.vertices;
        delete[] m.tfaces1;
        delete[] m.tverts1;
    }
    objects.clear();
    for (Material& material : materials) delete[] material.subMaterials;
    materials.clear();
    for (char* name : textureNames) std::free(name);
    textureNames.clear();
    delete[] textures;
    textures = nullptr;
}
