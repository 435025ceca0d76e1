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

#include "bake_scene.h"

namespace roomgen {

using lightbake::BakeObject;
using lightbake::BakeScene;
using lightbake::kPi;
using lightbake::mul;
using lightbake::Patch;
using lightbake::Portal;
using lightbake::SphereLight;
using lightbake::Sun;
using lightbake::unitByReciprocal;
using lightbake::V2;
using lightbake::Vertex;

// The base textures; each is made once and shared by every object naming it.
enum class Tex { Plaster, Tiles, Wood, Stone, Metal, Concrete, Sky, Glow, Count };

// One object as the room's layout writes it: how it bakes and how it looks.
struct ObjectDef {
    std::string name;
    Tex tex = Tex::Plaster;
    float texelsPerMetre = 16.0f;  // lightmap density the packer starts from
    bool emissive = false;         // drawn full bright; lights it, casts nothing
    bool occluder = true;          // false: rays pass through (sky beyond a window)
    float tile = 2.0f;             // metres covered by one repeat of the base texture
};

// How an object looks: its base texture and the size of one repeat.
struct ObjectLook {
    Tex tex = Tex::Plaster;
    float tile = 2.0f;
};

// The scene the baker bakes, with each object's look beside it (`looks`
// has one entry per object).
struct Room : BakeScene {
    std::vector<ObjectLook> looks;
};

// Builds the hall, the gallery, the side room and their lights (geometry*.cpp).
Room buildRoom();

}  // namespace roomgen
