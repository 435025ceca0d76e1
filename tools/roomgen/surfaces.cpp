// The room's surfaces (surfaces_local.h). Each is built from periodic noise,
// so it tiles with repeat wrapping; the sky and the lamp glass are drawn once
// across their surface and need not tile. Heights are in millimetres; edges,
// lines and pits are filtered over a texel, so nothing steps at a hard
// threshold and what is finer than a texel fades into the mean.
#include "surfaces_local.h"

#include <algorithm>
#include <cmath>

#include "noise.h"

namespace roomgen {

namespace {

// Noise without a period, for patterns confined to one tile or board.
float freeNoise(float x, float y, uint32_t seed) { return valueNoise(x, y, 1 << 20, 1 << 20, seed); }
float freeFbm(float x, float y, int octaves, uint32_t seed) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * freeNoise(x, y, seed + static_cast<uint32_t>(o) * 977U);
        norm += amp;
        amp *= 0.5f;
        // Turn each octave a little so the lattices do not line up.
        const float nx = 1.6f * x - 1.2f * y, ny = 1.2f * x + 1.6f * y;
        x = nx;
        y = ny;
    }
    return sum / norm;
}

}  // namespace

// Fine plaster for big walls, drawn for a 2.5 m repeat: sand grain at a
// few millimetres, trowel passes about 25 cm across with soft creases
// between, and only a few percent of broad unevenness, which on a big wall
// under smooth light would read as stains.
Surface plaster(float u, float v, float texel) {
    const Vec3 base{0.86f, 0.82f, 0.74f};
    const float broad = turnedFbm(u, v, 3.0f, 3, 11) - 0.5f;
    const float mid = turnedFbm(u, v, 16.0f, 3, 14) - 0.5f;
    // Trowel passes: where the blade's edge lifted it left a soft crease,
    // the fold lines of a turned noise about 25 cm across; the faces
    // between lean gently this way and that.
    const float tr = turnedFbm(u, v, 10.0f, 3, 12) - 0.5f;
    const float crease = std::sqrt(tr * tr + 0.0004f);
    const float lean = turnedFbm(u, v, 6.0f, 2, 15) - 0.5f;
    const float grain = turnedFbm(u, v, 320.0f, 2, 13) - 0.5f;
    float bump = 0.0f;
    const float sand = scatter(u, v, 700, 0.5f, 0.2f, 0.45f, texel, 17, &bump);
    const float dark = scatter(u, v, 500, 0.25f, 0.15f, 0.35f, texel, 18);
    Surface s;
    s.height = 8.0f * crease + 3.0f * lean + 0.08f * grain + 0.05f * bump;
    const float k = 1.0f + 0.07f * broad + 0.03f * mid + 0.045f * grain + 0.03f * sand - 0.04f * dark +
                    0.03f * (0.1f - std::min(crease, 0.1f));
    s.albedo = base * k;
    return s;
}

