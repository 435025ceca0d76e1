// The room's surfaces as functions of (u, v) in [0, 1): the materials with
// relief (plaster, floor tiles, oak, sandstone, concrete), the wrought iron's
// levels and palette, the sky and the lamp glass. Internal to the texture
// maker (textures.cpp), which paints and lights them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "room.h"

namespace roomgen {

inline float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// A surface with relief: its colour and its height in millimetres.
struct Surface {
    Vec3 albedo;
    float height = 0.0f;
};

// (u, v, one texel in repeat units) -> surface, each drawn for the repeat
// textures.cpp gives it.
Surface plaster(float u, float v, float texel);
Surface floorTiles(float u, float v, float texel);
Surface oak(float u, float v, float texel);
Surface sandstone(float u, float v, float texel);
Surface concrete(float u, float v, float texel);

// The wrought iron: a level 0..1 per point and the colour of each of the
// 256 levels of its palette.
float ironLevel(float u, float v);
Vec3 ironPalette(int i);

Vec3 sky(float u, float v);
Vec3 lampGlass(float u, float v);

}  // namespace roomgen
