// Model: the in-memory form of one ASCII scene export file.
//
// Plain records with counts and owned arrays, indexed by position: an object
// names its material by index, a material its texture by index, a face its
// corners by 16-bit index. An absent array is a null pointer; a count may be
// non-zero while its array is absent. After a successful load every object
// with vertices and faces has face and vertex normals, in the program's y-up
// world, positions scaled as asked.
#pragma once

#include <cstdint>
#include <vector>

#include "physics/vec3.h"

class Texture;

struct Face {
    uint16_t a = 0, b = 0, c = 0;  // corners in file order
};

struct TexVert {
    float u = 0.0f, v = 0.0f;
};

struct Material {
    char name[128] = {};
    float ambient[4] = {};
    float diffuse[4] = {};
    float specular[4] = {};
    float shine = 0.0f;          // drawing uses 100 x shine as the shininess
    float shineStrength = 0.0f;  // scales the specular colour
    float transparency = 0.0f;   // stored, not drawn
    float wireSize = 0.0f;       // stored, not drawn
    float selfIllum = 0.0f;      // scales diffuse into the emission colour
    int32_t textureIndex = -1;   // into textureNames / textures; -1 none
    int32_t subMaterialCount = 0;
    Material* subMaterials = nullptr;  // owned; sub-material 0 base texture, 1 lightmap
};

struct Mesh {
    Vec3* vertices = nullptr;
    Vec3* vertexNormals = nullptr;
    int32_t vertexCount = 0;
    Vec3* faceNormals = nullptr;
    Face* faces = nullptr;
    int32_t faceCount = 0;
    TexVert* tverts0 = nullptr;  // channel 0: base texture
    int32_t tvertCount0 = 0;
    Face* tfaces0 = nullptr;
    TexVert* tverts1 = nullptr;  // channel 1: lightmap (*MESH_MAPPINGCHANNEL 3)
    int32_t tvertCount1 = 0;
    Face* tfaces1 = nullptr;
};

struct GeomObject {
    char name[128] = {};
    Mesh mesh;
    int32_t materialRef = 0;  // outside 0 .. materials-1: no material
    float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // turns file normals into world space
};

class Model {
public:
    Model() = default;
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    void clear();

    std::vector<Material> materials;
    std::vector<GeomObject> objects;
    char directory[256] = {};
    int32_t loadLightmaps = 0;
    std::vector<char*> textureNames;  // owned strings, each path once
    Texture* textures = nullptr;      // owned array, one per texture name, or null
};
