// A small ray-cast preview of the finished room: base texture times
// lightmap, as the program's two-texture path draws it, for looking at the
// result without a window.
#pragma once

#include <string>
#include <vector>

#include "image_writers.h"
#include "room.h"
#include "scene_triangles.h"
#include "textures.h"

namespace roomgen {

using lightbake::RayHit;
using lightbake::SceneTriangles;

enum class PreviewMode { Both, BaseOnly, LightmapOnly };

struct PreviewView {
    std::string name;
    Vec3 eye;
    float yaw = 0.0f;    // radians; 0 looks along -z, positive turns left
    float pitch = 0.0f;  // radians; positive looks up
};

Picture renderPreview(const Room& room, const SceneTriangles& scene, const std::vector<BaseTexture>& textures,
                      const std::vector<Picture>& lightmaps, const PreviewView& view, PreviewMode mode, int width,
                      int height);

// The viewpoints the tool renders with --preview.
std::vector<PreviewView> previewViews();

}  // namespace roomgen
