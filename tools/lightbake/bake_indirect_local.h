// Sparse indirect light: the bounces are gathered at a few texels of each
// chart (anchors, kAnchorSpacing apart on the surface, or two texels where
// texels are smaller) and spread to
// every texel by a filter guided by position and normal across the whole
// object, not only the anchor's chart. Bounce light changes slowly, so
// what the texels between anchors lose is grain, and the filter's reach
// of most of a metre takes out the blotches a texel-sized filter leaves.
#pragma once

#include <vector>

#include "baker.h"

namespace lightbake {

// Anchors lie about this far apart on the surface (metres), at most two texels.
constexpr float kAnchorSpacing = 0.125f;

// The anchors of one object's texel samples: indices into `samples`, one per
// cell of (spacing / texel, at most 2) texels a side of each chart, the covered texel
// nearest the cell's middle.
std::vector<int> chooseAnchors(const SceneTriangles& scene, const std::vector<TexelSample>& samples, int atlasWidth);

// One anchor's gathered values (two sets, spread with their own radii) and
// where it lies. A filter reach bounded by what the anchor's rays met close
// by (as irradiance caches bound theirs) left the anchors of thin members
// beside other surfaces (beams under the ceiling, trims) so few neighbours
// that their grain was two to three times the open floor's; the plane and
// normal weights keep the filter on the anchor's own surface, and the
// contact term puts back what corners and contacts darken.
struct AnchorValue {
    Vec3 pos, normal;
    Vec3 value, extra;
};

// One spread of the anchors: which of their values, and how far (metres).
struct SpreadLayer {
    bool extra = false;
    float radius = 0.0f;
};

// For every sample and layer, the weighted mean of the anchors' values
// within the layer's radius: a tent in distance, weighted by how alike the normals
// are and how near the anchor lies to the sample's plane. A sample with no
// anchor in reach takes the nearest one's value (of those within the
// largest radius). Runs on `threads` threads; one pass for all layers.
std::vector<std::vector<Vec3>> spreadAnchors(const std::vector<TexelSample>& samples,
                                             const std::vector<AnchorValue>& anchors,
                                             const std::vector<SpreadLayer>& layers, int threads);

}  // namespace lightbake
