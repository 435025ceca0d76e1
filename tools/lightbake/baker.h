// The lightmap baker: ray-traced direct light with soft shadows from the
// lamps, the sun and the sky openings, two gathered diffuse bounces and
// ambient occlusion, written into each object's atlas.
//
// Deterministic: every texel draws its random numbers from a generator seeded
// by its object and position, and threads only split the texels between
// them, so the bytes do not depend on the number of threads or their timing.
// Cost: a few tens of shadow rays per texel (up to a few thousand in soft
// shadow edges), and the bounces' rays at a quarter of the texels; the
// shipped room bakes in about 15 s on two cores, through Embree (bvh.h).
#pragma once

#include <vector>

#include "charts.h"
#include "image_writers.h"
#include "progress.h"
#include "bake_scene.h"
#include "scene_triangles.h"

namespace lightbake {

using imagewrite::Picture;

constexpr float kAutoExposure = 0.0f;
// The exposure the tone curve was made for, and the share of texels the
// automatic one lets clip (under the report's 0.5 % warning).
constexpr float kReferenceExposure = 1.1f;
constexpr float kAutoClipped = 0.0045f;
// Texels touching a lamp are the brightest few tenths of a percent of a
// room, and far brighter than the rest: the automatic exposure darkens the
// scene by two stops at most for them, and the report says when they clip.
constexpr float kDarkestAutoExposure = kReferenceExposure / 4.0f;
// Occlusion that shows at the foot of a wall or a block without blackening
// the corners of a small room.
constexpr float kDefaultAoStrength = 0.7f;
constexpr float kDefaultAoDistance = 0.5f;

struct BakeSettings {
    int threads = 2;
    // Only penumbrae trace the full grid. With 25 samples and centre-only
    // texels the steps between them showed as grain on the floors; since the
    // samples spread over each texel's footprint and the direct light is
    // filtered, 49 for lamps and sky openings shows the same as 64 at three
    // quarters of the cost (the room's many wall lights and glazed openings
    // put most texels in some penumbra).
    int lampSamples = 49;  // per lamp near enough to matter (a square number)
    int sunSamples = 64;
    int portalSamples = 49;  // per sky opening
    // The bounces are gathered at anchors 0.125 m or two texels apart,
    // whichever is less (a quarter of the texels), so each can take more
    // rays than a texel could.
    int gatherFirst = 64;    // rays of the first bounce, per anchor
    int gatherSecond = 196;  // rays of the second bounce, which also give the occlusion

    // Light that no bounce carries any more (third and later bounces),
    // scaled by how open each texel is to the scene. None by default: a
    // fixed floor of light held every corner up at the same grey.
    Vec3 ambient{0.0f, 0.0f, 0.0f};
    // The tone curve's exposure (level = 255 (1 - e^(-exposure E))^(1/2.2)
    // for irradiance E); kAutoExposure: the reference exposure, or less
    // where that would clip more than kAutoClipped of the texels to white
    // (down to kDarkestAutoExposure).
    float exposure = kAutoExposure;
    float* exposureUsed = nullptr;  // out, when given: the exposure the bake took
    // Ambient occlusion: occluders within aoDistance metres darken the
    // bounce and ambient light by up to aoStrength (0: not at all, 1: by the
    // whole share of the hemisphere they close, nearer ones counting more),
    // beyond the contact shadows the bounce light has of its own.
    float aoStrength = kDefaultAoStrength;
    float aoDistance = kDefaultAoDistance;

