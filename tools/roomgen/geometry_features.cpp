// What the viewer can use: stairs up to the gallery, railings, the ramps and
// their platform, the steep slab, the block, pillars, ceiling beams, the trim
// that gives the walls their order, and the lamps that light it all.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "geometry.h"

namespace roomgen {

using namespace layout;

namespace {

const Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

// Warm light colours (relative intensities; the baker's exposure sets the scale).
const Vec3 kLampColour{1.0f, 0.84f, 0.62f};
const Vec3 kSconceColour{1.0f, 0.62f, 0.32f};

// A railing along a straight line from a to b (posts standing at a, b and
// every postStep in between): iron posts, a wooden handrail on top, a middle
// and a low rail, close enough that the viewer's 1 m sphere cannot pass.
void railing(Builder& b, const RoomObjects& o, Vec3 a, Vec3 bEnd, float height, float postStep) {
    const Vec3 d = bEnd - a;
    const float len = length(d);
    const int posts = std::max(1, static_cast<int>(std::ceil(len / postStep)));
    for (int i = 0; i <= posts; ++i) {
        const Vec3 p = a + d * (static_cast<float>(i) / static_cast<float>(posts));
        b.beam(o.metal, p, p + Y * (height - 0.035f), 0.03f, 0.03f, false);
    }
    b.beam(o.frames, a + Y * (height - 0.0175f), bEnd + Y * (height - 0.0175f), 0.06f, 0.035f);
    b.beam(o.metal, a + Y * (height * 0.5f), bEnd + Y * (height * 0.5f), 0.025f, 0.025f);
    b.beam(o.metal, a + Y * 0.08f, bEnd + Y * 0.08f, 0.025f, 0.025f);
}

// A wall light: a cup open at top and bottom around a small lamp, so it
// throws light up and down the wall. n is the wall's normal (horizontal).
void sconce(Builder& b, Room& room, const RoomObjects& o, Vec3 wallPoint, Vec3 n, float y, float strength) {
    const Vec3 t = cross(Y, n);
    const float w = 0.2f, d = 0.11f, h = 0.18f, th = 0.01f;
    const Vec3 base = wallPoint + Y * (y - h * 0.5f);
    const Vec3 hw = t * (w * 0.5f), hwi = t * (w * 0.5f - th);
    // The front shows frosted glass lit from within; a metal plate just
    // behind it keeps the light to the openings above and below.
    b.rect(o.glow, base + n * d - hw, t, Y, w, h);                     // front, glass
    b.rect(o.metal, base + n * (d - th) + hwi, -t, Y, w - 2 * th, h);  // front, inside
    b.rect(o.metal, base + hw + n * d, -n, Y, d, h);                   // +t side, outside
    b.rect(o.metal, base + hwi, n, Y, d - th, h);                      // +t side, inside
    b.rect(o.metal, base - hw, n, Y, d, h);                            // -t side, outside
    b.rect(o.metal, base - hwi + n * (d - th), -n, Y, d - th, h);      // -t side, inside
    b.rect(o.glow, base - hwi, t, n, w - 2 * th, d - th);              // glass, facing down
    SphereLight l;
    l.centre = wallPoint + n * (d * 0.5f) + Y * y;
    l.radius = 0.03f;
    l.intensity = kSconceColour * strength;
    room.lamps.push_back(l);
}

void stairs(Builder& b, const RoomObjects& o) {
    const float w = kStairX1 - kStairX0;
    for (int i = 1; i <= kStepCount; ++i) {
        const float zFront = kStairFootZ - kStepRun * static_cast<float>(i - 1);
        const float top = kStepRise * static_cast<float>(i);
        b.rect(o.stairs, {kStairX0, top, zFront}, X, -Z, w, kStepRun);              // tread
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
    const float rx = kStairX1 - 0.05f;
    const Vec3 a{rx, kStepRise, kStairFootZ - kStepRun * 0.5f};
    const Vec3 e{rx, kStepRise * kStepCount, kGalleryFront + kStepRun * 0.5f};
    railing(b, o, a, e, kRailHeight, 0.8f);
}

void gallery(Builder& b, const RoomObjects& o) {
    const float y1 = kGalleryHeight, y0 = kGalleryHeight - kGallerySlab;
    const float depth = kGalleryFront - kHallZ0;
    b.rect(o.gallery, {kHallX0, y1, kGalleryFront}, X, -Z, kHallX1 - kHallX0, depth);  // top
    b.rect(o.gallery, {kHallX0, y0, kHallZ0}, X, Z, kHallX1 - kHallX0, depth);         // underside
    // A moulded fascia along the front edge, flush with the floor above.
    b.box(o.frames, {kStairX1, y0 - 0.03f, kGalleryFront}, {kHallX1, y1, kGalleryFront + 0.03f},
          kPosZ | kNegY | kPosY | kNegX);
    // Square posts under the front edge, in line with the pillars.
    for (float x : {-kPillarX, kPillarX}) {
        b.box(o.pillars, {x - 0.12f, 0, kGalleryFront - 0.3f}, {x + 0.12f, y0, kGalleryFront - 0.06f},
              kPosX | kNegX | kPosZ | kNegZ);
    }
    // Railings, leaving the middle open to walk off.
    const float rz = kGalleryFront - 0.05f;
    railing(b, o, {kStairX1, y1, rz}, {-kGalleryOpenX, y1, rz}, kRailHeight, 0.8f);
    railing(b, o, {kGalleryOpenX, y1, rz}, {kHallX1 - 0.03f, y1, rz}, kRailHeight, 0.8f);
}

void rampsAndSlab(Builder& b, const RoomObjects& o) {
    const float x0 = kPlatformX0, x1 = kHallX1, h = kPlatformHeight;
    // Platform against the right wall: oak boards to walk on, sandstone sides.
    b.rect(o.ramps, {x0, h, kPlatformZ1}, X, -Z, x1 - x0, kPlatformZ1 - kPlatformZ0);
    b.rect(o.trim, {x0, 0, kPlatformZ0}, Z, Y, kPlatformZ1 - kPlatformZ0, h);
    // 30 degree ramp rising towards -z onto the platform.
    const float foot30 = kRamp30FootZ;
    b.quad(o.ramps, {x0, 0, foot30}, {x1, 0, foot30}, {x1, h, kPlatformZ1}, {x0, h, kPlatformZ1});
    b.triangle(o.trim, {x0, 0, foot30}, {x0, h, kPlatformZ1}, {x0, 0, kPlatformZ1});
    // 45 degree ramp rising towards +z onto the platform.
    const float foot45 = kRamp45FootZ;
    b.quad(o.ramps, {x1, 0, foot45}, {x0, 0, foot45}, {x0, h, kPlatformZ0}, {x1, h, kPlatformZ0});
    b.triangle(o.trim, {x0, 0, foot45}, {x0, 0, kPlatformZ0}, {x0, h, kPlatformZ0});
    // Iron kerbs along the ramps' open sides mark where the slope begins.
    b.beam(o.metal, {x0 + 0.02f, 0.02f, foot30}, {x0 + 0.02f, h + 0.02f, kPlatformZ1}, 0.04f, 0.04f);
    b.beam(o.metal, {x0 + 0.02f, 0.02f, foot45}, {x0 + 0.02f, h + 0.02f, kPlatformZ0}, 0.04f, 0.04f);
    // A railing along the platform's open side, between the ramps.
    railing(b, o, {x0 + 0.05f, h, kPlatformZ0 + 0.05f}, {x0 + 0.05f, h, kPlatformZ1 - 0.05f}, kRailHeight, 0.8f);

    // 70 degree slab leaning on the right wall: too steep to stand on.
    const float fx = kSlabFootX, ty = kSlabTop;
    // An iron plate: nothing to grip.
    b.quad(o.metal, {fx, 0, kSlabZ0}, {fx, 0, kSlabZ1}, {x1, ty, kSlabZ1}, {x1, ty, kSlabZ0});
    b.triangle(o.trim, {fx, 0, kSlabZ1}, {x1, 0, kSlabZ1}, {x1, ty, kSlabZ1});
    b.triangle(o.trim, {x1, 0, kSlabZ0}, {fx, 0, kSlabZ0}, {x1, ty, kSlabZ0});
    // An iron angle along its top edge.
    b.beam(o.metal, {x1 - 0.03f, ty, kSlabZ0}, {x1 - 0.03f, ty, kSlabZ1}, 0.06f, 0.04f);
}

// The block: a sandstone dais against the left wall, with a base course and
// a coping that stands out from it.
void block(Builder& b, const RoomObjects& o) {
    const float x0 = kBlockX0, x1 = kBlockX1, z0 = kBlockZ0, z1 = kBlockZ1, h = kBlockHeight;
    b.box(o.block, {x0, 0, z0 - 0.03f}, {x1 + 0.03f, 0.08f, z1 + 0.03f}, kPosX | kPosY | kNegZ | kPosZ);
    b.box(o.block, {x0, 0.08f, z0}, {x1, h - 0.08f, z1}, kPosX | kNegZ | kPosZ);
    b.box(o.block, {x0, h - 0.08f, z0 - 0.04f}, {x1 + 0.04f, h, z1 + 0.04f}, kAllFaces & ~kNegX);
}

void pillar(Builder& b, const RoomObjects& o, float x, float z) {
    const float top = kHallHeight - kBeamDepth, p = kPlinthHalf;
    b.box(o.pillars, {x - p, 0, z - p}, {x + p, kPlinthHeight, z + p}, kAllFaces & ~kNegY);
    const float r = kPillarRadius;
    b.lathe(o.pillars, {x, 0, z},
            {{r + 0.05f, kPlinthHeight},
             {r + 0.05f, 0.19f},
             {r + 0.02f, 0.23f},
             {r, 0.27f},
             {r, top - 0.22f},
             {r + 0.02f, top - 0.16f},
             {r + 0.06f, top - 0.1f},
             {r + 0.06f, top - 0.08f}},
            16);
    b.box(o.pillars, {x - p, top - 0.08f, z - p}, {x + p, top, z + p}, kAllFaces & ~kPosY);
}

// The pendant lamp over the hall: a shade open below with the bulb inside.
void pendant(Builder& b, Room& room, const RoomObjects& o, Vec3 bulb, float strength) {
    const Vec3 c{bulb.x, 0, bulb.z};
    const float y = bulb.y - 0.08f;
    const std::vector<RingPoint> shade = {
        {0.3f, y}, {0.25f, y + 0.1f}, {0.16f, y + 0.21f}, {0.07f, y + 0.28f}, {0.0f, y + 0.31f}};
    // Closed at the top, so no light leaks onto the ceiling. The inside is a
    // separate surface a few millimetres in, so the two never share a plane.
    std::vector<RingPoint> inside = shade;
    for (RingPoint& q : inside) q.r = std::max(0.0f, q.r - 0.006f);
    inside.back().y -= 0.006f;
    const float H = kHallHeight - 0.1f;  // it hangs from the joist above
    b.lathe(o.metal, c, shade, 24);
    b.lathe(o.metal, c, inside, 24, true);
    b.lathe(o.metal, c, {{0.008f, y + 0.31f}, {0.008f, H - 0.04f}}, 6);
    b.lathe(o.metal, c, {{0.07f, H - 0.06f}, {0.07f, H - 0.03f}, {0.04f, H}}, 12);
    b.sphere(o.glow, bulb, 0.06f, 12, 6);
    // The shade gathers the light into a pool below; the floor beyond it is
    // left to the sun and the wall lights.
    SphereLight l;
    l.centre = bulb;
    l.radius = 0.07f;
    l.intensity = kLampColour * strength;
    l.spot = true;
    l.spotDirection = {0, -1, 0};
    l.cosHotspot = std::cos(40.0f * kPi / 180.0f);
    l.cosFalloff = std::cos(62.0f * kPi / 180.0f);
    room.lamps.push_back(l);
}

// A wooden casing around the doorway on both sides of the wall.
void doorFrame(Builder& b, const RoomObjects& o) {
    const float w = 0.08f, d = 0.03f, top = kDoorHeight + w;
    for (int side = 0; side < 2; ++side) {
        const float x0 = side == 0 ? kHallX1 - d : kSideX0;
        const float x1 = side == 0 ? kHallX1 : kSideX0 + d;
        const unsigned face = side == 0 ? kNegX : kPosX;
        b.box(o.frames, {x0, 0, kDoorZ0 - w}, {x1, top, kDoorZ0}, face | kNegZ | kPosZ | kPosY);
        b.box(o.frames, {x0, 0, kDoorZ1}, {x1, top, kDoorZ1 + w}, face | kNegZ | kPosZ | kPosY);
        b.box(o.frames, {x0, kDoorHeight, kDoorZ0}, {x1, top, kDoorZ1}, face | kNegY | kPosY);
    }
}

// A low table under the side room's window: its legs and top give the bake
// something to shade beneath.
void table(Builder& b, const RoomObjects& o) {
    const float x0 = 10.3f, x1 = 11.5f, z0 = -1.1f, z1 = -0.4f, h = 0.32f, t = 0.035f, leg = 0.04f;
    b.box(o.woodwork, {x0, h - t, z0}, {x1, h, z1});
    for (float x : {x0 + 0.04f, x1 - 0.04f - leg})
        for (float z : {z0 + 0.04f, z1 - 0.04f - leg})
            b.box(o.woodwork, {x, 0, z}, {x + leg, h - t, z + leg}, kPosX | kNegX | kPosZ | kNegZ);
}

// Where a run of trim along a wall leaves off: [u0, u1] in the wall's u.
struct Gap {
    float u0, u1;
};

// Boxes along a wall at [y0, y1], depth d, leaving out the gaps.
void run(Builder& b, int obj, const Wall& wall, float y0, float y1, float d, std::vector<Gap> gaps) {
    std::sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& c) { return a.u0 < c.u0; });
    float u = 0.0f;
    for (const Gap& g : gaps) {
        if (g.u0 > u + 0.01f) wall.box(b, obj, u, g.u0, y0, y1, 0, d);
        u = std::max(u, g.u1);
    }
    if (wall.length > u + 0.01f) wall.box(b, obj, u, wall.length, y0, y1, 0, d);
}

// Skirting, a dado rail below the window sills, a cornice under the ceiling
// and pilasters in line with the pillars. The skirting and the dado stand
// out less than the viewer's sphere reaches below its centre, so walking
// along a wall still touches the wall and not the board.
void wallTrim(Builder& b, const RoomObjects& o) {
    const float H = kHallHeight, cw = 0.08f;  // casing width at the doorway
    // The left wall: stairs, block; the right wall: slab, platform and ramps, doorway.
    const std::vector<Gap> left = {{kHallZ1 - kStairFootZ, kLeftWall.length}, {kHallZ1 - kBlockZ1, kHallZ1 - kBlockZ0}};
    const std::vector<Gap> right = {{kSlabZ0 - kHallZ0, kSlabZ1 - kHallZ0},
                                    {kRamp45FootZ - kHallZ0, kRamp30FootZ - kHallZ0},
                                    {kDoorZ0 - cw - kHallZ0, kDoorZ1 + cw - kHallZ0}};
    const std::vector<Gap> far = {{0.0f, kStairX1 - kHallX0}};
    const std::vector<Gap> none;
    const struct {
        const Wall& wall;
        const std::vector<Gap>& gaps;
    } walls[] = {{kLeftWall, left}, {kRightWall, right}, {kFarWall, far}, {kNearWall, none}};
    for (const auto& w : walls) {
        run(b, o.skirting, w.wall, 0.0f, 0.08f, 0.02f, w.gaps);
        run(b, o.skirting, w.wall, 0.24f, 0.28f, 0.02f, w.gaps);
        w.wall.box(b, o.trim, 0.0f, w.wall.length, H - 0.1f, H, 0.0f, 0.08f, kPosY);
        w.wall.box(b, o.trim, 0.0f, w.wall.length, H - 0.14f, H - 0.1f, 0.0f, 0.04f, 0);
    }
    // Pilasters: shallow stone piers on each wall, between the windows.
    const float pw = 0.15f, pd = 0.05f, top = H - 0.14f;
    auto pier = [&](const Wall& wall, float u, float y0) {
        wall.box(b, o.trim, u - pw, u + pw, y0, top, 0.0f, pd, kPosY);
        wall.box(b, o.trim, u - pw - 0.02f, u + pw + 0.02f, y0, y0 + 0.12f, 0.0f, pd + 0.02f, 0);
    };
    for (float z : {2.0f, -2.5f, -7.0f, -11.5f}) pier(kLeftWall, kHallZ1 - z, 0.0f);
    for (float z : {2.0f, -2.5f}) pier(kRightWall, z - kHallZ0, 0.0f);
    for (float x : {-2.5f, 2.5f, -7.4f, 7.4f}) pier(kFarWall, x - kHallX0, kGalleryHeight);
    for (float x : {-kPillarX, kPillarX}) pier(kNearWall, kHallX1 - x, 0.0f);
}

// The side room's trim: skirting and a cornice on its four walls.
void sideTrim(Builder& b, const RoomObjects& o) {
    const float sw = kSideX1 - kSideX0, sd = kSideZ1 - kSideZ0, H = kSideHeight;
    const Wall doorWall{{kSideX0, 0, kSideZ1}, -Z, sd};
    const Wall farWall{{kSideX1, 0, kSideZ0}, Z, sd};
    const Wall backWall{{kSideX1, 0, kSideZ1}, -X, sw};
    const Wall windowWall{{kSideX0, 0, kSideZ0}, X, sw};
    const std::vector<Gap> door = {{kSideZ1 - kDoorZ1 - 0.08f, kSideZ1 - kDoorZ0 + 0.08f}};
    const std::vector<Gap> wedge = {{kWedgeBackZ - kSideZ0 - 0.05f, kWedgeTipZ - kSideZ0 + 0.05f}};
    const std::vector<Gap> none;
    const struct {
        const Wall& wall;
        const std::vector<Gap>& gaps;
    } walls[] = {{doorWall, door}, {farWall, wedge}, {backWall, none}, {windowWall, none}};
    for (const auto& w : walls) {
        run(b, o.skirting, w.wall, 0.0f, 0.08f, 0.02f, w.gaps);
        w.wall.box(b, o.trim, 0.0f, w.wall.length, H - 0.08f, H, 0.0f, 0.06f, kPosY);
    }
}

}  // namespace

