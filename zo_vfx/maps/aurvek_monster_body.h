// The lights the sky map's monsters carry on their bodies (glowing joints, arcs between bones, mist
// and flame puffs), and two small drawing operations shared with other effects: a flickering bolt
// path and one animated flare sprite.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "zo_vfx/vfx_records.h"

namespace zo {

// A bone's world position in the monster's current pose, or none when its rig lacks the bone.
// A plain function with a context pointer, so that a monster draw needs no allocation.
struct BoneWorldPos {
    const void* context = nullptr;
    std::optional<glm::vec3> (*lookup)(const void* context, uint32_t bone) = nullptr;

    std::optional<glm::vec3> operator()(uint32_t bone) const {
        return lookup ? lookup(context, bone) : std::nullopt;
    }
};

inline constexpr size_t kMonsterBodyMinRoom = 160;

// Draws the body lights of the nine named sky-map monsters (names compared byte for byte); nothing
// for other names or when the list has fewer than 160 free places.
void vfx_aurvek_monster_body(std::vector<VfxInstance>& list, std::string_view name, uint32_t id, float time,
                             const BoneWorldPos& bone_world_pos);

// `segments` lightning segments from `from` to `to`, reshaped every tick; the callers test the room.
void vfx_aurvek_bolt_path(std::vector<VfxInstance>& list, glm::vec3 from, glm::vec3 to, uint32_t seed, int64_t tick,
                          uint32_t segments, float jitter, float width, glm::vec3 colour);

// One frame (clamped to 0..15) of the 4 x 4 flare sheet, when the list has 3 free places.
void push_vfx_flare_sprite(std::vector<VfxInstance>& list, glm::vec3 position, float size, float frame,
                           glm::vec3 colour, float rotation);

}  // namespace zo
