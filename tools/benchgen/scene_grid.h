// A grid of copies of one scene: the source's material list once, then its
// objects again and again, each copy moved sideways (world x and z) by a
// fixed pitch, until a face count is reached. Copy 0 stays where the source
// has it, so a walk through the source room is a walk through every grid.
//
// The source is read through the scene layer (any format it reads), the grid
// written through its ASCII export writer in the exporter's full layout with
// CR LF line ends; copies after the first get "_N" after their names.
// Texture names are written as the files' own names (the grid's folder is
// not the source's, so they are not found from there: the benchmarks time
// the scene, not its images).
#pragma once

#include <string>

#include "model/model.h"
#include "scenefile/scene_file.h"

namespace benchgen {

struct SourceScene {
    Model model;  // as readScene gives it: world metres, y up
    scenefile::SceneInfo info;
    std::string name;  // the source file's stem
    long faces = 0;
};

// Reads the scene; false with a reason when it cannot be read or holds no
// faces.
bool readSource(const char* path, SourceScene& scene, std::string& reason);

// Writes copies until at least `targetFaces` faces; whole objects, in the
// source's order, copy after copy. Returns the faces written, or -1 with a
// reason when the file cannot be written.
long writeGrid(const SourceScene& scene, long targetFaces, const char* path, std::string& reason);

}  // namespace benchgen
