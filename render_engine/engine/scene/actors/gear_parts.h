// Small readers shared by the hero's equipment draw, the character draw and the players' gear glow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <string_view>

#include <glm/mat4x4.hpp>

#include "ox_formats/character_catalog.h"

namespace zo {

// A rarity byte as the gear looks use it: 1-3, anything else none.
inline float gear_rarity(uint8_t b) { return (b >= 1 && b <= 3) ? static_cast<float>(b) : 0.0f; }

// A bone of the pose, or the identity past its end.
inline glm::mat4 gear_bone(std::span<const glm::mat4> bones, size_t i) { return i < bones.size() ? bones[i] : glm::mat4(1.0f); }

// Armour slot i (0 helm, 1 armour, 2 pants, 3 gloves, 4 boots) of the bare body.
inline std::string_view gear_base_part(const OxBaseBodySlots& s, size_t i) {
    switch (i) {
        case 0: return s.helm_mesh;
        case 1: return s.armor_mesh;
        case 2: return s.pants_mesh;
        case 3: return s.gloves_mesh;
        default: return s.boots_mesh;
    }
}

// The same slot of an armour set; empty where the set has no such part.
inline std::string_view gear_set_part(const OxArmorSetDef& s, size_t i) {
    const std::optional<std::string>* p = nullptr;
    switch (i) {
        case 0: p = &s.helm_mesh; break;
        case 1: p = &s.armor_mesh; break;
        case 2: p = &s.pants_mesh; break;
        case 3: p = &s.gloves_mesh; break;
        default: p = &s.boots_mesh; break;
    }
    return *p ? std::string_view(**p) : std::string_view();
}

}  // namespace zo
