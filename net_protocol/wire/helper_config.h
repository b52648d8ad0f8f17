// The auto-play helper's settings: one record sent with HELPER_CONTROL and carried in every
// character record, with the client's defaults and the ranges it enforces before sending.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "net_protocol/wire/wire_codec.h"

namespace zo {

struct HelperConfig {
    uint8_t hunting_range = 6;
    bool auto_potion = true;
    uint8_t potion_hp_percent = 50;
    bool auto_heal_spell = false;
    uint8_t drain_life_hp_percent = 60;
    bool long_distance_counter = true;
    bool return_to_anchor = true;
    uint16_t return_delay = 12;
    bool return_on_death = false;
    uint16_t skill_1 = 0;
    uint16_t skill_2 = 0;
    uint8_t option_11 = 0;
    uint16_t value_12 = 2;
    uint16_t skill_3 = 0;
    uint8_t option_14 = 0;
    uint16_t value_15 = 3;
    uint16_t skill_4 = 0;
    uint16_t skill_5 = 0;
    bool auto_fill_skills = true;
    bool combo_mode = false;
    bool auto_buff = true;
    std::array<uint16_t, 6> skill_group{};
    bool party_support = false;
    bool flag_23 = true;
    uint8_t heal_hp_percent = 60;
    bool flag_25 = true;
    uint16_t value_26 = 30;
    uint8_t pickup_range = 6;
    bool auto_repair = true;
    bool better_gear = true;
    bool pick_all_near = false;
    bool flag_31 = true;
    bool pick_zen = true;
    bool pick_jewels = true;
    bool pick_excellent = true;
    bool pick_ancient = true;
    bool pick_orbs_books = true;
    bool pick_event_boxes = true;
    bool pick_potions = false;
    bool pick_quest_items = true;
    bool pick_rings = true;
    bool my_class_only = false;
    bool require_luck = false;
    bool flag_43 = false;
    uint8_t min_upgrade_level = 0;
    std::vector<int32_t> wishlist;
    bool auto_accept_party = false;
    bool guild_members_only = false;
    bool auto_sd_potion = true;
    bool pause_when_bag_full = false;
    bool pvp_self_defense = false;
    bool flag_51 = true;
    uint8_t pvp_counter_range = 6;
    uint8_t value_53 = 3;
    bool return_after_pvp = true;

    bool operator==(const HelperConfig&) const = default;
};

template <typename V>
void visit_fields(HelperConfig& r, V& v) {
    v(r.hunting_range);
    v(r.auto_potion);
    v(r.potion_hp_percent);
    v(r.auto_heal_spell);
    v(r.drain_life_hp_percent);
    v(r.long_distance_counter);
    v(r.return_to_anchor);
    v(r.return_delay);
    v(r.return_on_death);
    v(r.skill_1);
    v(r.skill_2);
    v(r.option_11);
    v(r.value_12);
    v(r.skill_3);
    v(r.option_14);
    v(r.value_15);
    v(r.skill_4);
    v(r.skill_5);
    v(r.auto_fill_skills);
    v(r.combo_mode);
    v(r.auto_buff);
    v(r.skill_group);
    v(r.party_support);
    v(r.flag_23);
    v(r.heal_hp_percent);
    v(r.flag_25);
    v(r.value_26);
    v(r.pickup_range);
    v(r.auto_repair);
    v(r.better_gear);
    v(r.pick_all_near);
    v(r.flag_31);
    v(r.pick_zen);
    v(r.pick_jewels);
    v(r.pick_excellent);
    v(r.pick_ancient);
    v(r.pick_orbs_books);
    v(r.pick_event_boxes);
    v(r.pick_potions);
    v(r.pick_quest_items);
    v(r.pick_rings);
    v(r.my_class_only);
    v(r.require_luck);
    v(r.flag_43);
    v(r.min_upgrade_level);
    v(r.wishlist);
    v(r.auto_accept_party);
    v(r.guild_members_only);
    v(r.auto_sd_potion);
    v(r.pause_when_bag_full);
    v(r.pvp_self_defense);
    v(r.flag_51);
    v(r.pvp_counter_range);
    v(r.value_53);
    v(r.return_after_pvp);
}

// Most item ids the helper's wishlist sends.
inline constexpr size_t kHelperWishlistMax = 24;

WireResult<HelperConfig> wire_read_helper_config(WireReader& in);
// The fields in order, without a tag (the optional's tag belongs to the enclosing record).
void wire_write_helper_config(WireWriter& w, const HelperConfig& config);

// Brings the ranged positions into range (a plain clamp) and cleans the wishlist: drops ids of 0
// or less, collapses equal neighbours, keeps at most the first 24.
HelperConfig helper_config_clamp(HelperConfig config);

}  // namespace zo
