// The cape cloth slots the character drawing simulates: 22 for the scene's characters and one for
// the 3D preview character. Least form: the scene-build issue fills in the solver
// (`cape_cloth_update`); the boot only creates the empty slots.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace zo {

inline constexpr size_t kSceneCapeSlots = 22;
inline constexpr size_t kCapeSlotCount = kSceneCapeSlots + 1;  // plus the preview character
inline constexpr uint32_t kCapeRngSeed = 0x20261027;
inline constexpr uint32_t kCapeRngMultiplier = 1'664'525;
inline constexpr uint32_t kCapeRngIncrement = 1'013'904'223;
inline constexpr float kCapeStartWind = 0.26f;

struct CapeClothSlot {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> previous;
    float wind = kCapeStartWind;
    uint32_t step = 1;
    uint32_t rng_state = kCapeRngSeed;  // linear congruential: state * 1,664,525 + 1,013,904,223
};

using CapeClothSlots = std::array<CapeClothSlot, kCapeSlotCount>;

}  // namespace zo
