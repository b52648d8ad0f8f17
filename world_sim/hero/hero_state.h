// The local player's hero: its copy of the character catalog, equipment selection, skill block,
// position and movement, pending commands, companions and what it last reported to the server.
// Built once with the world state; the selectors change the catalog selections and the skills.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "net_protocol/wire/player_record.h"
#include "ox_formats/character_catalog.h"
#include "ox_formats/ox_map.h"
#include "ox_formats/skills_catalog.h"
#include "world_sim/companions.h"
#include "world_sim/entities/summons.h"
#include "world_sim/hero/blood_drip.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/hero/skill_effects.h"
#include "world_sim/hostility.h"

namespace zo {

struct WorldState;

// Hero action states.
inline constexpr uint8_t kHeroActionIdle = 0;
inline constexpr uint8_t kHeroActionMoving = 1;
inline constexpr uint8_t kHeroActionAttacking = 2;
inline constexpr uint8_t kHeroActionCasting = 3;
inline constexpr uint8_t kHeroActionEmote = 4;  // emote or dance
inline constexpr uint8_t kHeroActionSit = 5;
inline constexpr uint8_t kHeroActionPose = 6;
inline constexpr uint8_t kHeroActionHeal = 7;
inline constexpr uint8_t kHeroActionDead = 8;

// Move marker states.
inline constexpr uint8_t kMarkerCountingDown = 0;
inline constexpr uint8_t kMarkerHeld = 1;
inline constexpr uint8_t kMarkerHidden = 2;
inline constexpr float kMarkerSeconds = 1.2f;  // how long a shown marker stays

// Companion and mount item type ids.
inline constexpr uint32_t kItemBrannoch = 1803;
inline constexpr uint32_t kItemPellox = 1804;
inline constexpr uint32_t kItemDiruVodev = 1805;
inline constexpr uint32_t kItemVivoDozev = 1806;
inline constexpr uint32_t kItemRediro = 1807;
inline constexpr uint32_t kItemArrows = 2101;
inline constexpr uint32_t kItemBolts = 2102;
inline constexpr int32_t kRangedArrows = 6;
inline constexpr int32_t kRangedBolts = 7;
inline constexpr uint32_t kRoyaleMapId = 95;
inline constexpr uint16_t kInfinityArrowBuff = 6;

// Equipment parts, in the order of armor_parts, part_levels and part_tiers.
enum HeroPart : size_t { kPartHelm = 0, kPartArmor, kPartPants, kPartGloves, kPartBoots, kPartCount };

// Potion kinds, the order of potion_counts.
enum PotionKind : size_t { kPotionHealing = 0, kPotionMana, kPotionShield, kPotionOther, kPotionKindCount };

inline constexpr glm::vec3 kHeroStartPosition{134.5f, 1.65f, 128.5f};
inline constexpr float kHeroStartYaw = 2.35f;

// An optional index into one of the catalog lists.
struct HeroCatalogSlot {
    uint64_t present = 0;
    uint64_t index = 0;
};

// The hero's per-frame draw anchors: what the equipment drawing leaves for the blood drip and the
// aura effects to sample. The lists keep their capacity from frame to frame.
struct HeroParticleSources {
    std::vector<std::array<glm::vec3, 2>> segments;  // one per drawn held item
    std::vector<glm::vec3> surface_points;           // on the wing or cape
    std::vector<glm::vec3> bone_points;              // the upper body
    // Bones 31, 33, 40, 42 and bones 28, 31, 33, 37, 40, 42 in the world; none for a short pose.
    std::optional<std::array<glm::vec3, 4>> bone_set_a;
    std::optional<std::array<glm::vec3, 6>> bone_set_b;
    // Two lists the aura effects read; the equipment drawing only empties them.
    std::vector<glm::vec3> extra_points_a;
    std::vector<glm::vec3> extra_points_b;
    bool weapons_drawn = false;
};

// Values the scene build keeps for the hero from frame to frame.
struct HeroSceneCache {
    std::optional<uint64_t> value_a;
    std::optional<uint64_t> value_b;
    uint8_t flag = 0;
};

struct HeroMoveTarget {
    uint32_t moving = 0;
    glm::vec3 point{};
};

struct HeroLookPoint {
    uint8_t set = 0;
    glm::vec3 point{};
};

// A scene-written point.
struct HeroAnchor {
    uint32_t set = 0;
    glm::vec3 point{};
};

struct HitSpark {
    glm::vec3 direction{};
    float age = 0.0f;
    float strength = 0.0f;
};
inline constexpr size_t kHitSparkLimit = 3;  // the newest recoils kept

// A pending command aimed at an entity: ids above 0 are monsters or NPCs, below 0 players.
struct HeroEntityCommand {
    uint32_t set = 0;
    int32_t id = 0;
};

struct HeroPropCommand {
    uint32_t set = 0;
    uint32_t kind = 0;
    glm::vec3 position{};
    float angle = 0.0f;
};

struct HeroMoveMarker {
    glm::vec3 position{};
    float remaining = 0.0f;  // 1.2 when shown
    float age = 0.0f;
    uint8_t state = kMarkerHidden;
};

struct HeroCastCommand {
    uint32_t set = 0;
    uint16_t skill_id = 0;
    int32_t target_id = 0;  // above 0 an entity, 0 or below a player
};

struct HeroCosmetic {
    uint8_t kind = 0;
    uint8_t tier = 0;  // 0..3
};

// What the hero's level-up column timer starts at when a level is gained.
inline constexpr float kLevelUpColumnSeconds = 3.6f;

struct HeroState {
    // Equipment and catalog.
    std::array<HeroCatalogSlot, kPartCount> armor_parts{};
    HeroCatalogSlot left_weapon;  // a weapon carried in the off hand
    std::vector<OxClassDef> classes;
    std::vector<OxArmorSetDef> armor_sets;
    std::vector<OxWingDef> wings;
    std::vector<OxWeaponDef> weapons;
    std::vector<OxOffhandDef> offhands;
    std::vector<OxEmoteDef> emotes;
    HeroSkillState skills;
    HeroParticleSources particle_sources;
    HeroSceneCache scene_cache;
    std::optional<SummonedCreature> summon;