    // Ordered dither before rounding where slow slopes would band. Off by
    // default: the pattern adds to the texel noise measure (see the README).
    bool dither = false;
    // Mixed into every texel's random numbers: two bakes with different
    // seeds differ only by their sampling grain.
    uint32_t seed = 0;
    Progress* progress = nullptr;  // told of each pass's texels as they finish
};

// An object's base picture as reflectance (0 to 1 a channel), pixel (x, y)
// at rgb[y * width + x], the bottom row first, as base coordinates (0, 0)
// to (1, 1) span it, repeating beyond.
struct AlbedoPicture {
    int width = 0, height = 0;
    std::vector<Vec3> rgb;
};

// Returns one lightmap per object (emissive objects: a white one). Light
// bounces off each object in its albedo colour, or, where `pictures` holds
// one for it, in the colour of its picture at each texel's base
// coordinates (SceneTriangles::uv): a red-and-white floor throws red light
// beside its red part, not pink light everywhere.
std::vector<Picture> bakeLightmaps(const BakeScene& world, const SceneTriangles& scene,
                                   const std::vector<Atlas>& atlases, const std::vector<Vec3>& albedo,
                                   const BakeSettings& settings, const std::vector<AlbedoPicture>& pictures = {});

// Texel noise per object (0 for emissive ones): the mean distance, in 8-bit
// levels over the three channels, of each covered texel from the median of
// its 3 x 3 neighbourhood within its chart.
std::vector<float> texelNoise(const BakeScene& world, const SceneTriangles& scene, const std::vector<Atlas>& atlases,
                              const std::vector<Picture>& lightmaps);

// Sampling grain per object from two bakes that differ only in their seed:
// the spread of one bake's texels about the noise-free light, in 8-bit
// levels (the root of half the mean squared difference of the two).
std::vector<float> texelGrain(const BakeScene& world, const SceneTriangles& scene, const std::vector<Atlas>& atlases,
                              const std::vector<Picture>& a, const std::vector<Picture>& b);

// How one object's covered texels are spread over the 8-bit levels, by
// their brightest channel (what clips first): shares of clipped (255) and
// black (0) texels, and the 1st and 99th percentile levels.
struct LevelStats {
    long long texels = 0;
    float clipped = 0.0f, black = 0.0f;
    int p1 = 0, p99 = 0;
};
std::vector<LevelStats> levelStats(const BakeScene& world, const SceneTriangles& scene,
                                   const std::vector<Atlas>& atlases, const std::vector<Picture>& lightmaps);

// The 8-bit level of the ambient term in the open at the given exposure:
// an object whose 99th percentile lies at or below it got no other light.
float ambientLevel(Vec3 ambient, float exposure);

// The lamps shut inside geometry: 75 % or more of 64 rays from the lamp's
// middle meet back faces within 1 m (a lamp inside a closed fixture or a
// solid lights nothing around it).
std::vector<int> enclosedLamps(const BakeScene& world, const SceneTriangles& scene);

// ---------------------------------------------------------------------------
// Stages, shared by the baker's files.

// Where one texel of a chart lies on the room's surface.
struct TexelSample {
    int texel = 0;  // y * width + x in the atlas
    int patch = 0;
    Vec3 pos, normal, faceNormal;
    // The texel's footprint: its triangle, the barycentric coordinates of
    // pos in it and how they change per texel along the atlas's x and y.
    int triangle = -1;
    V2 bary, baryPerX, baryPerY;
};

// The point of a sample's triangle at offset (dx, dy) texels from the
// texel's centre, kept on the triangle.
Vec3 footprintPoint(const SceneTriangles& scene, const TexelSample& s, float dx, float dy);
// How far the surface point moves for an offset of (dx, dy) texels, in the
// plane of the sample's triangle (not kept on it).
Vec3 footprintStep(const SceneTriangles& scene, const TexelSample& s, float dx, float dy);

// The texels of one object's atlas that its triangles cover, each with its
// point on the surface (texels near an edge take the nearest surface point).
std::vector<TexelSample> coverTexels(const BakeScene& world, const SceneTriangles& scene, int object,
                                     const Atlas& atlas);

// Whether the texel lies where no one sees it: inside a solid or under a
// member laid on its surface (most of its rays meet back faces close by).
bool buried(const SceneTriangles& scene, const TexelSample& s, uint32_t seed);

// The tone curve: irradiance to an 8-bit level (not rounded), at the
// given exposure; the reference one judges the sampling grain.
float toneLevel(float e, float exposure = kReferenceExposure);

// Colour per texel, RGB.
using LightMap = std::vector<Vec3>;

// Which lights (lamps, then suns, then sky openings; the first
// kMaskedLights of them) a texel's probes found wholly hidden, and which the
// caller wants sampled on their whole grid even so. A light that the five
// probes of a texel and of all its neighbours find hidden is in shadow
// there; where a neighbour sees some of it, a blocker's edge or a gap in it
// may still show some.
constexpr int kMaskedLights = 64;
struct ShadowMask {
    uint64_t hidden = 0;     // out
    uint64_t wholeGrid = 0;  // in
};

// Irradiance arriving straight from the lamps, the sun and the sky openings;
// `sky`, when given, gets the openings' share of it, and `spread` the
// standard deviation of the estimate (its brightest channel) that the
// light samples of penumbrae leave. Without `mask` every light the probes
// find hidden is taken as shadowed.
Vec3 directLight(const BakeScene& world, const SceneTriangles& scene, const TexelSample& s, uint32_t seed,
                 const BakeSettings& settings, Vec3* sky = nullptr, float* spread = nullptr,
                 ShadowMask* mask = nullptr);

// The cosine-weighted solid angle that a convex polygon (at most six
// corners), cut at the planes through o of the shading normal n and the
// face normal, covers as seen from o: the unshadowed irradiance of a
// uniformly bright opening, per unit of its radiance.
float polygonCosine(Vec3 o, Vec3 n, Vec3 faceNormal, const Vec3* corners, int count);

// One gathered bounce: the light reflected towards the sample from the
// surfaces its rays meet, read from `source` (one map per object), the light
// of emissive surfaces and of the sky its rays see, and the ambient occlusion
// of the sample (1 open, 0 closed in).
struct Gathered {
    Vec3 light;
    float openness;
    float contact;           // the same within a short reach: 1 open, 0 touching
    float ambientOcclusion;  // the same within aoReach (BakeSettings::aoDistance)
};
Gathered gatherBounce(const BakeScene& world, const SceneTriangles& scene, const std::vector<Atlas>& atlases,
                      const std::vector<LightMap>& source, const std::vector<Vec3>& albedo, const TexelSample& s,
                      int rays, uint32_t seed, float aoReach = kDefaultAoDistance);

// Fills every texel that no sample wrote from its nearest written
// neighbours, ring by ring, so gutters and empty atlas space carry the
// colour of the chart beside them.
void dilate(LightMap& map, std::vector<uint8_t>& written, int width, int height);

}  // namespace lightbake
