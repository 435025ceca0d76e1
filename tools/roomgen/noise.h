// Tileable noise, from the bake library's deterministic hashing.
//
// Everything here is a pure function of its arguments, so textures come out
// the same on every run and in every thread. Coordinates u and v run over
// [0, 1) across one repeat of a texture; every pattern built on a lattice
// whose period divides the repeat tiles without a seam.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "random.h"

namespace roomgen {

using lightbake::hash3;
using lightbake::Rng;

inline float hashUnit(uint32_t a, uint32_t b, uint32_t c) {
    return static_cast<float>(hash3(a, b, c) >> 8) * (1.0f / 16777216.0f);
}

inline int wrapIndex(int i, int period) { return ((i % period) + period) % period; }

// Value noise in [0, 1] on a lattice that repeats every periodX by periodY cells, so a
// texture made of it tiles without a seam.
inline float valueNoise(float x, float y, int periodX, int periodY, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    auto lattice = [&](int i, int j) {
        const uint32_t u = static_cast<uint32_t>(wrapIndex(i, periodX));
        const uint32_t v = static_cast<uint32_t>(wrapIndex(j, periodY));
        return static_cast<float>(hash3(u, v, seed) >> 8) * (1.0f / 16777216.0f);
    };
    const float a = lattice(ix, iy), b = lattice(ix + 1, iy);
    const float c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Fractal sum of octaves, u and v in [0, 1) across the texture; result ~[0, 1].
inline float fbm(float u, float v, int basePeriod, int octaves, uint32_t seed) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(u * static_cast<float>(period), v * static_cast<float>(period), period, period,
                                seed + static_cast<uint32_t>(o) * 101U);
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

// Value noise on a lattice turned by the integer vector (a, b): a whole
// number of lattice cells still fits each repeat in both directions, so it
// tiles, yet its cells no longer line up with the texture's axes. About
// `period * |(a, b)|` cells across one repeat.
inline float turnedNoise(float u, float v, int period, int a, int b, uint32_t seed) {
    const float p = static_cast<float>(period);
    return valueNoise(p * (static_cast<float>(a) * u - static_cast<float>(b) * v),
                      p * (static_cast<float>(b) * u + static_cast<float>(a) * v), period, period, seed);
}

// Fractal sum whose octaves are each turned a different way, so no octave's
// lattice reinforces another's along a line. `features` is the first
// octave's cells per repeat; result ~[0, 1].
inline float turnedFbm(float u, float v, float features, int octaves, uint32_t seed) {
    static constexpr int kTurns[][2] = {{2, 1}, {1, -2}, {3, 2}, {-1, 3}, {3, -1}, {1, 1}, {4, 1}};
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        const int a = kTurns[o % 7][0], b = kTurns[o % 7][1];
        const float len = std::sqrt(static_cast<float>(a * a + b * b));
        const int period = std::max(1, static_cast<int>(std::lround(features / len)));
        sum += amp * turnedNoise(u, v, period, a, b, seed + static_cast<uint32_t>(o) * 131U);
        norm += amp;
        amp *= 0.5f;
        features *= 2.0f;
    }
    return sum / norm;
}

// Cellular (Worley) noise: one jittered point per cell of a grid that repeats
// every periodX by periodY cells. x and y are in cells; distances too.
struct CellHit {
    float d1 = 1e9f, d2 = 1e9f;    // to the nearest and second nearest point
    float dx = 0.0f, dy = 0.0f;    // from the nearest point to the sample
    float dx2 = 0.0f, dy2 = 0.0f;  // from the second nearest point
    uint32_t id = 0, id2 = 0;      // those points' cells, hashed with the seed
};

inline CellHit cellular(float x, float y, int periodX, int periodY, uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    CellHit h;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const uint32_t wx = static_cast<uint32_t>(wrapIndex(ix + i, periodX));
            const uint32_t wy = static_cast<uint32_t>(wrapIndex(iy + j, periodY));
            const uint32_t r = hash3(wx, wy, seed);
            const float px = static_cast<float>(ix + i) + static_cast<float>(r & 0xFFFFU) * (1.0f / 65536.0f);
            const float py = static_cast<float>(iy + j) + static_cast<float>(r >> 16) * (1.0f / 65536.0f);
            const float dx = x - px, dy = y - py;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < h.d1) {
                h.d2 = h.d1;
                h.dx2 = h.dx;
                h.dy2 = h.dy;
                h.id2 = h.id;
                h.d1 = d;
                h.dx = dx;
                h.dy = dy;
                h.id = hash3(wx, wy, seed ^ 0x5bd1e995U);
            } else if (d < h.d2) {
                h.d2 = d;
                h.dx2 = dx;
                h.dy2 = dy;
                h.id2 = hash3(wx, wy, seed ^ 0x5bd1e995U);
            }
        }
    }
    return h;
}