// Floor of four by four tiles per repeat (0.5 m tiles at a 2 m repeat):
// cream marble and terracotta in a checker, each tile its own veining or
// firing and tone, in recessed grout behind rounded edges.
Surface floorTiles(float u, float v, float texel) {
    const int kTiles = 4;
    const float su = u * kTiles, sv = v * kTiles;
    const int tx = static_cast<int>(su), ty = static_cast<int>(sv);
    const float fu = su - static_cast<float>(tx), fv = sv - static_cast<float>(ty);
    const float t = texel * kTiles;  // one texel in tiles
    const float edge = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
    const float groutHalf = 0.008f, bevel = 0.02f;  // in tiles: 4 mm and 10 mm at 0.5 m
    const float grout = 1.0f - smoothstep(groutHalf - 0.5f * t, groutHalf + 0.5f * t, edge);
    const float rise = smoothstep(groutHalf, groutHalf + bevel, edge);
    const uint32_t id = hash3(static_cast<uint32_t>(tx), static_cast<uint32_t>(ty), 22);
    const float r0 = hashUnit(id, 1, 22), r1 = hashUnit(id, 2, 22), r2 = hashUnit(id, 3, 22);
    // Tile-local coordinates moved by the tile's own offset: its own pattern.
    const float px = fu + 37.0f * r0 + 5.0f * static_cast<float>(tx);
    const float py = fv + 41.0f * r1 + 7.0f * static_cast<float>(ty);
    Vec3 c;
    if (((tx + ty) & 1) == 0) {
        const float ang = kPi * r2;
        const float dx = std::cos(ang), dy = std::sin(ang);
        auto phase = [&](float x, float y, float freq, uint32_t seed) {
            // Folded twice: a broad warp bends the bands, a finer one frays them.
            const float wx = x + 0.35f * freeFbm(x * 1.5f, y * 1.5f, 3, seed + 7);
            const float wy = y + 0.35f * freeFbm(x * 1.5f + 5.2f, y * 1.5f, 3, seed + 9);
            const float warp = freeFbm(wx * 2.0f, wy * 2.0f, 5, seed);
            return kPi * (freq * (wx * dx + wy * dy) + 2.2f * warp);
        };
        // A vein where the phase passes a multiple of pi; its distance in
        // texels from the phase's slope, so veins keep their width and
        // fade when thinner than a texel.
        auto vein = [&](float freq, uint32_t seed, float widthTexels) {
            const float p = phase(px, py, freq, seed);
            const float gx = phase(px + t, py, freq, seed) - p;
            const float gy = phase(px, py + t, freq, seed) - p;
            const float dist = std::fabs(p - kPi * std::round(p / kPi)) / std::max(std::sqrt(gx * gx + gy * gy), 1e-4f);
            // A sharp core in a soft halo, as veins bleed into the stone.
            return 0.75f * lineCover(dist, 0.5f * widthTexels, 1.0f) +
                   0.25f * (1.0f - smoothstep(0.0f, 6.0f * widthTexels, dist));
        };
        const float strength = smoothstep(0.3f, 0.7f, freeFbm(px * 2.0f, py * 2.0f, 3, id + 5));
        const float main = vein(1.3f + r1, id + 23, 2.4f) * (0.35f + 0.65f * strength);
        const float fine = vein(3.0f + 2.0f * r0, id + 43, 0.8f) * strength;
        const float cloud = freeFbm(px * 3.0f, py * 3.0f, 4, id + 61);
        const Vec3 cream = lerp(Vec3{0.90f, 0.87f, 0.80f}, Vec3{0.84f, 0.81f, 0.75f}, cloud);
        c = lerp(cream, Vec3{0.55f, 0.54f, 0.53f}, std::clamp(0.6f * main + 0.3f * fine, 0.0f, 1.0f));
        c = c * (0.97f + 0.06f * r2);
    } else {
        const float n = freeFbm(px * 4.0f, py * 4.0f, 5, id + 71);
        c = lerp(Vec3{0.63f, 0.31f, 0.20f}, Vec3{0.47f, 0.22f, 0.14f}, n);
        c = c * (0.93f + 0.12f * r2);
        c = c * (1.0f + 0.05f * scatter(u, v, 160, 0.12f, 0.2f, 0.4f, texel, 80) +
                 0.05f * (freeFbm(px * 24.0f, py * 24.0f, 2, id + 73) - 0.5f));
    }
    const float fineGrain = turnedFbm(u, v, 200.0f, 2, 24) - 0.5f;
    c = c * (1.0f + 0.04f * fineGrain);
    const Vec3 groutColour = Vec3{0.36f, 0.34f, 0.31f} * (0.9f + 0.2f * turnedNoise(u, v, 120, 2, 1, 21));
    Surface s;
    s.albedo = lerp(c * (0.92f + 0.08f * rise), groutColour, grout);
    const float d = 1.0f - rise;
    s.height = -0.9f * d * d * (3.0f - 2.0f * d) + 0.02f * fineGrain;
    return s;
}

