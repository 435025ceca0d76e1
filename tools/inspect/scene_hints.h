// What makes a scene that loads look wrong, worked out from the file and the
// model the reader returned: the reader itself is left to read.
#pragma once

#include <string>
#include <vector>

#include "report.h"

class Model;

// Why a scene whose objects have no faces yields no geometry, when the file
// shows it: UTF-16 text, binary data, a tab after every keyword, no
// *GEOMOBJECT. Reads the file once, in bounded memory.
Warning noGeometryWarning(const std::string& path, const Model& model);

// Objects under a material with a lightmap that have no second-channel
// coordinates: they are drawn without the lightmap.
std::vector<Warning> lightmapWarnings(const Model& model);
