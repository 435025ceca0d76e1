// Lightmap charts and their packing into one power-of-two atlas per object.
//
// Each patch is one chart; its size in texels follows the object's density,
// and one taller than wide is laid on its side.
// Charts are laid out in shelves with a gutter of kGutter texels on every
// side, which the baker fills by dilation so that bilinear filtering and the
// first three mipmap levels read no colour from a neighbouring chart.
#pragma once

#include <string>
#include <vector>

#include "bake_scene.h"

namespace lightbake {

// Texels of border around each chart, filled by dilation, the nearer half
// of the 2 g between two charts from each. The program builds the whole
// mipmap chain for lightmaps and samples them linearly within a level
// (nearest or linear between levels, as configured): at level L a bilinear
// sample at a chart's edge reads base texels up to 1.5 x 2^L beyond it, so
// levels up to L stay clean while 1.5 x 2^L <= g. Six keeps levels 0 to 2
// clean (three kept only 0 and 1): the room's walls and floors at a few
// metres, and its far half seen along the floor, sample level 1 or 2 at
// 800 x 600. The far end at grazing angles reaches level 3, where what a
// neighbour lends stays within about one screen pixel of the chart's rim,
// since a level is chosen for its texels to be about a pixel. The wider
// gutters cost atlas space (some atlases double), not bake time.
constexpr int kGutter = 6;
// Texels a chart has at least along each of its sides. A stair riser, a
// plinth's edge or a railing bar has only a texel or two at the object's
// density, so almost every one of its texels lay on the chart's rim, where
// bilinear filtering and the baker's filters see only one side: these get
// texels stretched along their short side instead (lightmap texels need
// not be square), which costs little since such charts are small.
constexpr int kMinChartTexels = 8;
// The largest atlas side the room generator uses; densities shrink until an
// object's charts fit.
constexpr int kMaxAtlasSide = 1024;
// The largest side any caller may ask for.
constexpr int kLargestAtlasSide = 4096;
// Emissive objects read one white texel in the middle of a small atlas.
constexpr int kEmissiveAtlasSide = 8;

struct Atlas {
    int width = 0, height = 0;
    float texelsPerMetre = 0.0f;  // density finally used
};

struct PackLimits {
    int maxSide = kMaxAtlasSide;           // a power of two up to kLargestAtlasSide
    int gutter = kGutter;                  // texels of border around each chart
    int minChartTexels = kMinChartTexels;  // texels along a chart's shortest side, at least
    // Shrink an object's density until its charts fit; otherwise stop at the
    // first object that does not fit at its own density.
    bool shrinkToFit = true;
};

struct PackResult {
    std::vector<Atlas> atlases;  // one per object
    bool ok = true;
    int failedObject = -1;
    // The density at which the failed object would fit; 0 when none does
    // (more charts than an atlas holds).
    float fittingTexelsPerMetre = 0.0f;
};

// Sizes every chart, packs each object's charts and writes the lightmap
// coordinates (in texels) into every vertex. Objects with a fixed atlas keep
// the texels their vertices carry; emissive ones read one white texel.
PackResult packCharts(BakeScene& world, const PackLimits& limits = {});

}  // namespace lightbake
