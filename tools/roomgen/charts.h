// Lightmap charts and their packing into one power-of-two atlas per object.
//
// Each patch is one chart; its size in texels follows the object's density,
// and one taller than wide is laid on its side.
// Charts are laid out in shelves with a gutter of kGutter texels on every
// side, which the baker fills by dilation so that bilinear filtering and the
// first mipmap levels read no colour from a neighbouring chart.
#pragma once

#include <string>
#include <vector>

#include "room.h"

namespace roomgen {

// Texels of border around each chart, filled by dilation.
constexpr int kGutter = 3;
// The largest atlas side; densities shrink until an object's charts fit.
constexpr int kMaxAtlasSide = 1024;
// Emissive objects read one white texel in the middle of a small atlas.
constexpr int kEmissiveAtlasSide = 8;

struct Atlas {
    int width = 0, height = 0;
    float texelsPerMetre = 0.0f;  // density finally used
};

// Sizes every chart, packs each object's charts and writes the lightmap
// coordinates (in texels) into every vertex. Returns one atlas per object.
std::vector<Atlas> packCharts(Room& room);

}  // namespace roomgen