// Oak boards with the grain along u, eight boards across a repeat (25 cm
// at a 2 m repeat), two lengths to a row, end joints staggered. Flat sawn:
// the board's face cuts the growth rings of a log whose pith lies below
// it, so the rings crowd towards the edges and arch into cathedrals where
// the cut drifts through them.
Surface oak(float u, float v, float texel) {
    const int kRows = 8;
    const float sv = v * kRows;
    const int row = static_cast<int>(sv);
    const float fv = sv - static_cast<float>(row);
    const float offset = hashUnit(static_cast<uint32_t>(row), 7, 31);
    const float along = u * 2 + offset;
    const int plank = static_cast<int>(std::floor(along));
    const float pu = along - std::floor(along);
    const uint32_t id = hash3(static_cast<uint32_t>(row), static_cast<uint32_t>(plank & 1), 32);
    const float r0 = hashUnit(id, 1, 33), r1 = hashUnit(id, 2, 33), r2 = hashUnit(id, 3, 33);
    const float widthMm = 2000.0f / kRows, lengthMm = 1000.0f, texelMm = 2000.0f * texel;

    // Growth rings: radius from the pith in millimetres, in ring spacings.
    const float ringMm = 4.5f + 2.5f * hashUnit(id, 4, 33);
    auto rings = [&](float a, float b) {
        const float y = (b - (0.3f + 0.4f * r0)) * widthMm;
        // The saw drifts steadily through the log along the board: the
        // rings it crosses turn into nested arches opening along u.
        const float drift = (r2 < 0.5f ? 1.0f : -1.0f) * (40.0f + 20.0f * r0);
        const float depth =
            40.0f + 30.0f * r1 + drift * (a - 0.5f) + 4.0f * freeFbm(a * 3.0f + 9.0f * r2, b * 0.7f, 3, id + 3);
        const float rad = std::sqrt(y * y + depth * depth);
        return rad / ringMm + 0.6f * freeNoise(a * 30.0f, b * 3.0f, id + 5);
    };
    const float rr = rings(pu, fv);
    const float drU = rings(pu + texel * 2.0f, fv) - rr;  // one texel along u is 2 texels of a board's length
    const float drV = rings(pu, fv + texel * kRows) - rr;
    const float perTexel = std::sqrt(drU * drU + drV * drV);
    // Earlywood: the porous, darker first part of each ring.
    const float early = stripeCover(rr, 1.5f * perTexel + 0.08f, 0.32f);
    // Pores: fine dark dashes along the grain, mostly in the earlywood.
    const float pores = smoothstep(0.6f, 0.9f, valueNoise(u * 160.0f, v * 700.0f, 160, 700, 34));
    // Rays (medullary flecks): short pale ribbons along the grain, more
    // towards the board's edges where the face turns radial.
    const CellHit fl = cellular(u * 50.0f, v * 320.0f, 50, 320, 35);
    const float edgeness = std::fabs(fv - 0.5f) * 2.0f;
    const float fleckR = 0.22f + 0.2f * static_cast<float>(fl.id & 0xFFU) / 255.0f;
    const bool fleckHere = static_cast<float>(fl.id >> 8) * (1.0f / 16777216.0f) < 0.12f + 0.35f * edgeness;
    const float fleck = fleckHere ? lineCover(fl.d1, fleckR, 320.0f * texel) : 0.0f;
    const float fibre = valueNoise(u * 12.0f, v * 240.0f, 12, 240, 36) - 0.5f;

    Vec3 c = lerp(Vec3{0.61f, 0.43f, 0.245f}, Vec3{0.43f, 0.28f, 0.145f}, 0.8f * early);
    c = c * (1.0f - 0.22f * pores * (0.3f + 0.7f * early));
    c = lerp(c, Vec3{0.70f, 0.54f, 0.34f}, 0.45f * fleck);
    c = c * (1.0f + 0.08f * fibre);
    // Each board its own tone and a little redder or yellower.
    c = Vec3{c.x * (1.0f + 0.04f * (r1 - 0.5f)), c.y, c.z * (1.0f - 0.08f * (r1 - 0.5f))} * (0.9f + 0.2f * r0);
    // Joints: a hairline gap with eased edges, between rows and board ends.
    const float sideMm = std::min(fv, 1.0f - fv) * widthMm;
    const float endMm = std::min(pu, 1.0f - pu) * lengthMm;
    const float jointMm = std::min(sideMm, endMm);
    const float gap = lineCover(jointMm, 1.1f, texelMm);
    const float ease = smoothstep(1.1f, 4.5f, jointMm);
    Surface s;
    s.albedo = lerp(c * (0.9f + 0.1f * ease), Vec3{0.16f, 0.10f, 0.055f}, gap);
    s.height = -0.6f * (1.0f - ease) * (1.0f - ease) + 0.03f * fibre;
    return s;
}

