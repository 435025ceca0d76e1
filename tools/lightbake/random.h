// Deterministic hashing and random numbers.
//
// Everything here is a pure function of its arguments, so bake samples (and
// the room generator's textures) come out the same on every run and in every
// thread.
#pragma once

#include <cstdint>

namespace lightbake {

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

}  // namespace lightbake
