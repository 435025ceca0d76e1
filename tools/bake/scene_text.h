// The ASCII export's text as the baker carries it over: the lines
// themselves, with where each material, object and mesh block begins and
// ends, so that the writer can keep everything and add to it. The scene's
// content (geometry, materials, lights) is the scene layer's to read; this
// pass only finds lines.
//
// Blocks follow the program's reader: a line opens a block when it holds
// `{`, closes one when it holds `}` (before any NUL in it); objects are found at the top level and
// in groups at the top level, in the order the program's reader keeps them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bake {

// Line ranges are indices into `lines`: `begin` the line that opens a block,
// `end` the one that closes it; -1 when absent.
struct Span {
    int begin = -1, end = -1;
};

struct MaterialText {
    Span block;
    int subMaterialCount = 0;                          // from *NUMSUBMTLS
    std::map<int, Span> subMaterials;                  // by number, those the reader takes
    std::map<int, std::vector<Span>> subMaterialMaps;  // their *MAP_DIFFUSE blocks
    int numSubLine = -1;                               // *NUMSUBMTLS
    std::vector<int> bitmapLines;                      // every *BITMAP line inside the block
};

struct ObjectText {
    Span block;
    int topLevelBegin = -1;  // the block at the top level holding it (itself or its group)
    Span mesh;
    Span channel3;  // *MESH_MAPPINGCHANNEL 3 inside the mesh
    int materialRefLine = -1;
};

struct SceneText {
    std::vector<std::string> lines;  // without their line ends
    std::string lineEnd = "\n";      // "\r\n" when the file's first line has one
    Span materialList;
    int materialCountLine = -1;
    std::vector<MaterialText> materials;
    std::vector<ObjectText> objects;
};

// False with a reason when the file cannot be read or a block never closes.
bool readSceneText(const std::string& path, SceneText& scene, std::string& error);

// The quoted text of a line ("" when it has none), as the reader takes names.
std::string quoted(const std::string& line);

}  // namespace bake
