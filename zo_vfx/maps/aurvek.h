// The sky map's weather: a fixed 25 Hz simulation of flashes, strike cascades, double bolts, sparks,
// flitting lights and dragons kept in AurvekFxState, and each frame's cloud layers and particles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "zo_vfx/vfx_records.h"
#include "zo_vfx/vfx_state.h"

namespace zo {

// The additive instance list's drawn limit; every emitter here leaves room for it.
inline constexpr size_t kAurvekAdditiveLimit = 8192;
inline constexpr int64_t kAurvekTicksPerSecond = 25;
inline constexpr int64_t kAurvekMaxCatchUpSteps = 6;

// The effect hash of the map and monster effects.
constexpr uint32_t aurvek_hash(uint32_t x) {
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x;
}
// The hash's value before its final xor-shift, which some shapes read.
constexpr uint32_t aurvek_hash_pre(uint32_t x) {
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    return x;
}
constexpr float aurvek_u16(uint32_t h) { return static_cast<float>(h & 0xFFFFu) / 65535.0f; }

// trunc(time x 25), saturating at the i64 limits; a time that is not a number gives tick 0.
int64_t aurvek_effect_tick(float time);

// 8192 minus the list's length, 0 when it is over.
inline size_t aurvek_free_room(const std::vector<VfxInstance>& list) {
    return list.size() >= kAurvekAdditiveLimit ? 0 : kAurvekAdditiveLimit - list.size();
}

// One 31-bit draw of the state's xorshift generator.
uint32_t aurvek_rng_draw(AurvekFxState& state);

// Advances the state to the tick of `time` (at most 6 steps a call) and emits the frame's cloud
// layers into `clouds` and its particles into `additive`. `quality` is clamped to 0..3.
void vfx_map_aurvek(AurvekFxState& state, std::vector<VfxInstance>& additive, std::vector<VfxInstance>& clouds,
                    glm::vec3 hero, float time, std::span<const glm::vec3> arch_points, uint8_t quality);

// Appends one instance; the callers test the room first.
inline void aurvek_push(std::vector<VfxInstance>& list, glm::vec3 pos, float size, glm::vec3 rgb, float alpha,
                        float kind, float y, float z, float w) {
    list.push_back(VfxInstance{{pos, size}, {rgb, alpha}, {kind, y, z, w}});
}

// A segment instance from a to b: the midpoint, half the length (at least `min_length`), and the
// unit direction in params y, z, w (zero for a zero-length segment).
void aurvek_push_segment(std::vector<VfxInstance>& list, glm::vec3 a, glm::vec3 b, float min_length, glm::vec3 rgb,
                         float alpha, float kind);

}  // namespace zo
