// The wire records the hero, the other players and the inventory rules read (the character record,
// the player sync payload and the item record), under the names this simulation uses for their
// fields. The records keep the wire's names; this is the one place that says which wire field carries
// which meaning. Fields whose names agree (player_id, name, level, hp, max_hp, mp, max_mp,
// sd, max_sd, ag, max_ag, agility, weapon_kind, weapon_code, cell_x, direction, map_id,
// summon_skill_id, summon_cell_x, guild_name, character_key, pk_level, exp_level_start,
// exp_next_level, ammo_level) are read directly.
//
// A few meanings have no wire field at all; their readers below give the value a record without
// them would have: the skill-book flag (false), the armour-set name as a text of its own (empty: the
// five part codes carry the set), the second ammunition flag (false), the active buff list (empty),
// the pet name (empty), the team text (empty), and the always-hostile, faction-garb and faction
// bytes (0).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/player_record.h"
#include "net_protocol/wire/player_sync.h"

namespace zo {

// Class code as the catalog spells it ("DarkKnight", ...).
inline std::string_view pr_class_code(const PlayerRecord& r) { return r.class_name; }
// 0 first evolution, 1 second, 2 or more third.
inline uint8_t pr_evolution(const PlayerRecord& r) { return r.evolution_stage; }
inline int64_t pr_experience(const PlayerRecord& r) { return r.exp; }
// The wire counts a character with life left as alive; it carries no separate byte.
inline bool pr_alive(const PlayerRecord& r) { return r.hp > 0; }
// Level and grade of the whole armour set.
inline uint8_t pr_gear_level(const PlayerRecord& r) { return r.armor_set_level; }
inline uint8_t pr_gear_tier(const PlayerRecord& r) { return r.armor_set_grade; }
// The server's helper is walking the character.
inline bool pr_helper_moving(const PlayerRecord& r) { return r.helper_running; }
// Every catalog skill known: no wire field carries it.
inline bool pr_skill_book_flag(const PlayerRecord&) { return false; }
// The match loadout: its flag, the skills it adds and the bonus to maximum life it gives.
inline bool pr_loadout(const PlayerRecord& r) { return r.hp_bonus_active; }
inline std::span<const uint16_t> pr_loadout_skills(const PlayerRecord& r) { return r.bonus_skill_ids; }
inline int32_t pr_max_hp_bonus_percent(const PlayerRecord& r) { return r.hp_bonus_percent; }
// 6 arrows, 7 bolts: the main hand's kind says what it shoots.
inline int32_t pr_ranged_kind(const PlayerRecord& r) { return r.weapon_kind; }
// Ammunition left for the weapon; the wire has one such value.
inline bool pr_ammo_flag_1(const PlayerRecord& r) { return r.ammo_count != 0; }
inline bool pr_ammo_flag_2(const PlayerRecord&) { return false; }
inline std::string_view pr_armor_set_name(const PlayerRecord&) { return {}; }
// Helm, armour, pants, gloves, boots.
inline const std::array<std::string, 5>& pr_part_names(const PlayerRecord& r) { return r.armor_codes; }
inline const std::array<uint8_t, 5>& pr_part_levels(const PlayerRecord& r) { return r.armor_levels; }
inline const std::array<uint8_t, 5>& pr_part_tiers(const PlayerRecord& r) { return r.armor_grades; }

// The three (kind, tier) pairs of the hero's cosmetics: the level and grade of the main hand, the
// off hand and the wings.
struct PrCosmetic {
    uint8_t kind = 0;
    uint8_t tier = 0;
};
inline std::array<PrCosmetic, 3> pr_cosmetics(const PlayerRecord& r) {
    return {PrCosmetic{r.weapon_level, r.weapon_grade}, PrCosmetic{r.offhand_level, r.offhand_grade},
            PrCosmetic{r.wings_level, r.wings_grade}};
}

inline std::string_view pr_offhand_code(const PlayerRecord& r) { return r.offhand_code; }
inline std::string_view pr_wing_code(const PlayerRecord& r) { return r.wings_code; }
inline std::span<const uint16_t> pr_skill_list(const PlayerRecord& r) { return r.skill_ids; }
inline std::span<const uint16_t> pr_buff_ids(const PlayerRecord&) { return {}; }
// The tile's second ground coordinate.
inline int32_t pr_cell_z(const PlayerRecord& r) { return r.cell_y; }
// Companion items: equipment slots 8, 12 and 13.
inline int32_t pr_pet_item(const PlayerRecord& r) { return r.companion_item_1; }
inline int32_t pr_pet_item_2(const PlayerRecord& r) { return r.companion_item_2; }
inline int32_t pr_pet_item_3(const PlayerRecord& r) { return r.companion_item_3; }
inline uint8_t pr_pet_level(const PlayerRecord& r) { return r.companion_option_1; }
// The Rediro's colour bits (4 gold, 1 black, 2 blue) travel in the same option byte.
inline uint8_t pr_rediro_variant(const PlayerRecord& r) { return r.companion_option_1; }
inline std::string_view pr_pet_name(const PlayerRecord&) { return {}; }
inline int32_t pr_ammo_item(const PlayerRecord& r) { return r.ammo_code; }
// The two hand-glow flags of the hero's look.
inline bool pr_weapon_glow(const PlayerRecord& r) { return r.flag_146; }
inline bool pr_offhand_glow(const PlayerRecord& r) { return r.flag_147; }
// The pose the character holds: kind, clip name, point, facing and the token that changes with each
// new pose.
inline uint8_t pr_pose_kind(const PlayerRecord& r) { return r.action_kind; }
inline std::string_view pr_pose_text(const PlayerRecord& r) { return r.action_name; }
inline float pr_pose_x(const PlayerRecord& r) { return r.action_x; }
inline float pr_pose_z(const PlayerRecord& r) { return r.action_y; }
inline float pr_pose_yaw(const PlayerRecord& r) { return r.action_facing; }
inline uint32_t pr_pose_token(const PlayerRecord& r) { return r.action_seq; }
inline int32_t pr_summon_cell_z(const PlayerRecord& r) { return r.summon_cell_y; }
inline std::string_view pr_team_text(const PlayerRecord&) { return {}; }
inline uint8_t pr_always_hostile(const PlayerRecord&) { return 0; }
inline uint8_t pr_faction_garb(const PlayerRecord&) { return 0; }
inline uint8_t pr_faction(const PlayerRecord&) { return 0; }

// A quickbar the server stored: skills by slot and the selected one.
struct ServerQuickbar {
    bool present = false;
    std::span<const uint16_t> skills;
    uint16_t active_skill = 0;
};
// The character's own quickbar, and the one for the event maps.
inline ServerQuickbar pr_stored_quickbar(const PlayerRecord& r) {
    return {r.quickbar_saved, r.quickbar_skills, r.active_skill};
}
inline ServerQuickbar pr_match_quickbar(const PlayerRecord& r) {
    return {r.event_quickbar_saved, r.event_quickbar_skills, r.event_active_skill};
}

// ---- Player sync payload ----
// Why the record was sent ("ENTER_GAME", "PLAYER_DIED", "MONSTER_KILL", ...), with what the event
// earned and the item it names.
inline std::string_view ps_event(const PlayerSyncPayload& p) { return p.result_code; }
inline int64_t ps_exp_amount(const PlayerSyncPayload& p) { return p.exp_gained; }
inline int64_t ps_zen_amount(const PlayerSyncPayload& p) { return p.zen_gained; }
inline std::string_view ps_item_name(const PlayerSyncPayload& p) { return p.message; }
inline int32_t ps_level_ups(const PlayerSyncPayload& p) { return p.levels_gained; }
// No wire field counts the hits on the character.
inline int32_t ps_hit_count(const PlayerSyncPayload&) { return 0; }
// The two flags after the level-up count; while either is set a level-up is no master level-up.
inline bool ps_hit_flag_1(const PlayerSyncPayload& p) { return p.no_master_exp_a; }
inline bool ps_hit_flag_2(const PlayerSyncPayload& p) { return p.no_master_exp_b; }

// ---- Item record ----
inline std::string_view it_code(const ItemRecord& i) { return i.code_name; }
inline uint32_t it_type(const ItemRecord& i) { return static_cast<uint32_t>(i.type_id); }
// What a potion restores.
inline int32_t it_restore_value(const ItemRecord& i) { return i.effect_value; }
// The second count: ammunition left, a companion's life.
inline uint8_t it_second_count(const ItemRecord& i) { return i.durability; }
// The option that makes a hand item grant its skill.
inline bool it_option(const ItemRecord& i) { return i.has_skill; }
inline bool it_luck(const ItemRecord& i) { return i.has_luck; }
// The additional option level that the Jewel of Life raises.
inline uint8_t it_life_option(const ItemRecord& i) { return i.option_level; }
inline uint8_t it_pet_level(const ItemRecord& i) { return i.level; }
// The five option bytes that stacks must share: Luck, the Life option level and the three further
// option and flag bytes (the skill option, the excellent options and the ancient set).
inline std::array<uint8_t, 5> it_option_bytes(const ItemRecord& i) {
    return {static_cast<uint8_t>(i.has_luck), i.option_level, static_cast<uint8_t>(i.has_skill), i.excellent_flags,
            i.ancient_set};
}

}  // namespace zo
