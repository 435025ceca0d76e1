// The hall's shell: floor, walls with their openings, ceiling with the
// skylight well, the windows and the side room behind the doorway.
#include "geometry.h"

#include <algorithm>
#include <cmath>

namespace roomgen {

using namespace layout;

namespace {

const Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

// Rectangle [u0, u1] x [v0, v1] as a counter-clockwise polygon.
std::vector<V2> box2(float u0, float v0, float u1, float v1) { return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}; }

// A wall's face as rectangles around its openings, in the wall's (u, y):
// each column between opening edges is whole, or split around the opening
// that spans it. Openings must not overlap along u.
std::vector<std::vector<V2>> wallAround(float length, float height, const std::vector<Opening>& openings) {
    std::vector<float> cuts = {0.0f, length};
    for (const Opening& w : openings) {
        cuts.push_back(w.u0);
        cuts.push_back(w.u1);
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<std::vector<V2>> polys;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const float u0 = cuts[i], u1 = cuts[i + 1];
        if (u1 - u0 < 1e-4f) continue;
        const Opening* in = nullptr;
        for (const Opening& w : openings)
            if (w.u0 <= u0 + 1e-4f && w.u1 >= u1 - 1e-4f) in = &w;
        if (!in) {
            polys.push_back(box2(u0, 0, u1, height));
            continue;
        }
        if (in->y0 > 1e-4f) polys.push_back(box2(u0, 0, u1, in->y0));
        if (in->y1 < height - 1e-4f) polys.push_back(box2(u0, in->y1, u1, height));
    }
    return polys;
}

// A window in a wall: reveal faces, the sky picture behind it, a cross of
// glazing bars, a wooden casing and sill on the room side, and the opening as
// a sky portal.
void window(Builder& b, Room& room, const RoomObjects& o, const Wall& wall, const Opening& w, int revealObj) {
    const Vec3 n = wall.normal(), t = wall.t;
    const float d = kRevealDepth, width = w.u1 - w.u0, h = w.y1 - w.y0;
    const Vec3 c0 = wall.at(w.u0, w.y0), c1 = wall.at(w.u1, w.y0), top0 = wall.at(w.u0, w.y1);
    b.rect(revealObj, c0, t, -n, width, d);           // sill
    b.rect(revealObj, top0 - n * d, t, n, width, d);  // head
    b.rect(revealObj, c0, -n, Y, d, h);               // jamb facing +t
    b.rect(revealObj, c1 - n * d, n, Y, d, h);        // jamb facing -t
    b.rect(o.sky, c0 - n * d, t, Y, width, h);
    // Glazing bars just inside the sky picture: they stripe the sunlight.
    const float um = 0.5f * (w.u0 + w.u1), ym = 0.5f * (w.y0 + w.y1), bt = 0.02f;
    const float b0 = 0.06f - d, b1 = 0.1f - d;  // along the normal, behind the wall face
    const unsigned alongT = std::fabs(t.x) > 0.5f ? kPosX | kNegX : kPosZ | kNegZ;
    wall.box(b, o.metal, um - bt, um + bt, w.y0, w.y1, b0, b1, kPosY | kNegY);
    wall.box(b, o.metal, w.u0, um - bt, ym - bt, ym + bt, b0, b1, alongT);
    wall.box(b, o.metal, um + bt, w.u1, ym - bt, ym + bt, b0, b1, alongT);
    // Casing around the opening and a sill board that stands out a little.
    const float cw = 0.06f, cd = 0.025f;
    wall.box(b, o.frames, w.u0 - cw, w.u0, w.y0, w.y1 + cw, 0, cd);
    wall.box(b, o.frames, w.u1, w.u1 + cw, w.y0, w.y1 + cw, 0, cd);
    wall.box(b, o.frames, w.u0, w.u1, w.y1, w.y1 + cw, 0, cd);
    wall.box(b, o.frames, w.u0 - cw - 0.03f, w.u1 + cw + 0.03f, w.y0 - 0.03f, w.y0 + 0.02f, 0.01f - d, 0.06f);
    Portal p;
    p.corner = c0 - n * d;
    p.u = t * width;
    p.v = Y * h;
    room.portals.push_back(p);
}

}  // namespace

