// What the viewer can use: stairs up to the gallery, railings, the ramps and
// their platform, the steep slab, the block, pillars, ceiling beams, and the
// lamps that light it all.
#include <algorithm>
#include <cmath>

#include "geometry.h"

namespace roomgen {

using namespace layout;

namespace {

const V3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

// Warm light colours (relative intensities; the baker's exposure sets the scale).
const V3 kLampColour{1.0f, 0.84f, 0.62f};
const V3 kSconceColour{1.0f, 0.62f, 0.32f};

// A railing along a straight line from a to b (posts standing at a, b and
// every postStep in between): posts, top rail, middle rail and a low rail,
// close enough that the viewer's 1 m sphere cannot pass.
void railing(Builder& b, int obj, V3 a, V3 bEnd, float height, float postStep) {
    const V3 d = bEnd - a;
    const float len = length(d);
    const int posts = std::max(1, static_cast<int>(std::ceil(len / postStep)));
    for (int i = 0; i <= posts; ++i) {
        const V3 p = a + d * (static_cast<float>(i) / static_cast<float>(posts));
        b.beam(obj, p, p + Y * height, 0.05f, 0.05f, false);
    }
    b.beam(obj, a + Y * height, bEnd + Y * height, 0.07f, 0.05f);
    b.beam(obj, a + Y * (height * 0.5f), bEnd + Y * (height * 0.5f), 0.04f, 0.04f);
    b.beam(obj, a + Y * 0.12f, bEnd + Y * 0.12f, 0.04f, 0.04f);
}

// A wall light: a cup open at top and bottom around a small lamp, so it
// throws light up and down the wall. n is the wall's normal (horizontal).
void sconce(Builder& b, Room& room, const RoomObjects& o, V3 wallPoint, V3 n, float y) {
    const V3 t = cross(Y, n);
    const float w = 0.32f, d = 0.17f, h = 0.3f, th = 0.012f;
    const V3 base = wallPoint + Y * (y - h * 0.5f);
    const V3 hw = t * (w * 0.5f), hwi = t * (w * 0.5f - th);
    // The front shows frosted glass lit from within; a metal plate just
    // behind it keeps the light to the openings above and below.
    b.rect(o.glow, base + n * d - hw, t, Y, w, h);                            // front, glass
    b.rect(o.metal, base + n * (d - th) + hwi, -t, Y, w - 2 * th, h);         // front, inside
    b.rect(o.metal, base + hw + n * d, -n, Y, d, h);                          // +t side, outside
    b.rect(o.metal, base + hwi, n, Y, d - th, h);                             // +t side, inside
    b.rect(o.metal, base - hw, n, Y, d, h);                                   // -t side, outside
    b.rect(o.metal, base - hwi + n * (d - th), -n, Y, d - th, h);             // -t side, inside
    b.rect(o.glow, base - hwi + n * 0.0f, t, n, w - 2 * th, d - th);          // glass, facing down
    SphereLight l;
    l.centre = wallPoint + n * 0.085f + Y * y;
    l.radius = 0.04f;
    l.intensity = kSconceColour * 1.6f;
    room.lamps.push_back(l);
}

void stairs(Builder& b, const RoomObjects& o) {
    const float w = kStairX1 - kStairX0;
    for (int i = 1; i <= kStepCount; ++i) {
        const float zFront = kStairFootZ - kStepRun * static_cast<float>(i - 1);
        const float top = kStepRise * static_cast<float>(i);
        b.rect(o.stairs, {kStairX0, top, zFront}, X, -Z, w, kStepRun);            // tread
        b.rect(o.stairs, {kStairX0, top - kStepRise, zFront}, X, Y, w, kStepRise);  // riser
    }
    // The open side: one chart, a column per step. u = footZ - z.
    std::vector<std::vector<V2>> side;
    for (int i = 1; i <= kStepCount; ++i) {
        const float u0 = kStepRun * static_cast<float>(i - 1), u1 = u0 + kStepRun;
        const float top = kStepRise * static_cast<float>(i);
        side.push_back({{u0, 0}, {u1, 0}, {u1, top}, {u0, top}});
    }
    b.planar(o.stairs, {kStairX1, 0, kStairFootZ}, -Z, Y, side);
    // Back, seen from under the gallery.
    b.rect(o.stairs, {kStairX1, 0, kGalleryFront}, -X, Y, w, kGalleryHeight - kGallerySlab);

    // Railing on the open side, following the pitch of the steps.
    const float rx = kStairX1 - 0.1f;
    const V3 a{rx, kStepRise, kStairFootZ - kStepRun * 0.5f};
    const V3 e{rx, kStepRise * kStepCount, kGalleryFront + kStepRun * 0.5f};
    railing(b, o.metal, a, e, 1.0f, 0.9f);
}

void gallery(Builder& b, const RoomObjects& o) {
    const float y1 = kGalleryHeight, y0 = kGalleryHeight - kGallerySlab;
    const float depth = kGalleryFront - kHallZ0;
    b.rect(o.gallery, {kHallX0, y1, kGalleryFront}, X, -Z, kHallX1 - kHallX0, depth);  // top
    b.rect(o.gallery, {kStairX1, y0, kGalleryFront}, X, Y, kHallX1 - kStairX1, kGallerySlab);
    b.rect(o.gallery, {kHallX0, y0, kHallZ0}, X, Z, kHallX1 - kHallX0, depth);  // underside
    // Square posts under the front edge.
    for (float x : {-4.0f, 4.0f}) {
        b.box(o.pillars, {x - 0.2f, 0, kGalleryFront - 0.45f}, {x + 0.2f, y0, kGalleryFront - 0.05f},
              kPosX | kNegX | kPosZ | kNegZ);
    }
    // Railings, leaving the middle open to walk off.
    const float rz = kGalleryFront - 0.06f;
    railing(b, o.metal, {kStairX1, y1, rz}, {-kGalleryOpenX, y1, rz}, 1.0f, 1.0f);
    railing(b, o.metal, {kGalleryOpenX, y1, rz}, {kHallX1 - 0.03f, y1, rz}, 1.0f, 1.0f);
}

void rampsAndSlab(Builder& b, const RoomObjects& o) {
    const float x0 = kPlatformX0, x1 = kHallX1, h = kPlatformHeight;
    // Platform against the right wall.
    b.rect(o.ramps, {x0, h, kPlatformZ1}, X, -Z, x1 - x0, kPlatformZ1 - kPlatformZ0);
    b.rect(o.ramps, {x0, 0, kPlatformZ0}, Z, Y, kPlatformZ1 - kPlatformZ0, h);
    // 30 degree ramp rising towards -z onto the platform.
    const float foot30 = kPlatformZ1 + h / std::tan(30.0f * kPi / 180.0f);
    b.quad(o.ramps, {x0, 0, foot30}, {x1, 0, foot30}, {x1, h, kPlatformZ1}, {x0, h, kPlatformZ1});
    b.triangle(o.ramps, {x0, 0, foot30}, {x0, h, kPlatformZ1}, {x0, 0, kPlatformZ1});
    // 45 degree ramp rising towards +z onto the platform.
    const float foot45 = kPlatformZ0 - h;
    b.quad(o.ramps, {x1, 0, foot45}, {x0, 0, foot45}, {x0, h, kPlatformZ0}, {x1, h, kPlatformZ0});
    b.triangle(o.ramps, {x0, 0, foot45}, {x0, 0, kPlatformZ0}, {x0, h, kPlatformZ0});
    // 70 degree slab leaning on the right wall: too steep to stand on.
    const float fx = kSlabFootX, ty = kSlabTop;
    b.quad(o.ramps, {fx, 0, kSlabZ0}, {fx, 0, kSlabZ1}, {x1, ty, kSlabZ1}, {x1, ty, kSlabZ0});
    b.triangle(o.ramps, {fx, 0, kSlabZ1}, {x1, 0, kSlabZ1}, {x1, ty, kSlabZ1});
    b.triangle(o.ramps, {x1, 0, kSlabZ0}, {fx, 0, kSlabZ0}, {x1, ty, kSlabZ0});
}

void pillar(Builder& b, const RoomObjects& o, float x, float z) {
    b.box(o.pillars, {x - 0.45f, 0, z - 0.45f}, {x + 0.45f, 0.25f, z + 0.45f},
          kAllFaces & ~kNegY);
    b.lathe(o.pillars, {x, 0, z},
            {{0.40f, 0.25f}, {0.40f, 0.33f}, {0.34f, 0.40f}, {0.32f, 0.46f}, {0.32f, 4.12f},
             {0.34f, 4.20f}, {0.42f, 4.30f}, {0.42f, 4.40f}},
            24);
    b.box(o.pillars, {x - 0.5f, 4.4f, z - 0.5f}, {x + 0.5f, 4.6f, z + 0.5f}, kAllFaces & ~kPosY);
}

// The pendant lamp over the hall: a shade open below with the bulb inside.
void pendant(Builder& b, Room& room, const RoomObjects& o, V3 bulb) {
    const V3 c{bulb.x, 0, bulb.z};
    const std::vector<RingPoint> shade = {
        {0.48f, 3.0f}, {0.40f, 3.18f}, {0.26f, 3.38f}, {0.12f, 3.5f}, {0.0f, 3.56f}};
    // Closed at the top, so no light leaks onto the ceiling. The inside is a
    // separate surface a few millimetres in, so the two never share a plane.
    std::vector<RingPoint> inside = shade;
    for (RingPoint& q : inside) q.r = std::max(0.0f, q.r - 0.008f);
    inside.back().y -= 0.008f;
    b.lathe(o.metal, c, shade, 32);
    b.lathe(o.metal, c, inside, 32, true);
    b.lathe(o.metal, c, {{0.012f, 3.56f}, {0.012f, 4.96f}}, 6);
    b.lathe(o.metal, c, {{0.09f, 4.9f}, {0.09f, 4.96f}, {0.05f, 5.0f}}, 16);
    b.sphere(o.glow, bulb, 0.085f, 16, 8);
    SphereLight l;
    l.centre = bulb;
    l.radius = 0.1f;
    l.intensity = kLampColour * 14.0f;
    room.lamps.push_back(l);
}

// A wooden casing around the doorway on both sides of the wall.
void doorFrame(Builder& b, const RoomObjects& o) {
    const float w = 0.12f, d = 0.04f, top = kDoorHeight + w;
    for (int side = 0; side < 2; ++side) {
        const float x0 = side == 0 ? kHallX1 - d : kSideX0;
        const float x1 = side == 0 ? kHallX1 : kSideX0 + d;
        const unsigned face = side == 0 ? kNegX : kPosX;
        b.box(o.woodwork, {x0, 0, kDoorZ0 - w}, {x1, top, kDoorZ0}, face | kNegZ | kPosZ | kPosY);
        b.box(o.woodwork, {x0, 0, kDoorZ1}, {x1, top, kDoorZ1 + w}, face | kNegZ | kPosZ | kPosY);
        b.box(o.woodwork, {x0, kDoorHeight, kDoorZ0}, {x1, top, kDoorZ1}, face | kNegY | kPosY);
    }
}

// A table under the side room's window: its legs and top give the bake
// something to shade beneath.
void table(Builder& b, const RoomObjects& o) {
    const float x0 = 10.0f, x1 = 11.6f, z0 = -0.9f, z1 = 0.1f, h = 0.74f, t = 0.05f, leg = 0.06f;
    b.box(o.woodwork, {x0, h - t, z0}, {x1, h, z1});
    for (float x : {x0 + 0.05f, x1 - 0.05f - leg})
        for (float z : {z0 + 0.05f, z1 - 0.05f - leg})
            b.box(o.woodwork, {x, 0, z}, {x + leg, h - t, z + leg}, kPosX | kNegX | kPosZ | kNegZ);
}

// Skirting boards along the hall's walls where nothing stands against them.
// They stand out less than the viewer's sphere reaches below its centre, so
// walking along a wall still touches the wall and not the board.
void skirting(Builder& b, const RoomObjects& o) {
    const float h = 0.12f, d = 0.02f;
    const unsigned alongZ = kPosY | kNegZ | kPosZ, alongX = kPosY | kNegX | kPosX;
    // Left wall, from the near wall to the foot of the stairs.
    b.box(o.skirting, {kHallX0, 0, kStairFootZ}, {kHallX0 + d, h, kHallZ1}, alongZ | kPosX);
    // Right wall, between the 30 degree ramp and the door casing, and beyond it.
    const float rampFoot = kPlatformZ1 + kPlatformHeight / std::tan(30.0f * kPi / 180.0f);
    b.box(o.skirting, {kHallX1 - d, 0, rampFoot}, {kHallX1, h, kDoorZ0 - 0.12f}, alongZ | kNegX);
    b.box(o.skirting, {kHallX1 - d, 0, kDoorZ1 + 0.12f}, {kHallX1, h, kHallZ1}, alongZ | kNegX);
    // Near wall.
    b.box(o.skirting, {kHallX0, 0, kHallZ1 - d}, {kHallX1, h, kHallZ1}, alongX | kNegZ);
}

}  // namespace

void buildFeatures(Builder& b, Room& room, const RoomObjects& o) {
    stairs(b, o);
    gallery(b, o);
    rampsAndSlab(b, o);
    doorFrame(b, o);
    table(b, o);
    skirting(b, o);
    b.box(o.block, {kBlockX0, 0, kBlockZ0}, {kBlockX1, kBlockHeight, kBlockZ1}, kAllFaces & ~kNegY);

    for (float x : {-4.0f, 4.0f}) {
        for (float z : {2.0f, -2.5f, -7.0f, -11.5f}) pillar(b, o, x, z);
    }
    // Beams resting on the pillars, spanning the hall.
    for (float z : {2.0f, -2.5f, -7.0f, -11.5f}) {
        b.box(o.beams, {kHallX0, 4.6f, z - 0.16f}, {kHallX1, kHallHeight, z + 0.16f},
              kNegY | kPosZ | kNegZ);
    }

    pendant(b, room, o, {-1.1f, 3.22f, -4.9f});
    sconce(b, room, o, {kHallX0, 0, 2.0f}, X, 2.3f);
    sconce(b, room, o, {kHallX0, 0, -4.0f}, X, 2.3f);
    sconce(b, room, o, {kHallX0, 0, -16.5f}, X, 3.6f);
    sconce(b, room, o, {kHallX1, 0, -1.0f}, -X, 2.3f);
    sconce(b, room, o, {kHallX1, 0, -16.0f}, -X, 3.6f);
    sconce(b, room, o, {-3.5f, 0, kHallZ1}, -Z, 2.3f);
    sconce(b, room, o, {3.5f, 0, kHallZ1}, -Z, 2.3f);
    sconce(b, room, o, {11.2f, 0, kSideZ1}, -Z, 2.0f);
}

}  // namespace roomgen
