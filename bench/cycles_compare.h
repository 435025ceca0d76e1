// How far a bake's lightmaps lie from a reference bake of the same texels,
// once one exposure factor is fitted: the cycles section's measure.
//
// Lightmaps come as lumivar-bake writes them (8-bit images through the
// bake's tone curve, turned back into irradiance here) or as the Blender
// script writes Cycles' bakes (raw 32-bit floats RGBA, rows bottom up, alpha
// 0 where the bake covered nothing). Only texels the reference covers and
// anyone can see count.
#pragma once

#include <string>
#include <vector>

namespace bench {

// One object's lightmap, linear RGB, rows bottom up.
struct LinearMap {
    int width = 0, height = 0;
    std::vector<float> rgb;
    std::vector<unsigned char> covered;  // per texel; empty: every texel
};

// A Cycles bake from the script's raw file; false when it is missing or of
// another size.
bool readCyclesMap(const std::string& path, int width, int height, LinearMap& map);
// Leaves out of `map`'s covered texels those that `seen` (the script's
// visibility bake) finds hidden: less than half their hemisphere meets front
// faces.
void dropHidden(LinearMap& map, const LinearMap& seen);
// lumivar-bake's lightmap image, back through the tone curve. Texels
// clipped to 255 in a channel say only that the light was at least that
// much: they are left out (as not covered).
bool readOurMap(const std::string& path, LinearMap& map);

// The difference of `maps` from `reference` (one per object, the same sizes):
// with the one scale s that brings them closest (least squares over the
// covered texels' channels), the root mean square of s x - r over the mean
// of r, in per cent.
struct Difference {
    double percent = 0.0;
    double scale = 0.0;
    long long texels = 0;
};
Difference differenceFrom(const std::vector<LinearMap>& maps, const std::vector<LinearMap>& reference);

}  // namespace bench
