// The room's objects (one per material and lightmap) and its daylight.
#include "geometry.h"

namespace roomgen {

Room buildRoom() {
    Room room;
    Builder b(room);
    RoomObjects o;
    // name, base texture, lightmap texels per metre, emissive, occluder, tile metres
    o.floor = b.object({"floor", Tex::Tiles, 20, false, true, 1.0f});
    o.walls = b.object({"walls", Tex::Plaster, 14, false, true, 2.5f});
    o.ceiling = b.object({"ceiling", Tex::Plaster, 10, false, true, 2.5f});
    o.gallery = b.object({"gallery", Tex::Wood, 20, false, true, 2.0f});
    o.stairs = b.object({"stairs", Tex::Stone, 32, false, true, 2.0f});
    o.pillars = b.object({"pillars", Tex::Stone, 24, false, true, 2.0f});
    o.ramps = b.object({"ramps", Tex::Concrete, 24, false, true, 1.5f});
    o.block = b.object({"block", Tex::Wood, 32, false, true, 1.5f});
    o.metal = b.object({"ironwork", Tex::Metal, 32, false, true, 1.0f});
    o.sky = b.object({"sky", Tex::Sky, 1, true, false, 1.0f});
    o.glow = b.object({"lampglass", Tex::Glow, 1, true, false, 1.0f});
    o.sideFloor = b.object({"side_floor", Tex::Wood, 20, false, true, 2.0f});
    o.sideWalls = b.object({"side_walls", Tex::Plaster, 14, false, true, 2.5f});
    o.beams = b.object({"beams", Tex::Wood, 16, false, true, 2.0f});
    o.woodwork = b.object({"woodwork", Tex::Wood, 32, false, true, 1.0f});
    o.skirting = b.object({"skirting", Tex::Wood, 16, false, true, 1.0f});

    buildShell(b, room, o);
    buildFeatures(b, room, o);

    // Late afternoon sun from behind the far wall, high enough to fall
    // through the skylight onto the hall floor.
    Sun sun;
    sun.toSun = normalize({-0.3f, 1.0f, -0.75f});
    sun.angularRadius = 0.012f;
    sun.irradiance = {4.2f, 3.9f, 3.3f};
    room.suns.push_back(sun);
    for (Portal& p : room.portals) p.radiance = {0.55f, 0.7f, 1.0f};
    return room;
}

}  // namespace roomgen