// Cover in [0, 1] of a texel `texel` wide whose centre lies `d` from the
// middle of a line `halfWidth` either side: the box filter of the line, so a
// line thinner than a texel fades to its share instead of stepping.
inline float lineCover(float d, float halfWidth, float texel) {
    const float lo = std::max(std::fabs(d) - 0.5f * texel, -halfWidth);
    const float hi = std::min(std::fabs(d) + 0.5f * texel, halfWidth);
    return std::max(0.0f, hi - lo) / texel;
}

// The share of [x - w/2, x + w/2] that falls in the first `duty` of each unit
// period: a square wave box-filtered over w, for stripes and rings that fade
// to their mean where they crowd below a texel.
inline float stripeCover(float x, float w, float duty) {
    auto integral = [duty](float t) {
        const float f = std::floor(t);
        return f * duty + std::min(t - f, duty);
    };
    w = std::max(w, 1e-5f);
    return (integral(x + 0.5f * w) - integral(x - 0.5f * w)) / w;
}

// Round-ish pits or specks scattered at one scale: `cells` per repeat, a
// share `density` of the cells holding one of radius rMin..rMax (in cells,
// at most 0.5). `pixel` is one texel in repeat units. Returns the cover in
// [0, 1] (its rim smoothed over about a texel; a pit smaller than a texel
// fades to its share of the texel) and `depth`, 1 at a pit's centre falling
// to 0 at its rim in a bowl.
inline float scatter(float u, float v, int cells, float density, float rMin, float rMax, float pixel, uint32_t seed,
                     float* depth = nullptr) {
    const CellHit c = cellular(u * static_cast<float>(cells), v * static_cast<float>(cells), cells, cells, seed);
    if (depth) *depth = 0.0f;
    if (static_cast<float>(c.id >> 8) * (1.0f / 16777216.0f) >= density) return 0.0f;
    const float r = rMin + (rMax - rMin) * static_cast<float>(c.id & 0xFFU) * (1.0f / 255.0f);
    // A lumpy outline: the radius wobbles with the direction from the centre.
    const float ang = std::atan2(c.dy, c.dx);
    const float ph = static_cast<float>((c.id >> 4) & 0xFFU) * 0.0246f;
    const float wob = 1.0f + 0.12f * std::sin(3.0f * ang + ph) + 0.07f * std::sin(5.0f * ang - 2.0f * ph);
    const float rr = r * wob;
    const float px = pixel * static_cast<float>(cells);  // one texel in cells
    const float aa = std::max(px, 1e-4f);
    float t = std::clamp((rr + 0.5f * aa - c.d1) / aa, 0.0f, 1.0f);
    t = t * t * (3.0f - 2.0f * t);
    const float share = std::min(1.0f, rr / px);  // below a texel: nearer its share
    if (depth) {
        const float q = std::clamp(c.d1 / rr, 0.0f, 1.0f);
        *depth = (1.0f - q * q) * share;
    }
    return t * share;
}

}  // namespace roomgen
