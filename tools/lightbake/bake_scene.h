// What the lightmap baker bakes: objects (one lightmap atlas each), their
// surfaces as patches of triangles (one chart each), and the lights.
//
// Conventions: world metres, y up. Triangles run counter-clockwise seen from
// their front. A patch's vertices carry chart coordinates in metres, which
// packing turns into atlas texels.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "vecmath.h"

namespace lightbake {

struct BakeObject {
    std::string name;
    float texelsPerMetre = 16.0f;  // lightmap density the packer starts from
    bool emissive = false;         // drawn full bright: a white lightmap, not baked
    bool occluder = true;          // false: rays pass through (sky beyond a window)
    // Radiance an emissive object sends to the surfaces that see it (zero:
    // it lights nothing, as a lamp's glass whose light comes from a sphere
    // light inside). Shadow rays pass through emissive objects either way.
    Vec3 emission;
    // Atlas size when the vertices already carry their lightmap texels
    // (coordinates the scene brought); 0 lets packing size and place charts.
    int fixedWidth = 0, fixedHeight = 0;
};

struct Vertex {
    Vec3 pos;
    Vec3 normal;
    V2 uv;     // base texture coordinates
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

// A sphere lamp: soft shadows come from sampling points on it. A spot
// narrows it to a cone: full inside cosHotspot, none outside cosFalloff.
struct SphereLight {
    Vec3 centre;
    float radius = 0.05f;
    Vec3 intensity;  // radiant intensity per colour channel (irradiance x metres squared)
    bool castsShadows = true;
    bool spot = false;
    Vec3 spotDirection;  // unit, from the lamp along the cone's axis
    float cosHotspot = 1.0f, cosFalloff = 1.0f;
};

// An opening to the sky (window or skylight): a rectangle corner + u + v whose
// normal cross(u, v) points into the room.
struct Portal {
    Vec3 corner, u, v;
    Vec3 radiance;
};

// A far light: the sun, or any directional light.
struct Sun {
    Vec3 toSun;                   // unit vector towards the sun
    float angularRadius = 0.01f;  // radians; widens the shadow edges
    Vec3 irradiance;
    bool castsShadows = true;
};

struct BakeScene {
    std::vector<BakeObject> objects;
    std::vector<Patch> patches;
    std::vector<SphereLight> lamps;
    std::vector<Portal> portals;
    std::vector<Sun> suns;
    // Radiance of the sky that rays leaving the scene see (zero: none, as in
    // a closed room whose openings are portals).
    Vec3 sky;
};

}  // namespace lightbake
