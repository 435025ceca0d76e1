// Internal to the room layout: the object indices the two layout files share.
#pragma once

#include "builder.h"
#include "layout.h"

namespace roomgen {

struct RoomObjects {
    int floor, walls, ceiling, gallery, stairs, pillars, ramps, block, metal, sky, glow, sideFloor, sideWalls, beams,
        woodwork, skirting, trim, frames;
};

// An opening in a wall, in the wall's (u, y) metres.
struct Opening {
    float u0, u1, y0, y1;
};

// A vertical wall face: u runs along t from origin, y up; it faces cross(t, y).
struct Wall {
    Vec3 origin, t;
    float length;
    Vec3 normal() const { return cross(t, Vec3{0, 1, 0}); }
    Vec3 at(float u, float y) const { return origin + t * u + Vec3{0, y, 0}; }
    // An axis-aligned box on the wall: [u0, u1] x [y0, y1], d0..d1 out along
    // the normal; the faces in skip (and the one towards the wall) left out.
    void box(Builder& b, int obj, float u0, float u1, float y0, float y1, float d0, float d1, unsigned skip = 0) const;
};
extern const Wall kLeftWall, kRightWall, kFarWall, kNearWall;
std::vector<Opening> leftWindows();
std::vector<Opening> farWindows();

// The hall's shell, windows, skylight and the side room behind the doorway.
void buildShell(Builder& b, Room& room, const RoomObjects& o);
// Stairs, gallery, railings, ramps, slab, block, pillars, beams, trim and lamps.
void buildFeatures(Builder& b, Room& room, const RoomObjects& o);

}  // namespace roomgen
