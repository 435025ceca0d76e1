// glTF scenes made in the tests: a builder of the binary buffer and the JSON
// around it (written as .gltf with a .bin or a data URI, or as .glb), and a
// fixture that reads them through the scene layer in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "scenefile/scene_file.h"
#include "support/base64.h"
#include "support/temp_dir.h"

class GltfBuilder {
public:
    // Appends bytes (aligned to 4) as a buffer view; returns its index.
    int view(const void* data, size_t size, int stride = 0);
    // An accessor over a view; `extra` is more JSON members (",\"normalized\":true").
    int accessor(int view, int componentType, const char* type, size_t count, int byteOffset = 0,
                 const std::string& extra = "");
    int floats(const std::vector<float>& values, const char* type);
    int indices(const std::vector<uint32_t>& values, int componentType);
    // A mesh with one triangle primitive from positions (and normals, uvs, more attributes as JSON).
    int mesh(const std::string& primitives);

    // Top-level members beyond buffers, bufferViews and accessors, each a
    // complete JSON member text such as "\"nodes\":[...]".
    std::vector<std::string> members;
    std::vector<std::string> meshes;

    // The JSON with buffer 0 as `binUri` (a file name, "" for the GLB BIN
    // chunk, "data" for a base64 data URI).
    std::string json(const std::string& binUri) const;
    std::vector<uint8_t> glb() const;
    const std::vector<uint8_t>& bin() const { return bin_; }

private:
    std::vector<uint8_t> bin_;
    std::vector<std::string> views_, accessors_;
};

// GLB bytes from a JSON chunk and a BIN chunk (both padded as the format asks).
std::vector<uint8_t> glbBytes(const std::string& json, const std::vector<uint8_t>& bin);

class GltfTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the scene as NAME (.gltf with NAME.bin beside it, or .glb) and reads it.
    int readBuilt(const GltfBuilder& b, const std::string& name = "scene.gltf");
    int readPath(const std::string& path, int loadLightmaps = 1);

    TempDir temp;
    Model model;
    scenefile::SceneInfo info;
};

// One triangle (0,0,0) (1,0,0) (0,1,0) with normals +z and uvs, as mesh 0 of
// the builder, with `materialMember` inside its primitive (",\"material\":0").
void addTriangleMesh(GltfBuilder& b, const std::string& materialMember = "");
// One triangle (0,0,0) (1,0,0) (0,1,0) without normals, with uvs on
// TEXCOORD_0 and lightmap coordinates (half their size) on TEXCOORD_1, as
// mesh 0 of the builder, using material 0.
void addLightmappedTriangleMesh(GltfBuilder& b);
