// lumivar-bake's stages, in the order main runs them:
//   options      the command line (options.cpp)
//   scene text   the file as written, lights included (scene_text.h)
//   geometry     the program's own reader, then charts: the scene's second
//                channel where it has one, made ones otherwise (charts_in.cpp)
//   lights       light objects, --sun, --sky, emissive materials, or the
//                default light (lights.cpp)
//   bake         tools/lightbake
//   output       the scene with the lightmaps added, the images, the report,
//                written into a fresh folder and moved into place (output.cpp)
//
// Units: the program's world (y up, metres after the 0.1 scale) everywhere
// except in SceneText, which keeps the file's z-up tenths of a metre.
#pragma once

#include <string>
#include <vector>

#include "bake_scene.h"
#include "baker.h"
#include "charts.h"
#include "scene_text.h"

class Model;
struct GeomObject;
struct Material;

namespace bake {

using lightbake::V2;
using lightbake::V3;

struct Options {
    std::string input, outDir;
    float texel = 0.05f;      // metres per lightmap texel
    int threads = 1;
    bool unwrap = false;      // make charts even where the scene has coordinates
    int maxAtlas = 1024;      // the largest atlas side
    float lightRadius = 0.05f;  // metres: the size of point lights, for soft shadows
    bool skyGiven = false;
    V3 sky;
    std::vector<lightbake::Sun> suns;
    lightbake::BakeSettings quality;
};

// Parses argv. False with a message for the user; true with `request` Help
// or Version for --help and --version.
enum class Request { Bake, Help, Version };
bool parseOptions(int argc, char** argv, Options& options, Request& request, std::string& error);
const char* usageText();

// Where each face corner of an object landed: the patch and its vertex.
struct CornerPlace {
    int patch = -1;
    int vertex[3] = {0, 0, 0};
};

struct ObjectCharts {
    bool madeHere = false;  // charts were made (the scene's own coordinates otherwise)
    int charts = 0;
    std::vector<CornerPlace> faces;  // one per face of the object
};

// The material an object's base texture comes from (sub-material 0 of a
// material that has sub-materials), or null.
const Material* baseMaterial(const Model& model, const GeomObject& object);

// Objects and patches of the bake from the loaded Model (world units): one
// bake object per scene object, emissive where its material glows.
// Returns one entry per object.
std::vector<ObjectCharts> chartScene(const Model& model, const Options& options,
                                     lightbake::BakeScene& scene);

// The scene's lights and the options' sky and sun into `scene`; emissive
// materials' light (their radiance: reflectance x self-illumination). A light with a value that is not a finite number is an
// error. Notes (such as the default light) are for one stderr line each.
bool addLights(const SceneText& text, const Model& model, const Options& options,
               const std::vector<V3>& albedo, lightbake::BakeScene& scene, std::vector<std::string>& notes, std::string& error);

// Mean colour of every object's base texture (its material's diffuse colour
// when it has none), as the bake's reflectance.
std::vector<V3> objectAlbedo(const Model& model);

struct BakeFigures {
    double seconds = 0.0;
    long long texels = 0, rays = 0;
    std::vector<float> noise;  // texel noise per object (lightbake::texelNoise)
};

// Writes OUT_DIR/<name>.ase, the lightmaps, copies of the base textures the
// scene names beside itself, and the report; all or nothing.
bool writeOutput(const Options& options, const SceneText& text, const Model& model,
                 const lightbake::BakeScene& scene, const std::vector<ObjectCharts>& charts,
                 const std::vector<lightbake::Atlas>& atlases,
                 const std::vector<lightbake::Picture>& lightmaps, const BakeFigures& figures,
                 std::vector<std::string>& notes, std::string& error);

}  // namespace bake
