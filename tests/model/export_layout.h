// A scene written in the layout of a 3ds Max ASCII export (version 2.00):
// header, scene block, a multi/sub-object material and a standard one, a
// light and a camera, a group of two boxes and a lone box with a lightmap
// channel. Every block and line kind such an export writes around the ones
// the reader uses is present, so the test sees the reader pass over them.
#pragma once

#include <string>

// The figures of the scene below.
constexpr int kExportObjects = 3;  // two boxes in the group, one outside
constexpr int kExportVerticesPerBox = 8;
constexpr int kExportFacesPerBox = 12;
constexpr int kExportTVertsPerBox = 12;
constexpr int kExportMaterials = 2;
constexpr int kExportSubMaterials = 2;
constexpr int kExportTextures = 3;  // wall.bmp, wall_lm.tga, floor.jpg

// Bitmaps are named with absolute Windows paths, as the exporter writes them.
std::string maxExportScene();