// The four walls of the hall, each with u running along t from its origin.
const Wall kLeftWall{{kHallX0, 0, kHallZ1}, {0, 0, -1}, kHallZ1 - kHallZ0};
const Wall kRightWall{{kHallX1, 0, kHallZ0}, {0, 0, 1}, kHallZ1 - kHallZ0};
const Wall kFarWall{{kHallX0, 0, kHallZ0}, {1, 0, 0}, kHallX1 - kHallX0};
const Wall kNearWall{{kHallX1, 0, kHallZ1}, {-1, 0, 0}, kHallX1 - kHallX0};

void Wall::box(Builder& b, int obj, float u0, float u1, float y0, float y1, float d0, float d1, unsigned skip) const {
    const Vec3 p = at(u0, y0) + normal() * d0, q = at(u1, y1) + normal() * d1;
    const Vec3 mn{std::min(p.x, q.x), std::min(p.y, q.y), std::min(p.z, q.z)};
    const Vec3 mx{std::max(p.x, q.x), std::max(p.y, q.y), std::max(p.z, q.z)};
    // The face towards the wall is inside it or faces the sky: never seen.
    const Vec3 n = normal();
    const unsigned back = n.x > 0.5f ? kNegX : n.x < -0.5f ? kPosX : n.z > 0.5f ? kNegZ : kPosZ;
    b.box(obj, mn, mx, kAllFaces & ~(skip | back));
}

std::vector<Opening> leftWindows() {
    std::vector<Opening> w;
    for (float z : kLeftWindowZ) {
        const float u = kHallZ1 - z;
        w.push_back({u - 0.5f * kWindowWidth, u + 0.5f * kWindowWidth, kLowSill, kLowHead});
    }
    std::sort(w.begin(), w.end(), [](const Opening& a, const Opening& c) { return a.u0 < c.u0; });
    return w;
}

std::vector<Opening> farWindows() {
    std::vector<Opening> w;
    for (float x : kFarWindowX) {
        const float u = x - kHallX0;
        w.push_back({u - 0.5f * kWindowWidth, u + 0.5f * kWindowWidth, kHighSill, kHighHead});
    }
    return w;
}