    // Movement and pose.
    HeroMoveTarget move_target;
    HeroLookPoint look_point;
    HeroAnchor mount_anchor;
    HeroAnchor perch_anchor;
    // Written by the scene every frame: above the head (the game-master mark) and the head itself.
    HeroAnchor hero_overhead_anchor;
    HeroAnchor hero_head_anchor;
    glm::vec4 rotation{0.0f, 0.92269f, 0.0f, 0.385543f};  // quaternion (x, y, z, w) of yaw
    std::array<uint32_t, kPotionKindCount> potion_counts{};
    std::string name;
    std::vector<HostileTarget> hostile_targets;
    std::vector<HitSpark> hit_sparks;
    std::vector<uint32_t> party_ids;
    std::string emote_clip;
    std::vector<ActiveSkillFx> skill_fx;
    std::vector<BloodDroplet> hero_particles;
    std::vector<BloodPool> trail_particles;
    std::vector<glm::vec2> path;  // waypoints (x, z)
    std::optional<std::string> talk_npc_name;
    std::optional<std::string> pending_text;

    // Pending commands.
    HeroEntityCommand pending_attack;
    // The monsters of the last blows the realm has not answered yet (0: a free place): the next
    // swing at one waits.
    std::array<int32_t, 4> attacks_unanswered{};
    HeroEntityCommand skill_target;
    HeroEntityCommand support_target;
    HeroEntityCommand pending_talk;
    HeroEntityCommand facing_target;
    HeroEntityCommand combat_target;
    HeroPropCommand pending_prop;
    std::array<CompanionSlot, 3> companions{};
    HeroMoveMarker move_marker;