// Coursed sandstone ashlar, drawn for a 2 m repeat: four courses of 0.5 m,
// blocks 1 m long staggered by half, recessed mortar, rounded arrises,
// faces dressed unevenly, bedding along the courses and pits at three sizes.
Surface sandstone(float u, float v, float texel) {
    const float sv = v * 4;
    const int course = static_cast<int>(sv);
    const float fv = sv - static_cast<float>(course);
    const float su = u * 2 + ((course & 1) ? 0.5f : 0.0f);
    const int blk = static_cast<int>(std::floor(su));
    const float fu = su - std::floor(su);
    const float texelMm = 2000.0f * texel;
    const float jointMm = std::min(std::min(fv, 1 - fv) * 500.0f, std::min(fu, 1 - fu) * 1000.0f);
    const float mortarHalf = 6.0f;
    const float mortar = 1.0f - smoothstep(mortarHalf - 0.5f * texelMm, mortarHalf + 0.5f * texelMm, jointMm);
    const float arris = smoothstep(mortarHalf, mortarHalf + 14.0f, jointMm);
    const uint32_t id = hash3(static_cast<uint32_t>(course), static_cast<uint32_t>(wrapIndex(blk, 2)), 42);
    const float r0 = hashUnit(id, 1, 42), r1 = hashUnit(id, 2, 42), r2 = hashUnit(id, 3, 42);

    const float n = turnedFbm(u, v, 8.0f, 5, 43);
    // Bedding: soft bands along the course, each block cut at its own depth.
    const float bed = v * 60.0f + 4.0f * n + 9.0f * r0;
    // Beds run along the courses, as the blocks lay in the quarry.
    const float strata = valueNoise(u * 3.0f, v * 40.0f + 3.0f * n, 3, 40, 44);
    const float bedLine = stripeCover(bed * 0.5f + 0.3f * r1, 60.0f * 0.5f * texel * 1.5f + 0.02f, 0.06f);
    const float stain = smoothstep(0.45f, 0.8f, turnedFbm(u, v, 3.0f, 4, 45));
    Vec3 c = lerp(Vec3{0.78f, 0.67f, 0.51f}, Vec3{0.64f, 0.53f, 0.38f}, 0.45f * n + 0.15f * strata + 0.2f * bedLine);
    c = lerp(c, Vec3{0.70f, 0.52f, 0.34f}, 0.3f * stain);
    c = c * (0.9f + 0.18f * r1) * (1.0f + 0.05f * (r2 - 0.5f));
    const float grain = turnedFbm(u, v, 400.0f, 2, 46) - 0.5f;
    c = c * (1.0f + 0.06f * grain);

    // Pits from big to fine, each a soft bowl.
    float d0 = 0.0f, d1 = 0.0f, d2 = 0.0f;
    const float p0 = scatter(u, v, 24, 0.05f, 0.15f, 0.32f, texel, 47, &d0);
    const float p1 = scatter(u, v, 80, 0.10f, 0.12f, 0.35f, texel, 48, &d1);
    const float p2 = scatter(u, v, 220, 0.22f, 0.15f, 0.4f, texel, 49, &d2);
    const float pit = std::min(1.0f, p0 + p1 + p2);
    c = c * (1.0f - 0.12f * pit);

    // The dressed face: broad undulation per block, tool marks finer.
    const float face = 1.5f * (turnedFbm(u + 3.0f * r0, v, 12.0f, 3, 50) - 0.5f);
    Surface s;
    const Vec3 mortarColour = Vec3{0.74f, 0.71f, 0.64f} * (0.92f + 0.1f * turnedNoise(u, v, 60, 2, 1, 41));
    s.albedo = lerp(c, mortarColour, mortar);
    const float a = 1.0f - arris;
    s.height = -4.0f * a * a + arris * (face - 2.5f * d0 - 1.2f * d1 - 0.5f * d2 + 0.1f * grain);
    return s;
}

float ironLevel(float u, float v) {
    const float brushed = valueNoise(u * 4, v * 96, 4, 96, 51);
    const float blotch = fbm(u, v, 4, 4, 52);
    return std::clamp(0.15f + 0.55f * blotch + 0.3f * brushed, 0.0f, 1.0f);
}
Vec3 ironPalette(int i) {
    const float t = static_cast<float>(i) / 255.0f;
    return lerp(Vec3{0.09f, 0.085f, 0.08f}, Vec3{0.52f, 0.49f, 0.45f}, t);
}

