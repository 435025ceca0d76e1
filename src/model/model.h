// Model: the in-memory form of one ASCII scene export file.
//
// Plain records with counts and owned arrays, indexed by position: an object
// names its material by index, a material its texture by index, a face its
// corners by 16-bit index. An absent array is a null pointer; a count may be
// non-zero while its array is absent. After a successful load every object
// with vertices and faces has face and vertex normals, in the program's y-up
// world, positions scaled as asked.
//
// What a successful load guarantees beyond that (the reader refuses scenes
// that contradict themselves, saying where):
//   - every face corner indexes `vertices` (and `vertexNormals`);
//   - a channel's texture faces index its texture vertices whenever both exist;
//   - an object with faces has its vertices and faces; at most 65536 vertices;
//   - vertex positions, node transforms and the vertex normals the file
//     gives are finite.
//
// Cost: the file is read once, line by line; arrays are allocated once per
// list from the counts given before them. A file of 4 MiB or more is read on
// several threads, each reading ahead a piece that is kept only where it
// starts where the reader in order stands (model/ase_reader.h,
// ParallelReading); the reading in order is the reference and what smaller
// files take, and tests/model/ase_parallel_test.cpp keeps the two giving
// the same Model. Drawing is immediate mode, one call
// per normal, coordinate and vertex.
//
// Halves: lumivar_model_core (records, reader, preparation without textures;
// no GL) and lumivar_model_gl (load with textures, drawing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "math/vec3.h"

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
    int32_t doubleSided = 0;           // 1: drawn from both sides whatever face culling says (glTF)
    // 1: the scene carries no lightmap for it (sub-material 1 has no texture,
    // a scene of the layer's other formats): every path draws it as the
    // base-texture-only view does, the lightmap counting as white.
    int32_t noLightmap = 0;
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
    int32_t materialRef = 0;                          // outside 0 .. materials-1: no material
    float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // turns file normals into world space
};

// What createTextures does with a texture that cannot be read.
enum class TextureFaults {
    EndLoad,         // the texture's own box (a missing one "Nenájdený súbor"); the load fails there
    DrawUntextured,  // a scene opened by name: the texture stays without a texture object and its
                     // surfaces are drawn in their material's colour; one box and one stderr line
                     // each name them, and the load goes on
};

// The most vertices one object may have: faces address them with 16 bits.
constexpr int32_t kMaxObjectVertices = 65536;
// Longest resolved texture path, in characters; a longer one is a missing texture.
constexpr int kMaxTexturePath = 255;

// Top-level lines that a second reader of the same file wants (the scene
// layer's lights and cameras), noted while the reader passes them, so that
// reader can start at each instead of reading everything again.
struct TopLevelLines {
    // In: each keyword is looked for at the start of every top-level line,
    // after its leading tabs and spaces.
    std::vector<std::string> keywords;
    struct Line {
        long offset;  // byte where the line starts
        long number;  // counted from 1
        int keyword;  // index into keywords of the first that it begins with
    };
    // Out: the lines that begin with one of the keywords, in file order.
    std::vector<Line> lines;
    // Out: true when a plain count of braces finds the same top level as the
    // reader (every line whole, without a NUL, and the same lines at depth
    // 0, where a line opens a block when it holds '{' and otherwise closes
    // one when it holds '}'), so a reader that counts that way meets the
    // same blocks from these lines. False: read the whole file to be sure.
    bool sameTopLevel = false;
};

class Model {
public:
    Model() = default;
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Releases everything the Model owns; the growable arrays keep their capacity.
    void clear();
    // Trades everything with `other` (a reload loads aside, then swaps in only
    // what loaded); both revisions move on, so what was built from either is stale.
    void swap(Model& other);

    // ---- Loading (model_load_gl.cpp; needs a current OpenGL context) ----
    // Reads the file, creates its textures, then prepares it: normals where the
    // file gave none, then (x, y, z) -> (x, z, -y) when swapAxes is not 0, then
    // positions times scale when scale is not exactly 1. 1 on success, 0 on
    // failure (the user has been told why; lastError says it too).
    int load(const char* path, int filterType, int swapAxes, float scale, int loadLightmaps);
    // One Texture per texture name (from textureData's bytes where it holds
    // them, else from the file), loaded with repeat wrapping. A name that is
    // not a regular file, or is longer than kMaxTexturePath, counts as
    // missing. With textureFaults EndLoad it stops at the first that fails
    // (0); with DrawUntextured it loads every other one, lists the rest in
    // unreadableTextures and returns 1.
    int createTextures(int filterType);