    // Character identity and stats.
    uint64_t class_index = 0;
    uint64_t experience = 0;
    glm::vec2 lean{};           // body sway (x, z)
    glm::vec2 lean_velocity{};
    uint64_t armor_set_index = 0;
    uint64_t wing_index = 0;
    uint64_t weapon_index = 0;
    uint64_t offhand_index = 0;
    uint8_t last_sent_action = 0;
    uint32_t last_sent_pose_seq = 0;
    HeroCastCommand pending_cast;
    glm::vec3 position = kHeroStartPosition;  // x, height, z
    glm::vec3 velocity{};
    float yaw = kHeroStartYaw;
    float collision_radius = 0.44f;
    uint32_t map_id = 0;
    int32_t level = 1;
    float hp = 110.0f;
    float max_hp = 110.0f;
    float hp_shown = 1.0f;
    float mp = 20.0f;
    float max_mp = 20.0f;
    float sd = 80.0f;
    float max_sd = 80.0f;
    float ag = 35.0f;
    float max_ag = 35.0f;
    float exp_progress = 0.0f;
    float level_up_time = 0.0f;  // the HUD's short flash, also lit by EXP gains and hits
    // The golden column's clock: 3.6 s from a level gained, run down by the tick (the column stays
    // empty for its first 0.4 s).
    float level_up_timer = 0.0f;
    float master_level_up_time = 0.0f;
    float hit_react_time = 0.0f;
    float helper_step_time = 0.0f;
    float helper_speed = 0.0f;
    int32_t ranged_kind = 0;  // 6 arrows, 7 bolts
    uint32_t pet_item_1 = 0;  // equipment slot 8
    uint32_t pet_item_2 = 0;  // slot 12
    uint32_t pet_item_3 = 0;  // slot 13
    uint32_t ammo_item = 0;
    int32_t weapon_kind = 0;
    int32_t offhand_kind = 0;
    uint32_t offhand_item = 0;
    uint32_t gear_level = 0;
    // Gear shader id per equipment slot (helm, armour, pants, gloves, boots, right, left, wings); 0 none.
    std::array<uint8_t, 8> gear_shaders{};
    bool murderer = false;
    float mana_potion_amount = 35.0f;
    // Seconds of the healing and mana glow a potion or flask leaves.
    float heal_effect_time = 0.0f;
    float mana_effect_time = 0.0f;

    // Animation and combat clocks.
    float anim_time = 0.0f;
    float wing_phase = 0.0f;
    float action_time = 0.0f;
    float cast_lock_time = 0.0f;
    float swing_phase = 0.0f;
    float guard_time = 0.0f;
    uint16_t combo_first = 0;
    uint16_t combo_second = 0;
    float combo_time = 0.0f;
    int32_t agility = 20;
    float facing_time = 0.0f;
    float combat_time = 0.0f;
    float idle_turn_time = 0.0f;
    float drip_owed = 0.0f;
    uint32_t rng_state = 0x9E3779B9;
    uint32_t pose_seq = 0;
    float report_clock = 0.0f;

    // Flags.
    uint8_t record_flag = 0;
    uint8_t cast_at_player = 0;
    uint8_t commands_locked = 0;
    uint8_t armor_set_chosen = 0;
    uint8_t armor_from_parts = 0;
    uint8_t helper_moving = 0;
    uint8_t has_ammo = 1;
    uint8_t out_of_ammo_notice = 0;
    uint8_t synced = 0;
    uint8_t triple_shot_bonus = 0;  // one more arrow for the triple shot
    uint8_t weapon_glow = 0;
    uint8_t offhand_glow = 0;
    uint8_t has_weapon = 0;
    uint8_t has_offhand = 0;
    uint8_t has_wings = 0;
    uint8_t drip_on = 0;
    uint8_t forced_walk = 0;
    uint8_t potion_used = 0;
    uint8_t emote_loops = 0;
    uint8_t walking_to_tile = 0;
    uint8_t target_tile_x = 0;
    uint8_t target_tile_z = 0;
    uint8_t drip_started = 0;
    uint8_t action_state = kHeroActionIdle;
    uint8_t evolution_tier = 1;

    std::array<uint8_t, kPartCount> part_levels{};
    std::array<uint8_t, kPartCount> part_tiers{};
    uint8_t pet_level = 0;
    uint8_t ammo_level = 0;
    std::array<HeroCosmetic, 3> cosmetics{};
    uint8_t gear_tier = 0;
    uint8_t combo_stage = 0;