void buildShell(Builder& b, Room& room, const RoomObjects& o) {
    const float H = kHallHeight;

    // Floor, with the threshold of the doorway in the same chart. (u, v) = (x, -z).
    b.planar(o.floor, {0, 0, 0}, X, -Z,
             {box2(kHallX0, -kHallZ1, kHallX1, -kHallZ0), box2(kHallX1, -kDoorZ1, kHallX1 + kWallThickness, -kDoorZ0)});

    // Left wall (faces +x), u = 6 - z, windows low enough to look out of.
    const std::vector<Opening> left = leftWindows();
    b.planar(o.walls, kLeftWall.origin, kLeftWall.t, Y, wallAround(kLeftWall.length, H, left));
    for (const Opening& w : left) window(b, room, o, kLeftWall, w, o.walls);
    // Right wall (faces -x), u = z + 18, with the doorway.
    {
        const Opening door{kDoorZ0 - kHallZ0, kDoorZ1 - kHallZ0, 0.0f, kDoorHeight};
        b.planar(o.walls, kRightWall.origin, kRightWall.t, Y, wallAround(kRightWall.length, H, {door}));
        // Reveal of the doorway through the wall between hall and side room.
        b.rect(o.walls, {kHallX1, 0, kDoorZ0}, X, Y, kWallThickness, kDoorHeight);
        b.rect(o.walls, {kHallX1 + kWallThickness, 0, kDoorZ1}, -X, Y, kWallThickness, kDoorHeight);
        b.rect(o.walls, {kHallX1, kDoorHeight, kDoorZ0}, X, Z, kWallThickness, kDoorZ1 - kDoorZ0);
    }
    // Far wall (faces +z), u = x + 8, windows at the eye of a viewer on the gallery.
    const std::vector<Opening> far = farWindows();
    b.planar(o.walls, kFarWall.origin, kFarWall.t, Y, wallAround(kFarWall.length, H, far));
    for (const Opening& w : far) window(b, room, o, kFarWall, w, o.walls);
    // Near wall (faces -z), u = 8 - x.
    b.planar(o.walls, kNearWall.origin, kNearWall.t, Y, {box2(0, 0, kNearWall.length, H)});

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
        const float by = kSkyWellTop - 0.1f;
        for (float x : {-0.67f, 0.67f}) {
            b.beam(o.metal, {x, by, kSkyZ0}, {x, by, kSkyZ1}, 0.05f, 0.06f, false);
        }
        b.beam(o.metal, {kSkyX0, by - 0.07f, 0.5f * (kSkyZ0 + kSkyZ1)}, {kSkyX1, by - 0.07f, 0.5f * (kSkyZ0 + kSkyZ1)},
               0.05f, 0.06f, false);
        // A stone frame where the well meets the ceiling.
        const float f = 0.08f, fy = H - 0.06f;
        b.box(o.trim, {kSkyX0 - f, fy, kSkyZ0 - f}, {kSkyX1 + f, H, kSkyZ0}, kNegY | kPosZ);
        b.box(o.trim, {kSkyX0 - f, fy, kSkyZ1}, {kSkyX1 + f, H, kSkyZ1 + f}, kNegY | kNegZ);
        b.box(o.trim, {kSkyX0 - f, fy, kSkyZ0}, {kSkyX0, H, kSkyZ1}, kNegY | kPosX);
        b.box(o.trim, {kSkyX1, fy, kSkyZ0}, {kSkyX1 + f, H, kSkyZ1}, kNegY | kNegX);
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
        const Wall doorWall{{kSideX0, 0, kSideZ1}, -Z, sd};
        const Opening door{kSideZ1 - kDoorZ1, kSideZ1 - kDoorZ0, 0.0f, kDoorHeight};
        b.planar(o.sideWalls, doorWall.origin, -Z, Y, wallAround(sd, sh, {door}));
        b.rect(o.sideWalls, {kSideX1, 0, kSideZ0}, Z, Y, sd, sh);   // far wall, faces -x
        b.rect(o.sideWalls, {kSideX1, 0, kSideZ1}, -X, Y, sw, sh);  // faces -z
        // Wall with a window (faces +z), u = x - 8.2.
        const Wall windowWall{{kSideX0, 0, kSideZ0}, X, sw};
        const Opening w{kSideWindowX0 - kSideX0, kSideWindowX1 - kSideX0, kLowSill, kLowHead};
        b.planar(o.sideWalls, windowWall.origin, X, Y, wallAround(sw, sh, {w}));
        window(b, room, o, windowWall, w, o.sideWalls);

        // A stone buttress against the far wall, waist high to the viewer:
        // its face meets the wall at about 30 degrees, a corner the sphere
        // wedges into.
        const Vec3 w1{kSideX1, 0, kWedgeApexZ}, w2{kSideX1, 0, kWedgeBackZ}, q{kWedgeTipX, 0, kWedgeTipZ};
        const Vec3 up = Y * kWedgeHeight;
        b.quad(o.trim, q, w1, w1 + up, q + up);  // faces the acute corner
        b.quad(o.trim, w2, q, q + up, w2 + up);  // faces the room
        // A coping along its top, standing out above the sphere's reach.
        const Vec3 cap = Y * 0.06f;
        const Vec3 side1 = unitByReciprocal(cross(w1 - q, Y)), side2 = unitByReciprocal(cross(Y, w2 - q));
        const float out = 0.04f;
        const Vec3 a1 = w1 + up + side1 * out, t1 = q + up + side1 * out + unitByReciprocal(q - w1) * out;
        const Vec3 a2 = w2 + up + side2 * out, t2 = q + up + side2 * out + unitByReciprocal(q - w2) * out;
        const Vec3 tip = 0.5f * (t1 + t2);
        b.quad(o.trim, tip, a1, a1 + cap, tip + cap);
        b.quad(o.trim, a2, tip, tip + cap, a2 + cap);
        b.triangle(o.trim, a2 + cap, tip + cap, a1 + cap);
        b.triangle(o.trim, a1, tip, a2);
    }
}

}  // namespace roomgen
