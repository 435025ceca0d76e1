// A grid of copies of one scene file: the source's material list once, then
// its objects again and again, each copy moved sideways (file x and y) by a
// fixed pitch, until a face count is reached. Copy 0 stays where the source
// has it, so a walk through the source room is a walk through every grid.
//
// The copies keep the source's lines as they are, apart from the vertex
// positions, node names and node positions, which are rewritten in the
// exporter's own number format (four decimals, tab separated).
#pragma once

#include <string>
#include <vector>

namespace benchgen {

struct SourceScene {
    std::vector<std::string> head;     // everything before the first object
    std::vector<std::vector<std::string>> objects;  // each *GEOMOBJECT block, lines without newline
    std::vector<long> objectFaces;     // *MESH_NUMFACES of each object
    long faces = 0;
    float lo[2] = {0, 0}, hi[2] = {0, 0};  // file x and y extent of every vertex
};

// Reads the scene; false with a reason when it cannot be read or holds no
// objects at top level.
bool readSource(const char* path, SourceScene& scene, std::string& reason);

// Writes copies until at least `targetFaces` faces; whole objects, in the
// source's order, copy after copy. Returns the faces written, or -1 when the
// file cannot be written.
long writeGrid(const SourceScene& scene, long targetFaces, const char* path);

}  // namespace benchgen