void buildFeatures(Builder& b, Room& room, const RoomObjects& o) {
    stairs(b, o);
    gallery(b, o);
    rampsAndSlab(b, o);
    doorFrame(b, o);
    table(b, o);
    wallTrim(b, o);
    sideTrim(b, o);
    block(b, o);

    for (float x : {-kPillarX, kPillarX}) {
        for (float z : kPillarZ) pillar(b, o, x, z);
    }
    // Beams resting on the pillars, spanning the hall, and joists between
    // them that break up the ceiling (none across the skylight).
    for (float z : kPillarZ) {
        b.box(o.beams, {kHallX0, kHallHeight - kBeamDepth, z - 0.12f}, {kHallX1, kHallHeight, z + 0.12f},
              kNegY | kPosZ | kNegZ);
    }
    const float joistY = kHallHeight - 0.1f;
    for (size_t i = 0; i + 1 < std::size(kPillarZ); ++i) {
        const float z0 = kPillarZ[i + 1] + 0.12f, z1 = kPillarZ[i] - 0.12f;
        for (float x = kHallX0 + 1.6f; x < kHallX1 - 0.5f; x += 1.6f) {
            const bool overSkylight = x > kSkyX0 - 0.1f && x < kSkyX1 + 0.1f && z0 < kSkyZ1 && z1 > kSkyZ0;
            if (overSkylight) continue;
            // Their sides run a little into the ceiling, so no edge of theirs
            // lies on the ceiling's plane.
            b.box(o.beams, {x - 0.06f, joistY, z0}, {x + 0.06f, kHallHeight + 0.02f, z1}, kNegY | kPosX | kNegX);
        }
    }

    // A strong pendant over the open floor and wall lights low enough to
    // pool on the floor; the gallery has its own, the side room three.
    pendant(b, room, o, {kPendantX, kPendantY, kPendantZ}, 16.0f);
    const float low = 1.1f, high = kGalleryHeight + 0.85f;
    sconce(b, room, o, {kHallX0, 0, -0.25f}, X, low, 3.0f);
    sconce(b, room, o, {kHallX0 + 0.05f, 0, kPillarZ[2]}, X, low + 0.2f,
           3.0f);  // on a pilaster, clear of jumps onto the block
    sconce(b, room, o, {kHallX1, 0, -0.25f}, -X, low, 3.0f);
    sconce(b, room, o, {-2.0f, 0, kHallZ1}, -Z, low, 3.0f);
    sconce(b, room, o, {2.0f, 0, kHallZ1}, -Z, low, 3.0f);
    sconce(b, room, o, {kHallX0, 0, -16.2f}, X, high, 2.0f);
    sconce(b, room, o, {kHallX1, 0, -16.2f}, -X, high, 2.0f);
    sconce(b, room, o, {-2.5f, 0, kHallZ0 + 0.05f}, Z, high, 2.0f);
    sconce(b, room, o, {2.5f, 0, kHallZ0 + 0.05f}, Z, high, 2.0f);
    sconce(b, room, o, {11.2f, 0, kSideZ1}, -Z, low + 0.2f, 2.4f);
    sconce(b, room, o, {kSideX1, 0, 5.2f}, -X, low + 0.2f, 2.0f);
    sconce(b, room, o, {kSideX0, 0, 0.5f}, X, low + 0.2f, 2.0f);
}

}  // namespace roomgen
