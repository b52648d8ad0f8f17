// The model shader's per-instance record: one 256-byte slot per drawn mesh instance in the float
// texture "model_draw_slots" (at most 16,384 a frame). The scene build fills it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace zo {

inline constexpr size_t kMaxModelDrawSlots = 16384;

struct ModelDrawSlot {
    glm::mat4 model_mat{1.0f};
    glm::vec4 glow_upgrade{0.0f};   // rgb glow tint; w upgrade level 0..15
    glm::vec4 extra_flags{0.0f};    // skinned, rarity, outlaw rim, aura-shell offset
    glm::vec4 part_color1{0.0f};    // rgb first set colour; w level-effect switch
    glm::vec4 part_color2{0.0f};    // rgb second set colour; w status coat
    glm::vec4 ancient_color{0.0f};  // w hover glow or flutter seed
    glm::mat4 prev_model_mat{1.0f};
    glm::vec4 motion_params{0.0f};  // previous palette valid, previous matrix valid, draw mode, strength
    glm::vec4 cosmetic_fx{0.0f};    // gear-effect id, slot kind, intensity, seed
    glm::vec4 _pad1{0.0f};          // xyz flow direction of aura shells 14 and 18; w the crowd mark
};
static_assert(sizeof(ModelDrawSlot) == 256 && std::is_standard_layout_v<ModelDrawSlot>);
static_assert(offsetof(ModelDrawSlot, glow_upgrade) == 64 && offsetof(ModelDrawSlot, prev_model_mat) == 144 &&
              offsetof(ModelDrawSlot, motion_params) == 208 && offsetof(ModelDrawSlot, _pad1) == 240);

// Whether a slot holds none of the per-draw looks the model shader's main entry reads: no tint or
// upgrade, rarity, outlaw rim, level-effect switch, coat, hover, draw mode or strength, gear effect
// or slot kind (the set colours may hold anything). The plain pipelines read those fields as +0.0,
// so each must hold exactly that (a -0.0 or a NaN keeps the general ones).
inline bool model_slot_without_looks(const ModelDrawSlot& s) {
    const auto zero = [](float v) { return std::bit_cast<uint32_t>(v) == 0u; };
    const auto zero4 = [&](const glm::vec4& v) { return zero(v.x) && zero(v.y) && zero(v.z) && zero(v.w); };
    return zero4(s.glow_upgrade) && zero(s.extra_flags.y) && zero(s.extra_flags.z) && zero(s.part_color1.w) &&
           zero(s.part_color2.w) && zero(s.ancient_color.w) && zero(s.motion_params.z) && zero(s.motion_params.w) &&
           zero(s.cosmetic_fx.x) && zero(s.cosmetic_fx.y);
}

// The crowd mark: 1 on the slots of a monster past the nearest few in a crowd drawn in the CPU
// tier's crowd look (entities_and_npcs.h). The shaders never read it; the draw lists keep marked slots in
// batches of their own, which draw with the crowd's pipelines.
inline constexpr float kCrowdSlotMark = 1.0f;
inline bool model_slot_in_crowd(const ModelDrawSlot& s) { return s._pad1.w == kCrowdSlotMark; }

}  // namespace zo
