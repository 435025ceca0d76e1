// What makes a scene that loads look wrong, worked out from the file and the
// model the reader returned: the reader itself is left to read.
#pragma once

#include <string>
#include <vector>

#include "report.h"
#include "scenefile/scene_file.h"

class Model;

// Why a scene whose objects have no faces yields no geometry. For the ASCII
// export, what its text (the layer's textSigns) or its reader shows: UTF-16
// text, binary data, no *GEOMOBJECT, the reader's first warning; for the
// other formats, what the layer read.
Warning noGeometryWarning(const std::string& path, const Model& model, scenefile::Format format);

// Objects under a material with a lightmap that have no second-channel
// coordinates: they are drawn without the lightmap.
std::vector<Warning> lightmapWarnings(const Model& model, scenefile::Format format);
