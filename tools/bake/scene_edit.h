// The written scene: the input's lines carried over as they were, with
//   - per baked object a material of two sub-materials (0: the object's base
//     material as written, 1: its lightmap) appended to the material list,
//     and the object's *MATERIAL_REF pointed at it;
//   - mapping channel 3 with the lightmap coordinates in its mesh (replacing
//     the scene's own where charts were made);
//   - lines the texture copy renames or leaves out (editLines);
//   - for a base material without a texture, a small texture of its diffuse
//     colour, and base coordinates for an object without any, so that the
//     program's two-texture path (base x lightmap) draws it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bake_job.h"

namespace bake {

class SceneEdit {
public:
    SceneEdit(const SceneText& text, const Model& model, const lightbake::BakeScene& scene,
              const std::vector<ObjectCharts>& charts, const std::vector<lightbake::Atlas>& atlases, std::string stem);

    // Lines of the input to write otherwise (by index) or leave out, for
    // every copy of them write() makes; before write().
    void editLines(const std::map<int, std::string>& replaced, const std::vector<char>& dropped);
    // Names of the images the written scene will name that the bake makes:
    // the lightmaps and the single-colour bases.
    std::set<std::string> ownFiles() const;
    // The scene file's bytes; false when an object's coordinates pass the
    // format's 65536 texture vertices.
    bool write(std::string& out, std::string& error);
    // File names and pictures of the lightmaps the written scene names.
    std::vector<std::pair<std::string, lightbake::Picture>> lightmapFiles(
        const std::vector<lightbake::Picture>& lightmaps) const;
    // The single-colour base textures write() decided on.
    std::vector<std::pair<std::string, lightbake::Picture>> baseFiles() const;

private:
    bool baked(size_t object) const;
    std::string lightmapName(size_t object) const;
    std::string plainBaseName(size_t object) const;  // "" when the base has a texture
    std::string material(size_t object, int number);
    bool channel(size_t object, bool lightmap, std::string& block, std::string& error) const;

    const SceneText& text_;
    const Model& model_;
    const lightbake::BakeScene& scene_;
    const std::vector<ObjectCharts>& charts_;
    const std::vector<lightbake::Atlas>& atlases_;
    std::string stem_;
    std::map<std::string, Vec3> plainBases_;  // file name -> colour
    int mapNumber_ = 1;
    std::map<int, std::string> edits_;
    std::vector<char> dropped_;
};

}  // namespace bake
