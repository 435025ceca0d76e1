// The room's objects (one per material and lightmap) and its daylight.
#include "geometry.h"

namespace roomgen {

Room buildRoom() {
    Room room;
    Builder b(room);
    RoomObjects o;
    // name, base texture, lightmap texels per metre, emissive, occluder, tile metres
    o.floor = b.object({"floor", Tex::Tiles, 20, false, true, 0.6f});
    o.walls = b.object({"walls", Tex::Plaster, 18, false, true, 2.0f});
    o.ceiling = b.object({"ceiling", Tex::Plaster, 14, false, true, 2.0f});
    o.gallery = b.object({"gallery", Tex::Wood, 24, false, true, 1.5f});
    o.stairs = b.object({"stairs", Tex::Stone, 32, false, true, 1.5f});
    o.pillars = b.object({"pillars", Tex::Stone, 42, false, true, 1.0f});
    o.ramps = b.object({"ramps", Tex::Wood, 24, false, true, 1.2f});  // oak boards across the slope
    o.block = b.object({"block", Tex::Stone, 32, false, true, 1.0f});
    o.metal = b.object({"ironwork", Tex::Metal, 40, false, true, 0.5f});
    o.sky = b.object({"sky", Tex::Sky, 1, true, false, 1.0f});
    o.glow = b.object({"lampglass", Tex::Glow, 1, true, false, 1.0f});
    o.sideFloor = b.object({"side_floor", Tex::Wood, 23, false, true, 1.5f});
    o.sideWalls = b.object({"side_walls", Tex::Plaster, 22, false, true, 2.0f});
    o.beams = b.object({"beams", Tex::Wood, 20, false, true, 1.5f});
    o.woodwork = b.object({"woodwork", Tex::Wood, 48, false, true, 0.6f});
    // Thin boards and mouldings: denser lightmaps along their length (packing
    // gives every face at least eight texels across); the plaster's density
    // is what keeps the wall lights' pools and the glazing bars' shadows
    // from reading as grain, within the bake's two minutes.
    o.skirting = b.object({"skirting", Tex::Wood, 40, false, true, 0.8f});
    o.trim = b.object({"trim", Tex::Stone, 24, false, true, 0.8f});
    o.frames = b.object({"frames", Tex::Wood, 48, false, true, 0.6f});

    buildShell(b, room, o);
    buildFeatures(b, room, o);

    // Late afternoon sun, low from the left behind the far wall: it falls
    // through the skylight onto the open floor ahead of the start, through
    // the far windows onto the gallery, through the left wall's windows and
    // through the side room's window onto its floor.
    Sun sun;
    sun.toSun = unitByReciprocal({-0.5f, 0.6f, -0.62f});
    sun.angularRadius = 0.01f;
    sun.irradiance = {3.6f, 3.2f, 2.6f};
    room.suns.push_back(sun);
    // A dim sky, so the sun patches and lamp pools stand out from the fill.
    for (Portal& p : room.portals) p.radiance = {0.08f, 0.1f, 0.15f};
    return room;
}

}  // namespace roomgen
