// Tileable value noise for the UI atlas's procedural textures: a pure function, identical on
// every machine, repeating every 1.0 in u and v.
#pragma once

#include <array>
#include <cstdint>

namespace zo {

// Three octaves (periods P, 2P, 4P) of smoothstep-interpolated hashed lattice values; the result
// lies in [0, 1). The period is clamped to 1..31, so the third octave's lattice stays below 128.
float ui_value_noise(float u, float v, int32_t period, uint32_t seed);

// The pieces of one octave, for tests: the seed terms K of the three octaves, the hashed lattice
// value of a cell (a 24-bit fraction) and one octave at lattice period q (at least 1).
std::array<uint32_t, 3> ui_value_noise_seed_terms(uint32_t seed);
float ui_value_noise_lattice(uint32_t cx, uint32_t cy, uint32_t k);
float ui_value_noise_octave(float x, float y, uint32_t q, uint32_t k);

}  // namespace zo
