// The output's parts that output.cpp puts together: the plan for the base
// textures the scene names, and the read-back check. Private to tools/bake.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bake_job.h"

namespace bake {

// What becomes of the texture names the carried-over materials hold.
struct TexturePlan {
    struct Copy {
        std::string source;  // the file, found as the program finds it from the input's folder
        std::string name;    // relative to the output folder
    };
    std::vector<Copy> copies;
    std::map<int, std::string> replaced;  // input lines written otherwise
    std::vector<char> dropped;            // input lines left out, one entry a line
};

// The lightmap an input material gives a baked object is the bake's to
// replace: its map is left out, never copied. A base texture is copied
// beside the scene under the name the program will look for; one whose name
// is one of the bake's own files (`own`) is copied under another name that
// the scene is made to name, with a note. A map whose texture is one of
// `unusable` (as the program resolves its name) is left out whole.
bool planTextures(const Options& options, const SceneText& text, const Model& model,
                  const std::vector<ObjectCharts>& charts, const std::set<std::string>& own,
                  const std::set<std::string>& unusable, TexturePlan& plan, std::vector<std::string>& notes,
                  std::string& error);
bool copyTextures(const TexturePlan& plan, const std::string& into, std::string& error);

// Helpers both scene writers share (output.cpp): the scene's name made safe
// as the start of file names, a file's bytes written, the error of a write
// that failed, and the report's text.
std::string stemOf(const std::string& input);
// The first of [FOLDER/]NAME_scene.EXT, NAME_scene2.EXT ... not in `taken`
// (output_textures.cpp).
std::string freeName(const std::string& name, const std::set<std::string>& taken);
bool writeText(const std::filesystem::path& path, const std::string& s);
bool failWrite(std::string& error, const std::string& file);
// `own`: the pictures the bake writes of its own (kOwnFilesLine).
std::string report(const Options& options, const std::set<std::string>& own, const lightbake::BakeScene& scene,
                   const std::vector<ObjectCharts>& charts, const std::vector<lightbake::Atlas>& atlases,
                   const BakeFigures& figures);

// The written scene at `path` read with the program's reader: the input's
// objects, its materials first and each object's base material as before.
bool readsAsInput(const Model& input, const std::string& path, std::string& error);

}  // namespace bake
