// The molten heat of the volcanic ground, evaluated on the processor with the world shader's value
// noise, constants and drift, so that effects spawned here sit on the veins the GPU draws.
#pragma once

#include <glm/vec2.hpp>

namespace zo {

// sin(x) in double precision rounded to float: the same float as
// static_cast<float>(std::sin(static_cast<double>(x))) for every x, with a branch-free exact
// argument reduction below 2^26. The C library's float sine is up to an ulp away from it, and
// slow on the lattice's large arguments.
float ground_sin(float x);
// Lattice hash in [0, 1) of the integer point i; 32-bit floats throughout, as the shader.
float ground_hash21(glm::vec2 i);
// Smoothed value noise in [0, 1).
float ground_noise2(glm::vec2 p);
// Four octaves of value noise with amplitudes 0.52, 0.26, 0.13, 0.065.
float magma_fbm(glm::vec2 p);
// Four octaves of ridged noise drifting with time t, clamped to [0, 1].
float volcanic_ridged_tears(glm::vec2 p, float t);

// Molten heat in [0, 1] at ground point (x, z) and time t: exactly 0 on the cooled plates.
float value_noise_fbm(float x, float z, float t);

}  // namespace zo
