// What the bake's passes share between bake_maps.cpp and bake_filters.cpp:
// an object's texel samples and the filters of its light within charts.
#pragma once

#include <vector>

#include "baker.h"

namespace lightbake {

struct ObjectBake {
    std::vector<TexelSample> samples;
    std::vector<int> sampleOf;  // per atlas texel: its index in samples, -1 for none

    ObjectBake() = default;
    ObjectBake(std::vector<TexelSample> covered, const Atlas& atlas)
        : samples(std::move(covered)), sampleOf(static_cast<size_t>(atlas.width) * atlas.height, -1) {
        for (size_t i = 0; i < samples.size(); ++i) sampleOf[samples[i].texel] = static_cast<int>(i);
    }
};

// Each sample's reflectance: the picture's mean over the texel's footprint
// at its base coordinates (bake_albedo.cpp).
std::vector<Vec3> texelAlbedo(const SceneTriangles& scene, const std::vector<TexelSample>& samples,
                              const AlbedoPicture& picture);

// Welds chart seams: texels on a chart's rim meet halfway the rim texels of
// the object that lie at about the same surface point, facing the same way,
// but not beside them in the atlas.
std::vector<Vec3> weldSeams(const ObjectBake& ob, const SceneTriangles& scene, const std::vector<Vec3>& values,
                            const Atlas& atlas);

// An edge-stopping filter of the direct light within each chart; `grain`
// is each texel's sampling grain in 8-bit levels (grainLevels).
std::vector<Vec3> smoothDirect(const ObjectBake& ob, const SceneTriangles& scene, const std::vector<Vec3>& values,
                               const std::vector<float>& grain, const Atlas& atlas);

// The grain of each texel's direct light in 8-bit levels: the spread of
// its estimate carried through the tone curve.
std::vector<float> grainLevels(const std::vector<Vec3>& values, const std::vector<float>& spread);

}  // namespace lightbake