    // Set by the server's player sync.
    float level_glow = 0.0f;   // seconds of the level-up glow
    float master_glow = 0.0f;  // seconds of the master level-up glow, run down by the tick
    uint8_t helper_warp = 0;   // the last placement came from a helper warp
    uint8_t pk_mode = 0;       // the player-killing toggle is on
};

inline constexpr size_t kHeroPathRoom = 64;
inline constexpr size_t kHeroDropletRoom = 96;
inline constexpr size_t kHeroPoolRoom = 192;

// Construction and reset.
HeroState ws_hero_new(const OxCharacterCatalog& catalog, OxSkillsCatalog skills);
void ws_hero_set_class(HeroState& hero, std::string_view class_code);
// Clears the hero's action, cast, target and effect state and the skill block's session.
void ws_hero_reset_actions(HeroState& hero);
void ws_hero_reset_actions(WorldState& world);
// Enters the world with a character of the account's list.
void ws_hero_apply_character(HeroState& hero, const PlayerRecord& record, const OxMap& map);

// Catalog selectors; each refreshes the skills unless said otherwise.
void ws_hero_cycle_evolution(HeroState& hero);
void ws_hero_step_class(HeroState& hero, bool forward);
void ws_hero_select_class(HeroState& hero, uint64_t index);
void ws_hero_cycle_weapon(HeroState& hero, bool forward);
void ws_hero_cycle_offhand(HeroState& hero, bool forward);
// No skill refresh.
bool ws_hero_select_wing_by_code(HeroState& hero, std::string_view code);
// No skill refresh.
bool ws_hero_select_armor_set_by_code(HeroState& hero, std::string_view code);
// Whether the code was understood ("none" and "unarmed" take the weapon off).
bool ws_hero_equip_weapon_by_code(HeroState& hero, std::string_view code);
void ws_hero_equip_offhand_by_code(HeroState& hero, std::string_view code);
// Steps the showcase gear level through 0, 3, 5, ..., 15 and round; no skill refresh.
void ws_hero_step_gear_level(HeroState& hero, bool up);

// Queries.
std::string_view ws_hero_class_code(const HeroState& hero);
std::string_view ws_hero_class_title(const HeroState& hero);
const OxClassDef* ws_hero_class_def(const HeroState& hero);
// The selected main weapon, none without one.
const OxWeaponDef* ws_hero_weapon_def(const HeroState& hero);
bool ws_hero_weapon_is_two_handed(const HeroState& hero);
const OxOffhandDef* ws_hero_offhand_def(const HeroState& hero);
const OxWeaponDef* ws_hero_left_weapon_def(const HeroState& hero);
// The weapon's stance, 0 without a weapon.
uint8_t ws_hero_stance(const HeroState& hero);
std::optional<uint64_t> ws_find_armor_set(std::span<const OxArmorSetDef> armor_sets, std::string_view name);

// Rules other parts call.
void ws_hero_apply_armor_parts(HeroState& hero, const PlayerRecord& record);
bool ws_hero_out_of_ammo(const HeroState& hero, bool online);
// Whether the hero can pay the cost, drinking up to two mana potions when that helps.
bool ws_hero_ensure_mana(HeroState& hero, float cost);
// Attack-speed factor of an agility: 1 .. 3.5.
float ws_attack_speed_factor(int32_t agility);
float ws_skill_cooldown_seconds(int32_t agility, const OxSkillDef& skill);
bool ws_hero_is_walking(const HeroState& hero);
bool ws_hero_wings_shown(const HeroState& hero, bool hide);
// The mount the hero sits on or leads: 1805 in the second slot, else a mount in the first, else 0.
uint32_t ws_hero_mount_id(const HeroState& hero);
// The hero's facing quaternion (x, y, z, w) for a yaw.
glm::vec4 ws_yaw_rotation(float yaw);

// Pieces of the character takeover that the server sync repeats.
// A cell inside the map's grid that is not blocked; a map without its grid holds none.
bool ws_cell_open(const OxMap& map, int32_t x, int32_t z);
// Progress toward the next level, 0..1.
float ws_exp_progress(const PlayerRecord& record);
void ws_hero_take_cosmetics(HeroState& hero, const PlayerRecord& record);
// Weapon and off hand by the record's codes.
void ws_hero_take_hands(HeroState& hero, const PlayerRecord& record);

}  // namespace zo
