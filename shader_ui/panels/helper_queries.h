// Pure queries behind the auto-play helper's settings: class-buff slots, the wishlist item search,
// whether the three-skill combo is open to the hero, and the skills a rotation slot may take.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "shader_ui/panels/zo_helper/catalog/visual_item_catalog.h"

namespace zo {

struct WorldState;

// The record's class text when it is not blank, else the selected catalog class's code.
std::string_view helper_hero_class_text(const WorldState& world);
// 0 for "magicgladiator", 2 for the dark knight, dark wizard, dark lord and summoner, 4 for the rage
// fighter, 6 for any other text; compared whole, ASCII case ignored.
uint64_t helper_class_buff_slots(std::string_view class_text);
// Over the server's item name table, or the built-in catalog while the server has sent none.
std::vector<ItemSearchHit> helper_wishlist_search(const WorldState& world, std::string_view query,
                                                  std::vector<uint32_t> skip_ids, size_t limit);
bool helper_combo_unlocked(std::string_view class_text, uint8_t stage, int32_t level, int32_t resets,
                           int32_t grand_resets);
// Maps 18, 24, 64 and 95 and the royale: combo mode is off there.
bool helper_combo_blocked(const WorldState& world);
// VIP, the server's combo unlock or the class's own progress open combo mode.
bool helper_combo_available(const WorldState& world);
// Skill ids for rotation slot `slot` (0..4), always beginning with 0 ("none").
std::vector<uint16_t> helper_rotation_candidates(uint8_t slot, const std::array<uint16_t, 5>& slots,
                                                 const WorldState& world);
// The same into `out`, whose storage is reused (the picker refills it every frame).
void helper_rotation_candidates_into(std::vector<uint16_t>& out, uint8_t slot, const std::array<uint16_t, 5>& slots,
                                     const WorldState& world);

}  // namespace zo
