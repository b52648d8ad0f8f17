// Fire and particle instances: the packing of the 48-byte record's kind and seed, the caps of the
// three per-frame lists, and the world's torches, braziers and bonfires as flame tongues, smoke,
// ash and sparks. Emitters keep no state: every particle is a closed-form function of the time, its
// index and the fire's seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "zo_vfx/vfx_records.h"

namespace zo {

inline constexpr size_t kFireListCap = 8192;
inline constexpr size_t kAlphaParticleListCap = 2048;
inline constexpr size_t kAdditiveParticleListCap = 8192;

// `params.x` of a record: the kind plus 0.49 x a per-particle hash in [0, 1), so the shaders'
// floor(x + 0.01) is always the kind.
float vfx_pack_kind(uint32_t kind, float hash);

// The most records one world fire appends, and the longest list it still appends to.
inline constexpr size_t kWorldFireMaxRecords = 39;
inline constexpr size_t kWorldFireEntryLimit = kFireListCap - kWorldFireMaxRecords;  // 8153

// The preset a scale picks (for its tests and the other fire emitters).
struct WorldFirePreset {
    uint32_t tongues = 10;
    float scale = 0.5f;
    float width = 1.0f;
    float height = 1.0f;
    float alpha_gain = 1.0f;
    uint32_t core_tongues = 3;
};
WorldFirePreset world_fire_preset(float scale, float ground_height);
// The fire's own seed value v in [0, 1).
float world_fire_seed(uint64_t seed);

// One torch, brazier or bonfire at `position`: up to 39 records, or none when the list already
// holds more than 8153.
void push_world_fire(std::vector<WorldFireIn>& list, glm::vec3 position, float scale, float ground_height,
                     float time, uint64_t seed);

}  // namespace zo
