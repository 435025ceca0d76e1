// The hall's shell: floor, walls with their openings, ceiling with the
// skylight well, the far wall's windows and the side room behind the doorway.
#include "geometry.h"

namespace roomgen {

using namespace layout;

namespace {

const V3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

// Rectangle [u0, u1] x [v0, v1] as a counter-clockwise polygon.
std::vector<V2> box2(float u0, float v0, float u1, float v1) {
    return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
}

// A window of the far wall or the side room: reveal faces, the sky picture
// behind it, a cross of glazing bars and the opening as a sky portal. The
// wall faces +z at wallZ; the opening spans [x0, x1] x [y0, y1].
void window(Builder& b, Room& room, const RoomObjects& o, float wallZ, float x0, float x1,
            float y0, float y1, int revealObj) {
    const float w = x1 - x0, h = y1 - y0, d = kRevealDepth;
    const float back = wallZ - d;
    b.rect(revealObj, {x0, y0, wallZ}, X, -Z, w, d);    // sill
    b.rect(revealObj, {x0, y1, back}, X, Z, w, d);      // head
    b.rect(revealObj, {x0, y0, wallZ}, -Z, Y, d, h);    // jamb facing +x
    b.rect(revealObj, {x1, y0, back}, Z, Y, d, h);      // jamb facing -x
    b.rect(o.sky, {x0, y0, back}, X, Y, w, h);
    // Glazing bars just inside the sky picture: they stripe the sunlight.
    const float xm = 0.5f * (x0 + x1), ym = 0.5f * (y0 + y1), t = 0.03f;
    b.box(o.metal, {xm - t, y0, back + 0.08f}, {xm + t, y1, back + 0.14f},
          kPosX | kNegX | kPosZ);
    b.box(o.metal, {x0, ym - t, back + 0.08f}, {xm - t, ym + t, back + 0.14f},
          kPosY | kNegY | kPosZ);
    b.box(o.metal, {xm + t, ym - t, back + 0.08f}, {x1, ym + t, back + 0.14f},
          kPosY | kNegY | kPosZ);
    Portal p;
    p.corner = {x0, y0, back};
    p.u = X * w;
    p.v = Y * h;
    room.portals.push_back(p);
}

}  // namespace

void buildShell(Builder& b, Room& room, const RoomObjects& o) {
    const float H = kHallHeight;
    const float hallW = kHallX1 - kHallX0, hallD = kHallZ1 - kHallZ0;

    // Floor, with the threshold of the doorway in the same chart. (u, v) = (x, -z).
    b.planar(o.floor, {0, 0, 0}, X, -Z,
             {box2(kHallX0, -kHallZ1, kHallX1, -kHallZ0),
              box2(kHallX1, -kDoorZ1, kHallX1 + kWallThickness, -kDoorZ0)});

    // Left wall (faces +x), u = 6 - z.
    b.planar(o.walls, {kHallX0, 0, kHallZ1}, -Z, Y, {box2(0, 0, hallD, H)});
    // Right wall (faces -x), u = z + 18, with the doorway.
    {
        const float d0 = kDoorZ0 - kHallZ0, d1 = kDoorZ1 - kHallZ0;
        b.planar(o.walls, {kHallX1, 0, kHallZ0}, Z, Y,
                 {box2(0, 0, d0, H), box2(d1, 0, hallD, H), box2(d0, kDoorHeight, d1, H)});
        // Reveal of the doorway through the wall between hall and side room.
        b.rect(o.walls, {kHallX1, 0, kDoorZ0}, X, Y, kWallThickness, kDoorHeight);
        b.rect(o.walls, {kHallX1 + kWallThickness, 0, kDoorZ1}, -X, Y, kWallThickness,
               kDoorHeight);
        b.rect(o.walls, {kHallX1, kDoorHeight, kDoorZ0}, X, Z, kWallThickness,
               kDoorZ1 - kDoorZ0);
    }
    // Far wall (faces +z), u = x + 8, three windows above the gallery.
    {
        const float wy0 = 3.0f, wy1 = 4.6f;
        const float wx[3][2] = {{-6, -4}, {-1, 1}, {4, 6}};
        std::vector<std::vector<V2>> polys = {box2(0, 0, hallW, wy0), box2(0, wy1, hallW, H)};
        float u = 0;
        for (const auto& w : wx) {
            polys.push_back(box2(u, wy0, w[0] - kHallX0, wy1));
            u = w[1] - kHallX0;
        }
        polys.push_back(box2(u, wy0, hallW, wy1));
        b.planar(o.walls, {kHallX0, 0, kHallZ0}, X, Y, polys);
        for (const auto& w : wx) window(b, room, o, kHallZ0, w[0], w[1], wy0, wy1, o.walls);
    }
    // Near wall (faces -z), u = 8 - x.
    b.planar(o.walls, {kHallX1, 0, kHallZ1}, -X, Y, {box2(0, 0, hallW, H)});

    // Ceiling (faces -y), (u, v) = (x, z), with the skylight opening.
    b.planar(o.ceiling, {0, H, 0}, X, Z,
             {box2(kHallX0, kHallZ0, kHallX1, kSkyZ0), box2(kHallX0, kSkyZ1, kHallX1, kHallZ1),
              box2(kHallX0, kSkyZ0, kSkyX0, kSkyZ1), box2(kSkyX1, kSkyZ0, kHallX1, kSkyZ1)});
    // Skylight well and the sky above it.
    {
        const float wh = kSkyWellTop - H, sw = kSkyX1 - kSkyX0, sd = kSkyZ1 - kSkyZ0;
        b.rect(o.ceiling, {kSkyX0, H, kSkyZ1}, -Z, Y, sd, wh);
        b.rect(o.ceiling, {kSkyX1, H, kSkyZ0}, Z, Y, sd, wh);
        b.rect(o.ceiling, {kSkyX0, H, kSkyZ0}, X, Y, sw, wh);
        b.rect(o.ceiling, {kSkyX1, H, kSkyZ1}, -X, Y, sw, wh);
        b.rect(o.sky, {kSkyX0, kSkyWellTop, kSkyZ0}, X, Z, sw, sd);
        // Glazing bars under the glass.
        const float by = kSkyWellTop - 0.12f;
        for (float x : {-0.67f, 0.67f}) {
            b.beam(o.metal, {x, by, kSkyZ0}, {x, by, kSkyZ1}, 0.06f, 0.08f, false);
        }
        b.beam(o.metal, {kSkyX0, by - 0.09f, -10.5f}, {kSkyX1, by - 0.09f, -10.5f}, 0.06f, 0.08f,
               false);
        Portal p;
        p.corner = {kSkyX0, kSkyWellTop, kSkyZ0};
        p.u = X * sw;
        p.v = Z * sd;
        room.portals.push_back(p);
    }

    // Side room beyond the doorway.
    {
        const float sw = kSideX1 - kSideX0, sd = kSideZ1 - kSideZ0, sh = kSideHeight;
        b.planar(o.sideFloor, {0, 0, 0}, X, -Z, {box2(kSideX0, -kSideZ1, kSideX1, -kSideZ0)});
        b.rect(o.sideWalls, {kSideX0, sh, kSideZ0}, X, Z, sw, sd);  // ceiling
        // Wall with the doorway (faces +x), u = 6 - z.
        const float d0 = kSideZ1 - kDoorZ1, d1 = kSideZ1 - kDoorZ0;
        b.planar(o.sideWalls, {kSideX0, 0, kSideZ1}, -Z, Y,
                 {box2(0, 0, d0, sh), box2(d1, 0, sd, sh), box2(d0, kDoorHeight, d1, sh)});
        b.rect(o.sideWalls, {kSideX1, 0, kSideZ0}, Z, Y, sd, sh);   // far wall, faces -x
        b.rect(o.sideWalls, {kSideX1, 0, kSideZ1}, -X, Y, sw, sh);  // faces -z
        // Wall with a window (faces +z), u = x - 8.2.
        const float wx0 = 10.5f, wx1 = 12.0f, wy0 = 1.0f, wy1 = 2.4f;
        b.planar(o.sideWalls, {kSideX0, 0, kSideZ0}, X, Y,
                 {box2(0, 0, sw, wy0), box2(0, wy1, sw, sh), box2(0, wy0, wx0 - kSideX0, wy1),
                  box2(wx1 - kSideX0, wy0, sw, wy1)});
        window(b, room, o, kSideZ0, wx0, wx1, wy0, wy1, o.sideWalls);

        // A wedge against the far wall: its face meets the wall at about 30
        // degrees, a corner the viewer's sphere wedges into.
        const V3 w1{kSideX1, 0, 1.0f}, w2{kSideX1, 0, 0.6f}, q{12.5f, 0, 4.0f};
        const V3 up = Y * sh;
        b.quad(o.sideWalls, q, w1, w1 + up, q + up);  // faces into the wedge
        b.quad(o.sideWalls, w2, q, q + up, w2 + up);  // faces the room
    }
}

}  // namespace roomgen
