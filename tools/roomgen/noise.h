// Tileable value noise, from the bake library's deterministic hashing.
//
// Everything here is a pure function of its arguments, so textures come out
// the same on every run and in every thread.
#pragma once

#include <cmath>
#include <cstdint>

#include "random.h"

namespace roomgen {

using lightbake::hash3;
using lightbake::Rng;

// Value noise in [0, 1] on a lattice that repeats every periodX by periodY cells, so a
// texture made of it tiles without a seam.
inline float valueNoise(float x, float y, int periodX, int periodY, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    auto lattice = [&](int i, int j) {
        const uint32_t u = static_cast<uint32_t>(((i % periodX) + periodX) % periodX);
        const uint32_t v = static_cast<uint32_t>(((j % periodY) + periodY) % periodY);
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
        sum += amp * valueNoise(u * static_cast<float>(period), v * static_cast<float>(period),
                                period, period, seed + static_cast<uint32_t>(o) * 101U);
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

}  // namespace roomgen
