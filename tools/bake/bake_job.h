// lumivar-bake's stages, in the order main runs them:
//   options      the command line (options.cpp)
//   scene        the scene layer (scenefile::readScene): the program's own
//                reading of every format it opens, lights included; for the
//                ASCII export also its text, to carry over (scene_text.h)
//   textures     base textures the program cannot read left out, the others
//                as each texel's reflectance for the bounces (base_textures.cpp)
//   geometry     charts: the scene's second channel where it has one, in an
//                atlas sized from its layout (given_layout.cpp), made ones
//                otherwise (charts_in.cpp), shaded with the scene's normals
//                (normals_in.cpp); packed at the texel size asked for or
//                chosen, objects too large for one atlas baked in parts
//                (atlas_fit.cpp, object_split.cpp)
//   lights       the scene's lights, --sun, --sky, emissive materials, or
//                the default light (lights.cpp, default_light.cpp)
//   bake         tools/lightbake
//   output       the scene with the lightmaps added, the images, the base
//                textures it names, the report, written into a fresh folder
//                made before the bake, read back, and switched in by one
//                rename (output.cpp, output_textures.cpp, output_check.cpp,
//                output_folder.cpp)
//
// Units: the program's world (y up, metres) everywhere; SceneText keeps lines only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "bake_scene.h"
#include "baker.h"
#include "charts.h"
#include "scene_text.h"
#include "scenefile/scene_file.h"

class Model;
struct GeomObject;
struct Material;

