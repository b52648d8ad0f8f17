// Hand-held items: an item-data offset and Euler angles as an engine transform, the hold transform
// of a weapon, shield or bow on its hand bone, and the weapon definitions found by item code.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/character_catalog.h"

namespace zo {

// Offset in centimetres and angles in degrees, in the item data's axes (third axis up).
glm::mat4 transform_from_euler_deg(glm::vec3 offset_cm, glm::vec3 angles_deg);

// The item's hold transform in the space of its hand bone.
glm::mat4 hand_mount_transform(std::string_view item_mesh_path, bool left_hand);

// An iterator over the catalog's weapon definitions bound to one item code; each step returns the
// next definition whose code matches (ASCII case folded, the code trimmed), or null at the end.
struct WeaponDefCursor {
    std::span<const OxWeaponDef> defs;
    std::string_view code;
    size_t next = 0;
};
WeaponDefCursor weapon_def_cursor(std::span<const OxWeaponDef> defs, std::string_view item_code);
const OxWeaponDef* find_weapon_def_main_hand(WeaponDefCursor& cursor);  // another player's main hand
const OxWeaponDef* find_weapon_def_hero(WeaponDefCursor& cursor);       // the hero's weapon
const OxWeaponDef* find_weapon_def_off_hand(WeaponDefCursor& cursor);   // another player's off hand

using ResolvedWeaponDef = std::pair<std::string, OxWeaponDef>;  // left-hand mesh path, definition
// The resolved pair when there is one, else the definition's left-hand mesh with a copy of it.
std::optional<ResolvedWeaponDef> clone_or_resolve_weapon_def(std::optional<ResolvedWeaponDef> resolved,
                                                             const OxWeaponDef& def);

}  // namespace zo
