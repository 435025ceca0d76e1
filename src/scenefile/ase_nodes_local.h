// The ASCII export's light and camera objects, read from their blocks' lines
// (ase_extras.cpp finds the blocks) and turned into the program's world as
// the model's preparation turns geometry: (x, y, z) -> (x, z, -y), times 0.1.
#pragma once

#include <string>
#include <vector>

#include "scenefile/scene_file.h"

namespace scenefile {

// The export's tenths of a metre.
constexpr float kAseScale = 0.1f;

// The lines inside one *LIGHTOBJECT or *CAMERAOBJECT block (nested blocks
// included, the closing line not), the first of them on line `line` + 1.
struct NodeText {
    const std::vector<std::string>& lines;
    int line;  // of the line that opens the block, counted from 1
};

// Every value as the baker has always read it: the first *NODE_TM is the
// light's, a second its target's; a later value of the same keyword (an
// animation's settings) replaces an earlier one. A value that is not a
// finite number is named in badValue with its line, and in a warning.
SceneLight readLightNode(const NodeText& text, const char* path, std::vector<std::string>& warnings);
// The first *NODE_TM places the camera (it looks along its local -z, its
// local y is up), a second is its target, which it then looks at;
// *CAMERA_FOV is the field of view in radians.
SceneCamera readCameraNode(const NodeText& text, const char* path, std::vector<std::string>& warnings);

// True when the line, after its leading tabs and spaces, begins with `keyword`.
bool startsWith(const std::string& line, const char* keyword);

// The lights and cameras of the file at `path` into info (appended).
void readAseNodes(const char* path, SceneInfo& info);

}  // namespace scenefile
