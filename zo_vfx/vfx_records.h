// The effect records the GPU reads: the 64-byte vertex of the effect mesh batch (SkillVfxVsIn, with
// its velocity in a parallel 12-byte stream) and the 48-byte particle instance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace zo {

struct VfxVertex {
    glm::vec3 pos_ws{0.0f};
    uint32_t sub_mode = 0;              // shading mode 0..30 and draw group
    glm::vec4 normal_phase{0.0f};       // xyz normal (any length); w phase
    glm::vec4 uv_params{0.0f};          // u, v, depth pull, style id
    glm::vec4 color_primary{0.0f};      // linear rgb (may exceed 1), alpha
};
static_assert(sizeof(VfxVertex) == 64 && std::is_standard_layout_v<VfxVertex>);
static_assert(offsetof(VfxVertex, sub_mode) == 12 && offsetof(VfxVertex, normal_phase) == 16 &&
              offsetof(VfxVertex, uv_params) == 32 && offsetof(VfxVertex, color_primary) == 48);

// One particle: drawn by the particle, fire, swim-wake and atmosphere shaders alike.
struct VfxInstance {
    glm::vec4 pos_size{0.0f};  // xyz centre, w size
    glm::vec4 color{0.0f};
    glm::vec4 params{0.0f};  // x kind (plus a seed for some kinds); y, z, w by kind
};
static_assert(sizeof(VfxInstance) == 48 && std::is_standard_layout_v<VfxInstance>);
static_assert(offsetof(VfxInstance, color) == 16 && offsetof(VfxInstance, params) == 32);

// The world fire and atmosphere instances share the particle's layout; only the meaning of
// params differs (fire: kind + 0.5 seed, age, rotation, height/width; atmosphere: per shader).
using WorldFireIn = VfxInstance;
using AtmosInstance = VfxInstance;

}  // namespace zo