namespace bake {

using lightbake::V2;

struct Options {
    std::string input, outDir;
    float texel = 0.05f;  // metres per lightmap texel: the default, or the size asked for or chosen
    int threads = 1;
    bool unwrap = false;        // make charts even where the scene has coordinates
    int maxAtlas = 1024;        // the largest atlas side
    float lightRadius = 0.05f;  // metres: the size of point lights, for soft shadows
    bool skyGiven = false;
    Vec3 sky;
    std::vector<lightbake::Sun> suns;
    lightbake::BakeSettings quality;
    bool grain = false;  // bake a second time with other random numbers and report the two-seed grain
    // What the baked scene is written as: Input keeps the input's format
    // where it carries lightmaps (the ASCII export, glTF) and writes the
    // ASCII export for the others (OBJ, assimp's).
    enum class Format { Input, Ase, Gltf } format = Format::Input;
    scenefile::UpAxis objUp = scenefile::UpAxis::Y;
    bool texelGiven = false;  // --texel: no other size is chosen
    // Degrees a corner's normal may turn from its face's before the face's
    // own serves; below 0 (no --smooth-angle): the scene's normals as given.
    float smoothAngle = -1.0f;
};

// How the baked scene is written: the ASCII export's own text carried over
// (writeOutput), or the Model written anew as glTF or the ASCII export
// (writeModelOutput).
enum class Writing { CarriedText, ModelAsGltf, ModelAsAse };
Writing writingFor(const Options& options, const scenefile::SceneInfo& info);

// Threads of the bake when --threads is not given: the CPUs the process may run on.
int defaultThreads();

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

// The names of the material the baker writes for an object (the object's
// name and these, cut to the format's 127 characters by nameCut) and of its
// lightmap sub-material, on charts made here or the scene's own coordinates.
constexpr const char* kLitSuffix = " lit";
constexpr const char* kMadeLightmapSuffix = " lightmap";
constexpr const char* kGivenLightmapSuffix = " lightmap on its own coordinates";
std::string nameCut(std::string name);
// True when the object's material is the one an earlier bake wrote on charts
// of its own: those coordinates are the baker's, and a rebake makes them afresh.
bool lightmapOfOurs(const Model& model, const GeomObject& object);

// Per object, the normal of each face corner (three a face, in the
// program's world) as the scene gives it; empty where the scene gives none
// and the reader made them.
using CornerNormals = std::vector<std::vector<Vec3>>;
// The ASCII export's from its text (`text`; the Model keeps one normal per
// vertex, and the file one per corner), the other formats' from the Model
// (normals_in.cpp).
CornerNormals givenNormals(const Model& model, const scenefile::SceneInfo& info, const SceneText* text);

// Objects and patches of the bake from the loaded Model (world units): one
// bake object per scene object, emissive where its material glows. Corners
// shade with the scene's normals (`normals`) unless --smooth-angle says
// otherwise, and with the reader's where it gives none, except where those
// turn more than 30 degrees from their face; the face's normal serves
// there. Returns one entry per object.
std::vector<ObjectCharts> chartScene(const Model& model, const Options& options, lightbake::BakeScene& scene,
                                     const CornerNormals& normals = {});

// The scene's lights (SceneInfo::lights) and the options' sky and sun into
// `scene`; emissive materials' light (their radiance: reflectance x
// self-illumination). The ASCII export's and assimp's light values are the
// bake's own units; glTF's candela and lux are divided by 683 x pi lux
// (lights.cpp).
// A light with a value that is not a finite number is an error. Notes (such
// as the default light) are for one stderr line each.
bool addLights(const scenefile::SceneInfo& info, const Model& model, const Options& options,
               const std::vector<Vec3>& albedo, lightbake::BakeScene& scene, std::vector<std::string>& notes,
               std::string& error);

// Charts every object (chartScene) and packs its charts into one atlas of
// at most --max-atlas a side (lightbake::packCharts without shrinking), at
// --texel, or without it at the finest texel size from the default up at
// which every object fits (options.texel becomes that size; a note says so
// when it grew). An object that does not fit even so is split
// (splitObject), again while a part does not fit; its parts are named
// "<name> part N" and a note says so. False with the reason when no parts
// would fit (a single face, or a single chart's least texels, too large).
bool packScene(Model& model, CornerNormals& normals, Options& options, lightbake::BakeScene& scene,
               std::vector<ObjectCharts>& charts, lightbake::PackResult& packed, std::vector<std::string>& notes,
               std::string& error);

// Cuts object `index` of the Model in two across the longest side of its
// extent, whole charts (`charts`, its current ones) on either side unless it
// is one chart, each half of about the same surface: the first half takes
// its place, the second comes right after it, both of its material and
// name; its corner normals (`normals`, when it has them) go with its faces.
// False when it has fewer than two faces.
bool splitObject(Model& model, CornerNormals& normals, size_t index, const ObjectCharts& charts);

// Base textures the program's readers cannot read (missing ones too), by
// their names in the Model: every material stops naming them, so that the
// writers give those surfaces a plain picture of their colour, and each is
// said in one note (base_textures.cpp).
std::set<std::string> dropUnusableTextures(Model& model, std::vector<std::string>& notes);

// The light of a scene that has none: a sky and a sun where they reach a
// fifth of its surfaces or more, else (a closed room) one lamp at the open
// point farthest from its surfaces; one note says which (default_light.cpp).
void addDefaultLight(const Options& options, lightbake::BakeScene& scene, std::vector<std::string>& notes);

// Reflectance is a little under a texture's mean: pictures carry some
// shading of their own.
constexpr float kAlbedoScale = 0.85f;

// Each object's base picture as the reflectance its bounce light takes,
// texel by texel (empty where it has none, or no base coordinates), and the
// base coordinates of the bake's triangles from the Model's faces
// (base_textures.cpp).
std::vector<lightbake::AlbedoPicture> albedoPictures(const Model& model);
void setBaseCoordinates(const Model& model, const std::vector<ObjectCharts>& charts, const lightbake::BakeScene& scene,
                        lightbake::SceneTriangles& triangles);

// The mean colour of an image file, 0 to 1 a channel; false when it cannot be read.
bool meanOfImage(const char* path, Vec3& mean);

// Mean colour of every object's base texture (its material's diffuse colour
// when it has none), as the bake's reflectance.
std::vector<Vec3> objectAlbedo(const Model& model);

struct BakeFigures {
    double seconds = 0.0;
    long long texels = 0, rays = 0;
    std::vector<float> noise;  // texel noise per object (lightbake::texelNoise)
    std::vector<float> grain;  // two-seed grain per object (lightbake::texelGrain); empty unless asked for
    std::vector<lightbake::LevelStats> levels;  // per object
    std::vector<int> enclosedLamps;             // lamps shut inside geometry (lightbake::enclosedLamps)
    float exposure = 0.0f;                      // the tone curve's, as the bake took it
    float ambientLevel = 0.0f;                  // lightbake::ambientLevel at that exposure
};

// Shares of a bake's texels clipped to white above which the report says so.
constexpr float kClippedWarning = 0.005f;

// The report's summary line: "looks right" or what looks wrong (too many
// clipped texels, objects at ambient only, lamps inside geometry).
std::string qualitySummary(const lightbake::BakeScene& scene, const BakeFigures& figures);
// One object's quality columns in the report (empty for emissive objects).
std::string objectQuality(const BakeFigures& figures, size_t object);

// The folder the output is written into before it is put in place, made
// before the bake so that an OUT_DIR that cannot take the output is found
// early: OUT_DIR must not be a file nor the scene's own folder (the baked
// scene would replace its input), and its folder must be writable. The
// folder lies beside OUT_DIR, where one rename switches it in whole (an
// existing OUT_DIR's other files are carried into it first, by hard links);
// inside OUT_DIR when that is a mount point, which cannot be renamed, and
// its files then move in one by one, the scene last. Removed with whatever
// it holds unless placed.
// The report's line that names the pictures the bake wrote of its own
// (lightmaps, single-colour bases), separated by spaces.
constexpr const char* kOwnFilesLine = "files of the bake: ";

class OutputFolder {
public:
    OutputFolder() = default;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder();