// Cast concrete, drawn for a 1.5 m repeat: formwork panels of 0.75 m whose
// joints left a small step and a fin, tie holes, air pits at two sizes,
// pale and dark aggregate specks, and a cloudy pour.
Surface concrete(float u, float v, float texel) {
    const float texelMm = 1500.0f * texel;
    const float n = turnedFbm(u, v, 4.0f, 6, 61);
    const float pu = u * 2, pv = v * 2;
    const int panel = static_cast<int>(pu) + 2 * static_cast<int>(pv);
    const float fu = pu - std::floor(pu), fv = pv - std::floor(pv);
    const float jointMm = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv)) * 750.0f;
    const float fin = lineCover(jointMm, 1.0f, texelMm);
    const float panelTone = hashUnit(static_cast<uint32_t>(panel), 1, 63) - 0.5f;
    // Each panel sits a little proud or shy of its neighbours.
    const float step = 1.2f * (hashUnit(static_cast<uint32_t>(panel), 2, 63) - 0.5f);
    const float blend = smoothstep(0.0f, 3.0f, jointMm);
    // Tie holes, one in each panel's middle third corner pair.
    float tie = 0.0f, tieDepth = 0.0f;
    for (float cu : {0.25f, 0.75f}) {
        const float du = (fu - cu) * 750.0f, dv = (fv - 0.5f) * 750.0f;
        const float dist = std::sqrt(du * du + dv * dv);
        const float cov = std::clamp((11.0f + 0.5f * texelMm - dist) / texelMm, 0.0f, 1.0f);
        tie = std::max(tie, cov);
        const float q = std::min(dist / 11.0f, 1.0f);
        tieDepth = std::max(tieDepth, 1.0f - q * q);
    }
    float b0 = 0.0f, b1 = 0.0f;
    // Air pits gather in patches, as they do where the pour was vibrated less.
    const float patchy = smoothstep(0.35f, 0.7f, turnedFbm(u, v, 5.0f, 3, 69));
    const float bug0 = scatter(u, v, 60, 0.05f + 0.12f * patchy, 0.12f, 0.3f, texel, 64, &b0);
    const float bug1 = scatter(u, v, 170, 0.06f + 0.16f * patchy, 0.15f, 0.4f, texel, 65, &b1);
    const float pale = scatter(u, v, 220, 0.3f, 0.2f, 0.45f, texel, 66);
    const float dark = scatter(u, v, 300, 0.25f, 0.2f, 0.45f, texel, 67);
    const float grain = turnedFbm(u, v, 300.0f, 2, 68) - 0.5f;
    Vec3 c = Vec3{0.64f, 0.63f, 0.60f} * (0.85f + 0.3f * n + 0.05f * panelTone);
    c = c * (1.0f + 0.08f * pale - 0.12f * dark + 0.06f * grain);
    c = c * (1.0f - 0.2f * std::min(1.0f, bug0 + bug1) - 0.15f * fin);
    c = lerp(c, Vec3{0.25f, 0.25f, 0.24f}, 0.8f * tie);
    Surface s;
    s.albedo = c;
    s.height = step * blend + 0.25f * fin - 1.5f * b0 - 0.7f * b1 - 6.0f * tieDepth + 0.05f * grain;
    return s;
}

Vec3 sky(float u, float v) {
    Vec3 c = lerp(Vec3{0.85f, 0.89f, 0.95f}, Vec3{0.30f, 0.50f, 0.88f}, std::pow(v, 0.7f));
    const float cloud = smoothstep(0.52f, 0.75f, fbm(u * 0.75f, v * 0.5f, 3, 6, 71));
    return lerp(c, Vec3{0.97f, 0.97f, 0.96f}, cloud * 0.85f);
}

// Frosted glass, brightest in the middle; stepped so it compresses into runs.
Vec3 lampGlass(float u, float v) {
    const float r = std::min(1.0f, 2.0f * std::hypot(u - 0.5f, v - 0.5f));
    const float step = std::floor((1 - r) * 6) / 6;
    return lerp(Vec3{1.0f, 0.80f, 0.52f}, Vec3{1.0f, 0.96f, 0.86f}, step);
}

}  // namespace roomgen
