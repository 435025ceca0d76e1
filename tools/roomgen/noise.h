// Deterministic hashing, random numbers and tileable value noise.
//
// Everything here is a pure function of its arguments, so textures and bake
// samples come out the same on every run and in every thread.
#pragma once

#include <cmath>
#include <cstdint>

namespace roomgen {

inline uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
inline uint32_t hash3(uint32_t a, uint32_t b, uint32_t c) {
    return hash32(a * 0x9E3779B1U ^ hash32(b * 0x85EBCA77U ^ hash32(c + 0xC2B2AE3DU)));
}

// A small counter-based generator: one per texel, seeded from its position.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed) {}
    uint32_t next() { return hash32(state_++ * 0x9E3779B9U + 0x632BE5ABU); }
    float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

private:
    uint32_t state_;
};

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
