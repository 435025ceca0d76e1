// Charts' parts that charts_in.cpp puts together. Private to tools/bake.
#pragma once

#include <utility>
#include <vector>

#include "bake_job.h"

struct Mesh;

namespace bake {

// The atlas for an object's own lightmap coordinates: the smallest
// power-of-two size (sides 16 to maxSide; its texels on the surface within
// 2:1 of square, so that the texel size holds along both sides; at least
// `leastTexels` texels) at which the narrowest gutter between two of its
// islands (`islandOf`, one entry per texture vertex of channel 1) is
// kGivenGutter texels or more; islands that touch count as one. Of sizes
// of one area, the one whose texels come out nearest square. The largest
// when none is (given_layout.cpp).
constexpr float kGivenGutter = 2.0f;
std::pair<int, int> givenAtlasSize(const Mesh& m, const std::vector<int>& islandOf, long long leastTexels, int maxSide);

}  // namespace bake