    // ---- The same without textures (pure; model_prepare.cpp) ----
    int loadWithoutTextures(const char* path, int swapAxes, float scale, int loadLightmaps);

    // ---- Stages ----
    // The reading half of load: clear, read, close (ase_reader.cpp).
    int readFile(const char* path, int loadLightmaps);
    // The same, noting the top-level lines `wanted` asks for (when not null).
    int readFile(const char* path, int loadLightmaps, TopLevelLines* wanted);
    // The geometric half of preparation (model_prepare.cpp); 0 only when
    // memory for normals ran out.
    int prepareGeometry(int swapAxes, float scale);
    void swapAxes();
    void scaleVertices(float factor);

    // ---- Drawing (model_draw.cpp, model_draw_normals.cpp) ----
    // mode 1 textured, 0 untextured; channel 0 base texture, 1 lightmap.
    // Touches only texturing enables and bindings, material or current colour
    // (restored when applyMaterial), the current normal and texture coordinate.
    void draw(int mode, int applyMaterial, int channel, int flatNormals, int wireFrame);
    // Base texture times lightmap on two units; falls back to draw(channel 0)
    // without multitexturing or when mode is not 1.
    void drawMultitextured(int mode, int applyMaterial, int flatNormals, int wireFrame);
    // The same passes over `count` objects given by index in `order`, in that
    // order (null: every object in file order). Each object sets the texture
    // state it is drawn with; with materials applied, one without a material
    // keeps the colours the object drawn before it left (see drawsInAnyOrder).
    void drawObjects(int mode, int applyMaterial, int channel, int flatNormals, int wireFrame, const int32_t* order,
                     size_t count);
    void drawMultitexturedObjects(int mode, int applyMaterial, int flatNormals, int wireFrame, const int32_t* order,
                                  size_t count);
    // Yellow segments of the given length (model units) along face normals
    // (flat) or vertex normals; leaves the current colour white.
    void drawNormals(float length, int flat);

    std::vector<Material> materials;
    std::vector<GeomObject> objects;
    char directory[256] = {};
    int32_t loadLightmaps = 0;
    std::vector<char*> textureNames;  // owned strings, each path once
    // Bytes of texture i when the scene file holds the image itself (glTF
    // buffer views and data URIs); empty: textureNames[i] is read from disk.
    // Either empty or one entry per texture name.
    std::vector<std::vector<unsigned char>> textureData;
    Texture* textures = nullptr;  // owned array, one per texture name, or null
    // The rule for textures that cannot be read: a setting of whoever holds
    // the Model, which clear and swap leave as it is.
    TextureFaults textureFaults = TextureFaults::EndLoad;
    // "NAME: REASON" of every texture the last createTextures could not read
    // (DrawUntextured), in texture order.
    std::vector<std::string> unreadableTextures;

    // Why the last load failed ("FILE, line N: reason"); empty after success.
    char lastError[512] = {};
    // What the last load took on trust or passed over while it still
    // succeeded, in the same form; each was also written to standard error.
    std::vector<std::string> warnings;

    // Bumped by every clear (so by every load): what was built from the
    // model's arrays, such as a collision index, knows it is stale.
    uint64_t revision = 0;
};

// Face normals from the geometry (counter-clockwise front, unit or zero) and
// vertex normals as the normalised mean of the faces that use each vertex.
// Allocates the normal arrays that are absent; does nothing for an object
// without faces or vertices.
void computeNormals(GeomObject& object);

// Frees every array of one record (each only if present) and nulls it.
void releaseMesh(Mesh& mesh);
void releaseMaterial(Material& material);

// How the model shows its message boxes (text, caption). Without one the
// message goes to standard error as "CAPTION: TEXT"; the GL half installs
// the platform's modal box when it loads.
using ModelMessageBox = void (*)(const char* text, const char* caption);
void setModelMessageBox(ModelMessageBox show);
void showModelMessage(const char* text, const char* caption);

// What is wrong with a texture path before it is opened: null when it names a
// regular file of acceptable length, else a short reason ("no such file",
// "not a regular file", "path longer than 255 characters").
const char* texturePathProblem(const char* path);
