// The baker's own reading of a scene file: the text itself, line by line,
// with where each material, object and mesh block begins and ends (so the
// writer can carry everything over and add to it), and the light objects,
// which the program's reader passes over.
//
// Blocks follow the program's reader: a line opens a block when it holds
// `{`, closes one when it holds `}` (before any NUL in it); objects are found at the top level and
// in groups at the top level, in the order the program's reader keeps them.
// Light values are kept as written (file axes and units), each with its line.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bake {

struct FileVec {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct LightRecord {
    std::string name;
    std::string type;        // Omni, Target, Free, Directional, TargetDirect
    int line = 0;            // of *LIGHTOBJECT, counted from 1
    FileVec position;        // *TM_ROW3 of the first *NODE_TM
    FileVec axisZ{0, 0, 1};  // *TM_ROW2: the light shines along its negative
    bool hasTarget = false;  // a second *NODE_TM: the target's
    FileVec target;
    FileVec colour{1, 1, 1};
    float intensity = 1.0f;
    float hotspot = 43.0f, falloff = 45.0f;  // degrees, whole cone angles
    bool shadows = true;
    bool on = true;
    std::string badValue;  // what was not a finite number, if anything
};

// Line ranges are indices into `lines`: `begin` the line that opens a block,
// `end` the one that closes it; -1 when absent.
struct Span {
    int begin = -1, end = -1;
};

struct MaterialText {
    Span block;
    int subMaterialCount = 0;            // from *NUMSUBMTLS
    std::map<int, Span> subMaterials;    // by number, those the reader takes
    std::map<int, std::vector<Span>> subMaterialMaps;  // their *MAP_DIFFUSE blocks
    int numSubLine = -1;                 // *NUMSUBMTLS
    std::vector<int> bitmapLines;    // every *BITMAP line inside the block
};

struct ObjectText {
    Span block;
    int topLevelBegin = -1;  // the block at the top level holding it (itself or its group)
    Span mesh;
    Span channel3;           // *MESH_MAPPINGCHANNEL 3 inside the mesh
    int materialRefLine = -1;
};

struct SceneText {
    std::vector<std::string> lines;  // without their line ends
    std::string lineEnd = "\n";      // "\r\n" when the file's first line has one
    Span materialList;
    int materialCountLine = -1;
    std::vector<MaterialText> materials;
    std::vector<ObjectText> objects;
    std::vector<LightRecord> lights;
};

// False with a reason when the file cannot be read or a block never closes.
bool readSceneText(const std::string& path, SceneText& scene, std::string& error);

// The quoted text of a line ("" when it has none), as the reader takes names.
std::string quoted(const std::string& line);

}  // namespace bake
