// The base textures: procedural surfaces that look like plaster, floor
// tiles, oak, sandstone, wrought iron, concrete, sky and lamp glass.
#pragma once

#include <string>

#include "image_writers.h"
#include "room.h"

namespace roomgen {

using imagewrite::Picture;
using imagewrite::writeBmp8;

enum class FileForm { Bmp24, Bmp8, TgaRaw, TgaRle, Jpeg };

struct BaseTexture {
    Tex tex;
    std::string fileName;    // as written into the model's folder
    std::string bitmapPath;  // as the exporter wrote it into the scene file
    FileForm form;
    Picture pic;                   // what the file holds (8-bit: the palette colours)
    std::vector<uint8_t> indices;  // Bmp8 only
    std::vector<uint8_t> palette;  // Bmp8 only
    Vec3 albedo;                   // mean reflectance, for the bake's bounce light
};

// Names, bitmap paths and file forms of all textures, indexed by Tex,
// without their pictures.
std::vector<BaseTexture> describeTextures();
// The same with the pictures painted and the albedo measured.
std::vector<BaseTexture> makeTextures();

bool writeTexture(const std::string& dir, const BaseTexture& t);

}  // namespace roomgen
