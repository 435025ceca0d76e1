#include "builder.h"

#include <cmath>

namespace roomgen {

int Builder::object(const ObjectDef& def) {
    BakeObject bake;
    bake.name = def.name;
    bake.texelsPerMetre = def.texelsPerMetre;
    bake.emissive = def.emissive;
    bake.occluder = def.occluder;
    room_.objects.push_back(bake);
    room_.looks.push_back({def.tex, def.tile});
    return static_cast<int>(room_.objects.size()) - 1;
}

// Flat faces tile the base texture by world position, so neighbouring faces
// of the same material continue one another's pattern without a visible seam.
// The projection follows the dominant axis of the normal and keeps the texture
// upright and unmirrored for a viewer facing the surface.
void Builder::finishFlatUv(Patch& p) const {
    const ObjectLook& def = room_.looks[p.object];
    if (def.tex == Tex::Sky || def.tex == Tex::Glow) {
        // One picture across the whole opening.
        float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
        for (const Vertex& vx : p.verts) {
            u0 = std::min(u0, vx.chart.x);
            u1 = std::max(u1, vx.chart.x);
            v0 = std::min(v0, vx.chart.y);
            v1 = std::max(v1, vx.chart.y);
        }
        for (Vertex& vx : p.verts) {
            vx.uv = {(vx.chart.x - u0) / std::max(u1 - u0, 1e-6f), (vx.chart.y - v0) / std::max(v1 - v0, 1e-6f)};
        }
        return;
    }
    const float s = 1.0f / def.tile;
    for (Vertex& vx : p.verts) {
        const Vec3 n = vx.normal, q = vx.pos;
        const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        if (ay >= ax && ay >= az) {
            vx.uv = n.y > 0 ? V2{q.x * s, -q.z * s} : V2{q.x * s, q.z * s};
        } else if (ax >= az) {
            vx.uv = n.x > 0 ? V2{-q.z * s, q.y * s} : V2{q.z * s, q.y * s};
        } else {
            vx.uv = n.z > 0 ? V2{q.x * s, q.y * s} : V2{-q.x * s, q.y * s};
        }
    }
    // Oak's grain runs along the texture's u: each wooden face turns it
    // along its longer side, so a jamb, a leg or a beam is grained along its
    // length. The quarter turn keeps the picture unmirrored.
    if (def.tex == Tex::Wood && !p.verts.empty()) {
        float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
        for (const Vertex& vx : p.verts) {
            u0 = std::min(u0, vx.uv.x);
            u1 = std::max(u1, vx.uv.x);
            v0 = std::min(v0, vx.uv.y);
            v1 = std::max(v1, vx.uv.y);
        }
        if (v1 - v0 > u1 - u0)
            for (Vertex& vx : p.verts) vx.uv = {vx.uv.y, -vx.uv.x};
    }
}

void Builder::planar(int obj, Vec3 o, Vec3 u, Vec3 v, const std::vector<std::vector<V2>>& polys) {
    Patch p;
    p.object = obj;
    const Vec3 n = unitByReciprocal(cross(u, v));
    for (const auto& poly : polys) {
        const int base = static_cast<int>(p.verts.size());
        for (const V2& c : poly) {
            Vertex vx;
            vx.pos = o + u * c.x + v * c.y;
            vx.normal = n;
            vx.chart = c;
            p.verts.push_back(vx);
        }
        for (size_t i = 2; i < poly.size(); ++i) {
            p.tris.push_back({base, base + static_cast<int>(i) - 1, base + static_cast<int>(i)});
        }
    }
    finishFlatUv(p);
    room_.patches.push_back(std::move(p));
}

void Builder::rect(int obj, Vec3 o, Vec3 u, Vec3 v, float w, float h) {
    planar(obj, o, u, v, {{{0, 0}, {w, 0}, {w, h}, {0, h}}});
}

void Builder::quad(int obj, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const Vec3 u = unitByReciprocal(b - a);
    const Vec3 n = unitByReciprocal(cross(b - a, d - a));
    const Vec3 v = cross(n, u);
    auto at = [&](Vec3 q) { return V2{dot(q - a, u), dot(q - a, v)}; };
    planar(obj, a, u, v, {{at(a), at(b), at(c), at(d)}});
}

void Builder::triangle(int obj, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 u = unitByReciprocal(b - a);
    const Vec3 n = unitByReciprocal(cross(b - a, c - a));
    const Vec3 v = cross(n, u);
    auto at = [&](Vec3 q) { return V2{dot(q - a, u), dot(q - a, v)}; };
    planar(obj, a, u, v, {{at(a), at(b), at(c)}});
}

void Builder::box(int obj, Vec3 mn, Vec3 mx, unsigned mask) {
    const Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    const float dx = mx.x - mn.x, dy = mx.y - mn.y, dz = mx.z - mn.z;
    if (mask & kPosX) rect(obj, {mx.x, mn.y, mx.z}, -Z, Y, dz, dy);
    if (mask & kNegX) rect(obj, {mn.x, mn.y, mn.z}, Z, Y, dz, dy);
    if (mask & kPosY) rect(obj, {mn.x, mx.y, mx.z}, X, -Z, dx, dz);
    if (mask & kNegY) rect(obj, {mn.x, mn.y, mn.z}, X, Z, dx, dz);
    if (mask & kPosZ) rect(obj, {mn.x, mn.y, mx.z}, X, Y, dx, dy);
    if (mask & kNegZ) rect(obj, {mx.x, mn.y, mn.z}, -X, Y, dx, dy);
}

void Builder::beam(int obj, Vec3 a, Vec3 b, float w, float h, bool caps) {
    const Vec3 t = unitByReciprocal(b - a);
    Vec3 side = cross(t, Vec3{0, 1, 0});
    if (length(side) < 1e-4f) side = Vec3{1, 0, 0};
    side = unitByReciprocal(side);
    const Vec3 up = cross(side, t);
    const Vec3 sw = side * (w * 0.5f), uh = up * (h * 0.5f);
    // Cross-section corners, counter-clockwise seen looking along t.
    const Vec3 c[4] = {-sw - uh, sw - uh, sw + uh, -sw + uh};
    for (int i = 0; i < 4; ++i) {
        const Vec3 p0 = a + c[i], p1 = a + c[(i + 1) % 4];
        quad(obj, p1, p0, p0 + (b - a), p1 + (b - a));
    }
    if (caps) {
        quad(obj, a + c[0], a + c[1], a + c[2], a + c[3]);
        quad(obj, b + c[3], b + c[2], b + c[1], b + c[0]);
    }
}

void Builder::lathe(int obj, Vec3 centre, const std::vector<RingPoint>& profile, int sides, bool inward) {
    Patch p;
    p.object = obj;
    const ObjectLook& def = room_.looks[obj];
    // The texture wraps a whole number of times around the widest ring, and
    // every ring uses the same angle-to-u rule, so the pattern stays aligned.
    float rMax = 0.0f;
    for (const RingPoint& q : profile) rMax = std::max(rMax, q.r);
    const float wraps = std::max(1.0f, std::round(2.0f * kPi * rMax / def.tile));
    float arc = 0.0f;
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const RingPoint a = profile[k], b = profile[k + 1];
        const float dr = b.r - a.r, dy = b.y - a.y;
        const float segLen = std::sqrt(dr * dr + dy * dy);
        if (segLen < 1e-6f) continue;
        // Outward normal in the (r, y) plane of the profile.
        const float nr = dy / segLen, ny = -dr / segLen;
        const int base = static_cast<int>(p.verts.size());
        for (int ring = 0; ring < 2; ++ring) {
            const RingPoint q = ring == 0 ? a : b;
            const float s = arc + (ring == 0 ? 0.0f : segLen);
            for (int i = 0; i <= sides; ++i) {
                const float th = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
                const float c = std::cos(th), sn = std::sin(th);
                Vertex vx;
                vx.pos = centre + Vec3{q.r * c, q.y, -q.r * sn};
                Vec3 n{nr * c, ny, -nr * sn};
                vx.normal = inward ? -n : n;
                vx.uv = {wraps * static_cast<float>(i) / static_cast<float>(sides), (centre.y + q.y) / def.tile};
                // Unrolled: rings centred on one another, widths true to size.
                vx.chart = {(th - kPi) * q.r, s};
                p.verts.push_back(vx);
            }
        }
        // A ring of radius 0 (a pole) gives one triangle per side, not two,
        // so no triangle without area reaches the file.
        const bool poleA = a.r < 1e-5f, poleB = b.r < 1e-5f;
        for (int i = 0; i < sides; ++i) {
            const int a0 = base + i, a1 = base + i + 1;
            const int b0 = base + sides + 1 + i, b1 = base + sides + 2 + i;
            if (!poleA) {
                if (!inward)
                    p.tris.push_back({a0, a1, b1});
                else
                    p.tris.push_back({a0, b1, a1});
            }
            if (!poleB) {
                if (!inward)
                    p.tris.push_back({a0, b1, b0});
                else
                    p.tris.push_back({a0, b0, b1});
            }
        }
        arc += segLen;
    }
    room_.patches.push_back(std::move(p));
}

void Builder::sphere(int obj, Vec3 centre, float radius, int sides, int rings) {
    std::vector<RingPoint> prof;
    for (int k = 0; k <= rings; ++k) {
        const float a = -0.5f * kPi + kPi * static_cast<float>(k) / static_cast<float>(rings);
        prof.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    lathe(obj, centre, prof, sides);
}

}  // namespace roomgen
