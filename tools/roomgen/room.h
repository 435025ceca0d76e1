// The room as the generator builds it: objects (one per material), their
// surfaces as patches of triangles, and the lights the baker uses.
//
// Conventions: world metres, y up, the viewer starting at (0, 0.5, 0)
// looking along -z. Triangles run counter-clockwise seen from their front.
// A patch is one lightmap chart: its vertices carry chart coordinates in
// metres, which packing turns into atlas texels.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "vecmath.h"

namespace roomgen {

// The base textures; each is made once and shared by every object naming it.
enum class Tex { Plaster, Tiles, Wood, Stone, Metal, Concrete, Sky, Glow, Count };

struct ObjectDef {
    std::string name;
    Tex tex = Tex::Plaster;
    float texelsPerMetre = 16.0f;  // lightmap density the packer starts from
    bool emissive = false;         // drawn full bright; lights it, casts nothing
    bool occluder = true;          // false: rays pass through (sky beyond a window)
    float tile = 2.0f;             // metres covered by one repeat of the base texture
};

struct Vertex {
    V3 pos;
    V3 normal;
    V2 uv;     // base texture coordinates (tiled)
    V2 chart;  // chart coordinates in metres
    V2 lm;     // lightmap coordinates in atlas texels, set by packing
};

struct Patch {
    int object = 0;
    std::vector<Vertex> verts;
    std::vector<std::array<int, 3>> tris;
    // Placement in the object's atlas, set by packing: inner texel rectangle,
    // and whether the chart lies turned (its v along the atlas's x).
    int atlasX = 0, atlasY = 0, texW = 0, texH = 0;
    bool turned = false;
};

// A sphere lamp: soft shadows come from sampling points on it.
struct SphereLight {
    V3 centre;
    float radius = 0.05f;
    V3 intensity;  // radiant intensity per colour channel (irradiance x metres squared)
};

// An opening to the sky (window or skylight): a rectangle corner + u + v whose
// normal cross(u, v) points into the room.
struct Portal {
    V3 corner, u, v;
    V3 radiance;
};

struct Sun {
    V3 toSun;                  // unit vector towards the sun
    float angularRadius = 0.01f;  // radians; widens the shadow edges
    V3 irradiance;
};

struct Room {
    std::vector<ObjectDef> objects;
    std::vector<Patch> patches;
    std::vector<SphereLight> lamps;
    std::vector<Portal> portals;
    Sun sun;
};

// Builds the hall, the gallery, the side room and their lights (geometry*.cpp).
Room buildRoom();

}  // namespace roomgen