    bool prepare(const Options& options, std::string& error);
    const std::string& path() const { return staging_; }
    // Puts the written files in place; `scene` is the scene file's name,
    // `report` the report's. The pictures an earlier bake wrote into OUT_DIR
    // (by the names its report of that name lists, kOwnFilesLine) that this
    // bake did not write again are removed; every other file stays.
    bool place(const std::string& scene, const std::string& report, std::string& error);

private:
    std::string out_, staging_;
    bool inside_ = false;
    bool placed_ = false;
};

// Writes <name>.ase, the lightmaps, copies of the base textures the scene
// names beside itself, and the report into `folder`, and places it; all or
// nothing. What is written is read back with the program's reader first: a
// scene that reads otherwise than the input (the baker's reading of the
// text disagreed with the program's) is refused. The maps naming an
// `unusable` texture (dropUnusableTextures) are left out.
bool writeOutput(OutputFolder& folder, const Options& options, const SceneText& text, const Model& model,
                 const std::set<std::string>& unusable, const lightbake::BakeScene& scene,
                 const std::vector<ObjectCharts>& charts, const std::vector<lightbake::Atlas>& atlases,
                 const std::vector<lightbake::Picture>& lightmaps, const BakeFigures& figures,
                 std::vector<std::string>& notes, std::string& error);

// The same from the Model, for a scene whose text is not carried over:
// glTF (<name>.gltf and <name>.bin with TEXCOORD_1 and MOZ_lightmap, PNG
// lightmaps, images the input holds itself kept in the .bin) or the ASCII
// export (<name>.ase, BMP lightmaps, held images written out as files);
// copies of the base textures the scene names, the scene's lights (and
// glTF's cameras), and the report; read back through the scene layer first.
// `model` gains the lightmap coordinates.
bool writeModelOutput(OutputFolder& folder, const Options& options, Writing writing, const scenefile::SceneInfo& info,
                      Model& model, const lightbake::BakeScene& scene, const std::vector<ObjectCharts>& charts,
                      const std::vector<lightbake::Atlas>& atlases, const std::vector<lightbake::Picture>& lightmaps,
                      const BakeFigures& figures, std::vector<std::string>& notes, std::string& error);

}  // namespace bake
