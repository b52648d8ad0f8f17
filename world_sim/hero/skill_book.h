// The hero's skill block: the skills and buffs catalog, the skills the hero knows now (rebuilt only
// when class, tier, equipment or mount change), the ten-slot quickbar with the active skill, the
// skills the server granted, the match loadout, cooldowns and active buffs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ox_formats/skills_catalog.h"
#include "world_sim/hero/player_record_fields.h"

namespace zo {

struct WorldState;
struct HeroState;

inline constexpr size_t kQuickbarSlots = 10;
// ws_assign_quickbar_slot addresses the active skill as this slot.
inline constexpr size_t kActiveSkillSlot = 10;
inline constexpr uint16_t kNoSkillMemo = 65535;
// memo_tier value that makes the next rebuild run whatever its inputs.
inline constexpr uint8_t kForceRebuildTier = 255;

struct ActiveBuff {
    float remaining = 0.0f;  // seconds left
    float total = 0.0f;      // seconds the buff lasts in all
    uint16_t buff_id = 0;
};

// The player's own book, kept aside while a match loadout replaces it.
struct SavedSkillBook {
    std::vector<uint16_t> learned_skills;
    std::array<uint16_t, kQuickbarSlots> quickbar{};
    uint16_t active_skill = 0;
    bool quickbar_set = false;
    std::vector<uint16_t> hidden_skills;
};

struct HeroSkillState {
    OxSkillsCatalog catalog;
    std::vector<uint16_t> known_skills;  // in rebuild order
    std::vector<ActiveBuff> active_buffs;
    std::vector<uint16_t> learned_skills;  // granted by the server or learned from books
    std::vector<uint16_t> hidden_skills;   // taken off the quickbar by the player
    std::string memo_class;
    uint16_t memo_weapon_skill = kNoSkillMemo;
    uint16_t memo_offhand_skill = kNoSkillMemo;
    uint16_t memo_mount_skill = kNoSkillMemo;
    uint8_t memo_tier = 0;
    bool memo_all_skills = false;
    std::optional<SavedSkillBook> saved_book;
    std::unordered_map<uint16_t, float> cooldowns;  // skill id -> seconds left
    std::array<uint16_t, kQuickbarSlots> quickbar{};  // 0 = empty
    uint16_t active_skill = 0;
    bool server_book = false;  // known skills come from the server's list
    bool all_skills = false;   // every catalog skill is known
    bool quickbar_set = false;  // arranged by the player or the server: no more packing
    bool loadout_active = false;  // a match loadout waives requirements and the ammunition check
    bool server_quickbar_applied = false;
};

inline constexpr size_t kKnownSkillRoom = 24;
inline constexpr size_t kActiveBuffRoom = 12;
inline constexpr size_t kCooldownRoom = 64;

HeroSkillState ws_skill_state_new(OxSkillsCatalog catalog);
// Back to class mode with everything empty; the catalog and the reserved room stay.
void ws_skill_state_reset(HeroSkillState& skills);

// Gathers class, tier, weapon, off-hand and mount skills and rebuilds when one of them changed.
void ws_hero_refresh_skills(HeroState& hero);
void ws_hero_refresh_skills(WorldState& world);
void ws_skill_book_rebuild(HeroSkillState& skills, std::string_view class_code, uint8_t tier, uint16_t weapon_skill,
                           uint16_t offhand_skill, uint16_t mount_skill);

// Makes a quickbar slot's skill active and keeps or drops a pending cast of the other kind.
void ws_hero_select_quickbar_slot(HeroState& hero, size_t slot);
// The quickbar hotkey; the camera-shake amount of the command (always 0).
float ws_on_quickbar_key(WorldState& world, size_t slot);
// The player's drag and drop: slot 0..9, or kActiveSkillSlot; skill 0 clears.
void ws_assign_quickbar_slot(HeroSkillState& skills, size_t slot, uint16_t skill_id);

// The skill a server message names, by display name or code name.
std::optional<uint16_t> ws_parse_skill_from_message(const HeroSkillState& skills, std::string_view text);
// Learns the skill the text names; the learned id, or none.
std::optional<uint16_t> ws_learn_skill_from_message(HeroSkillState& skills, std::string_view text, bool make_active);

// The character's skill list: turns server mode on or off, and enters or leaves a match loadout.
void ws_skill_book_apply_server_list(HeroSkillState& skills, bool server_mode, bool match,
                                     std::span<const uint16_t> skill_ids);

// Skills beyond the tenth of a stored quickbar are ignored.
void ws_skill_book_apply_server_quickbar(HeroSkillState& skills, bool royale, const ServerQuickbar& stored,
                                         const ServerQuickbar& match);

// Catalog lookups; none when the catalog lacks the id or name.
const OxSkillDef* ws_skill_def(const HeroSkillState& skills, uint16_t skill_id);
std::optional<uint16_t> ws_skill_id_of(const HeroSkillState& skills, std::string_view code_name);
const OxBuffDef* ws_buff_def(const HeroSkillState& skills, uint16_t buff_id);

// Every skill kind hurts except the eight support kinds.
bool ws_skill_is_offensive(std::string_view skill_kind);
// "PartyPortal", "PartyUtility" and "MobilityBlink".
bool ws_skill_is_travel(std::string_view skill_kind);

// A buff granted on this sync: applied when it lasts more than 0.5 s.
struct NewBuff {
    uint16_t buff_id = 0;
    float seconds = 0.0f;
};

// Buffs and cooldowns.
void ws_apply_buff(HeroSkillState& skills, uint16_t buff_id, float seconds);
// The cancelled buff's name; none for a debuff, an unknown id or a buff that is not on.
std::optional<std::string> ws_cancel_buff(HeroSkillState& skills, uint16_t buff_id);
// Keeps exactly the server's buffs, adding the missing ones with their catalog duration.
void ws_sync_active_buffs(HeroSkillState& skills, std::span<const uint16_t> buff_ids,
                          std::optional<NewBuff> new_buff);
float ws_skill_cooldown_left(const HeroSkillState& skills, uint16_t skill_id);
void ws_skill_state_tick(HeroSkillState& skills, float dt);
// Buff 3, the Shadow Phantom Blessing.
const OxBuffDef* ws_buff_def_shadow_phantom(const HeroSkillState& skills);
// Seconds left of the buff, 0 when it is not on.
float ws_buff_remaining(const HeroSkillState& skills, uint16_t buff_id);

// Why the skill cannot be used now (equipment, mount or party); none when it can.
std::optional<std::string> ws_skill_requirement_error(const WorldState& world, uint16_t skill_id);

}  // namespace zo
