// Tileable value noise for the UI atlas's procedural textures: a pure function, identical on
// every machine, repeating every 1.0 in u and v.
#pragma once

#include <cstdint>

namespace zo {

// Three octaves (periods P, 2P, 4P) of smoothstep-interpolated hashed lattice values; the result
// lies in [0, 1). Periods 1..31 are meaningful.
float ui_value_noise(float u, float v, int32_t period, uint32_t seed);

}  // namespace zo
