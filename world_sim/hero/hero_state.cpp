// The hero record: construction, class reset, catalog selectors and queries, character takeover and
// the small rules (armour lookup, mana, cooldown, walk) that the rest of the hero code calls.
#include "world_sim/hero/cast_common.h"
#include "world_sim/hero/hero_state.h"

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kDefaultClassCode = "DarkKnight";
constexpr std::string_view kDefaultClassTitle = "Blade Master";

// Companion slots start from their own seeds; the clock's phase comes from the seed's low byte.
constexpr std::array<uint32_t, 3> kCompanionSeeds = {0x1805CAFE, 0x1805D100, 0x1806BEEF};
constexpr float kCompanionPhaseStep = 0.0245f;
constexpr float kCompanionIdleTimer = 3.5f;
constexpr float kCompanionStrikeLength = 0.68f;

constexpr float kStartShield = 80.0f;
constexpr float kStartGauge = 35.0f;
constexpr float kMinManaPotion = 35.0f;
constexpr float kManaSlack = 0.01f;
constexpr float kDrinkSway = 4.0f;

constexpr glm::vec2 kCharacterFallback{134.5f, 127.5f};

constexpr std::array<uint32_t, 8> kGearLevels = {0, 3, 5, 7, 9, 11, 13, 15};
constexpr std::array<std::string_view, 6> kArmorSuffixes = {"Helm", "Mask", "Armor", "Pants", "Gloves", "Boots"};

struct ClassStats {
    std::string_view code;
    float hp;
    float mp;
};
// By the catalog's exact spelling; any other code takes the knight's 110 and 20.
constexpr ClassStats kClassStats[] = {
    {"FairyElf", 80, 30},       {"DarkLord", 90, 40},   {"Summoner", 70, 40},       {"RageFighter", 100, 40},
    {"DarkWizard", 60, 60},     {"MagicGladiator", 110, 60},
};
constexpr float kDefaultHp = 110.0f;
constexpr float kDefaultMp = 20.0f;

// Classes whose heroes always run.
constexpr std::string_view kRunningClasses[] = {"DarkLord",    "DuelMaster",  "EmpireLord",  "FistMaster",    "FistBlazer",
                                                "MagicKnight", "LordEmperor", "RageFighter", "MagicGladiator"};

// Skills whose cooldown agility never shortens (the mounts' skills, the portals and blinks).
constexpr uint16_t kFixedCooldownSkills[] = {110, 115, 603, 706, 804, 908};

template <typename T>
const T* pick_at(const std::vector<T>& list, uint64_t index) {
    return list.empty() ? nullptr : &list[index % list.size()];
}

template <typename T>
std::optional<uint64_t> find_by_code(const std::vector<T>& list, std::string_view code) {
    for (size_t i = 0; i < list.size(); ++i)
        if (ascii_iequals(list[i].code, code)) return i;
    return std::nullopt;
}

bool is_riding_mount(uint32_t item) {
    return item == kItemBrannoch || item == kItemPellox || item == kItemDiruVodev || item == kItemRediro;
}

bool on_mount(const HeroState& hero) { return hero.pet_item_2 == kItemDiruVodev || is_riding_mount(hero.pet_item_1); }

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && ascii_iequals(text.substr(text.size() - suffix.size()), suffix);
}

std::optional<uint64_t> find_set_by_code(std::span<const OxArmorSetDef> sets, std::string_view code) {
    for (size_t i = 0; i < sets.size(); ++i)
        if (ascii_iequals(sets[i].code, code)) return i;
    return std::nullopt;
}

// A gauge taken from the record: maximum at least 1, current within 0..maximum.
void take_gauge(float& current, float& maximum, int32_t value, int32_t max_value) {
    maximum = static_cast<float>(std::max(max_value, 1));
    current = std::clamp(static_cast<float>(value), 0.0f, maximum);
}

}  // namespace

glm::vec4 ws_yaw_rotation(float yaw) { return {0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f)}; }

float ws_attack_speed_factor(int32_t agility) {
    const float a = static_cast<float>(std::max(agility, 0));
    return std::clamp(1.0f + 2.5f * a / (1250.0f + a), 1.0f, 3.5f);
}

// ---- Construction and reset ----

HeroState ws_hero_new(const OxCharacterCatalog& catalog, OxSkillsCatalog skills) {
    HeroState hero;
    hero.classes = catalog.classes;
    hero.armor_sets = catalog.armor_sets;
    hero.wings = catalog.wings;
    hero.weapons = catalog.weapons;
    hero.offhands = catalog.offhands;
    hero.emotes = catalog.emotes;
    hero.skills = ws_skill_state_new(std::move(skills));
    hero.skill_fx.reserve(kSkillFxRoom);
    hero.hero_particles.reserve(kHeroDropletRoom);
    hero.trail_particles.reserve(kHeroPoolRoom);
    hero.path.reserve(kHeroPathRoom);
    hero.rotation = ws_yaw_rotation(hero.yaw);
    for (size_t i = 0; i < hero.companions.size(); ++i) {
        CompanionSlot& slot = hero.companions[i];
        slot.rng = kCompanionSeeds[i];
        slot.clock = static_cast<float>(kCompanionSeeds[i] & 0xFF) * kCompanionPhaseStep;
        slot.idle_timer = kCompanionIdleTimer;
        slot.strike_length = kCompanionStrikeLength;
    }
    ws_hero_set_class(hero, kDefaultClassCode);
    return hero;
}

void ws_hero_set_class(HeroState& hero, std::string_view class_code) {
    std::string_view code = kDefaultClassCode;
    if (!hero.classes.empty()) {
        hero.class_index = find_by_code(hero.classes, class_code).value_or(0);
        code = hero.classes[hero.class_index].code;
    }
    float hp = kDefaultHp;
    float mp = kDefaultMp;
    for (const ClassStats& s : kClassStats) {
        if (s.code == code) {
            hp = s.hp;
            mp = s.mp;
        }
    }
    hero.evolution_tier = 1;
    hero.level = 1;
    hero.experience = 0;
    hero.hp = hero.max_hp = hp;
    hero.hp_shown = 1.0f;
    hero.mp = hero.max_mp = mp;
    hero.sd = hero.max_sd = kStartShield;
    hero.ag = hero.max_ag = kStartGauge;

    hero.armor_parts = {};
    hero.exp_progress = 0.0f;
    hero.level_up_time = hero.master_level_up_time = hero.hit_react_time = hero.level_up_timer = 0.0f;
    hero.master_glow = 0.0f;
    hero.helper_step_time = hero.helper_speed = 0.0f;
    hero.ranged_kind = 0;
    hero.part_levels = {};
    hero.part_tiers = {};
    hero.armor_set_chosen = hero.armor_from_parts = hero.helper_moving = hero.out_of_ammo_notice = 0;
    hero.pending_text.reset();
    hero.synced = 0;
    hero.pet_item_1 = hero.pet_item_2 = hero.pet_item_3 = 0;
    hero.pet_level = 0;
    hero.left_weapon = {};
    hero.potion_counts = {};
    hero.ammo_item = 0;
    hero.weapon_kind = hero.offhand_kind = 0;
    hero.offhand_item = 0;
    hero.gear_level = 0;
    hero.triple_shot_bonus = hero.weapon_glow = hero.offhand_glow = 0;
    hero.has_weapon = hero.has_offhand = hero.has_wings = 0;
    hero.cosmetics = {};
    hero.ammo_level = hero.gear_tier = 0;
    hero.potion_used = 0;
    hero.action_state = kHeroActionIdle;
    hero.emote_clip.clear();
    hero.has_ammo = 1;
    hero.mana_potion_amount = kMinManaPotion;
    hero.anim_time = 0.0f;

    ws_hero_reset_actions(hero);
    ws_hero_refresh_skills(hero);
}

void ws_hero_reset_actions(HeroState& hero) {
    hero.skill_fx.clear();
    hero.hero_particles.clear();
    hero.trail_particles.clear();
    hero.hit_sparks.clear();
    hero.pending_cast = {};
    hero.cast_at_player = 0;
    hero.skill_target = {};
    hero.combat_target = {};
    hero.facing_target = {};
    hero.facing_time = hero.combat_time = hero.cast_lock_time = 0.0f;
    hero.level_up_time = hero.master_level_up_time = hero.hit_react_time = hero.level_up_timer = 0.0f;
    hero.master_glow = 0.0f;
    hero.summon.reset();
    hero.move_marker.state = kMarkerHidden;
    if (hero.action_state == kHeroActionDead) {
        hero.action_state = kHeroActionIdle;
        hero.anim_time = 0.0f;
    }
    ws_skill_state_reset(hero.skills);
}

void ws_hero_reset_actions(WorldState& world) { ws_hero_reset_actions(world.hero); }

// ---- Queries ----

const OxClassDef* ws_hero_class_def(const HeroState& hero) { return pick_at(hero.classes, hero.class_index); }

std::string_view ws_hero_class_code(const HeroState& hero) {
    const OxClassDef* c = ws_hero_class_def(hero);
    return c ? std::string_view(c->code) : kDefaultClassCode;
}

std::string_view ws_hero_class_title(const HeroState& hero) {
    const OxClassDef* c = ws_hero_class_def(hero);
    if (!c) return kDefaultClassTitle;
    if (hero.evolution_tier == 2) return c->tier2_name;
    if (hero.evolution_tier == 1) return c->tier1_name;
    return c->tier3_name;
}

const OxWeaponDef* ws_hero_weapon_def(const HeroState& hero) {
    return hero.has_weapon ? pick_at(hero.weapons, hero.weapon_index) : nullptr;
}

uint8_t ws_hero_stance(const HeroState& hero) {
    const OxWeaponDef* w = ws_hero_weapon_def(hero);
    return w ? w->stance : 0;
}

bool ws_hero_weapon_is_two_handed(const HeroState& hero) {
    const OxWeaponDef* w = ws_hero_weapon_def(hero);
    if (!w) return false;
    // A weapon skinned to the whole rig spans both hands.
    return w->is_two_handed || w->left_hand_mesh.has_value() || w->is_skinned_to_rig;
}

const OxOffhandDef* ws_hero_offhand_def(const HeroState& hero) {
    if (!hero.has_offhand || hero.left_weapon.present || ws_hero_weapon_is_two_handed(hero)) return nullptr;
    return pick_at(hero.offhands, hero.offhand_index);
}

const OxWeaponDef* ws_hero_left_weapon_def(const HeroState& hero) {
    if (!hero.has_offhand || !hero.left_weapon.present || ws_hero_weapon_is_two_handed(hero)) return nullptr;
    if (hero.left_weapon.index >= hero.weapons.size()) return nullptr;
    return &hero.weapons[hero.left_weapon.index];
}

std::optional<uint64_t> ws_find_armor_set(std::span<const OxArmorSetDef> armor_sets, std::string_view name) {
    const std::string_view t = trim_unicode_white_space(name);
    if (t.empty()) return std::nullopt;
    if (auto found = find_set_by_code(armor_sets, t)) return found;
    for (std::string_view suffix : kArmorSuffixes) {
        if (t.size() <= suffix.size() || !ends_with_ignoring_case(t, suffix)) continue;
        const size_t cut = t.size() - suffix.size();
        // Never cut a character apart: the byte at the cut must not continue a UTF-8 sequence.
        if ((static_cast<uint8_t>(t[cut]) & 0xC0) == 0x80) continue;
        if (auto found = find_set_by_code(armor_sets, t.substr(0, cut))) return found;
    }
    return std::nullopt;
}

uint32_t ws_hero_mount_id(const HeroState& hero) {
    if (hero.pet_item_2 == kItemDiruVodev) return kItemDiruVodev;
    return is_riding_mount(hero.pet_item_1) ? hero.pet_item_1 : 0;
}

// ---- Selectors ----

void ws_hero_cycle_evolution(HeroState& hero) {
    hero.evolution_tier = (hero.evolution_tier == 1 || hero.evolution_tier == 2) ? hero.evolution_tier + 1 : 1;
    ws_hero_refresh_skills(hero);
}

void ws_hero_step_class(HeroState& hero, bool forward) {
    const uint64_t n = hero.classes.size();
    if (n == 0) return;
    const uint64_t i = hero.class_index % n;
    ws_hero_select_class(hero, forward ? (i + 1) % n : (i + n - 1) % n);
}

void ws_hero_select_class(HeroState& hero, uint64_t index) {
    if (hero.classes.empty()) return;
    hero.class_index = index % hero.classes.size();
    // The catalog lists never change, so the reference outlives the selectors below.
    const OxClassDef& klass = hero.classes[hero.class_index];
    hero.armor_set_chosen = 1;
    hero.has_weapon = 1;
    if (auto set = ws_find_armor_set(hero.armor_sets, klass.default_armor_code)) {
        hero.armor_set_index = *set;
        hero.armor_set_chosen = 1;
        hero.armor_from_parts = 0;
    }
    if (auto wing = find_by_code(hero.wings, klass.default_wing_code)) hero.wing_index = *wing;
    ws_hero_equip_weapon_by_code(hero, klass.default_weapon_code);
    if (klass.default_offhand_code && !klass.default_offhand_code->empty()) {
        ws_hero_equip_offhand_by_code(hero, *klass.default_offhand_code);
    } else {
        hero.has_offhand = 0;
    }
    hero.action_state = kHeroActionIdle;
    hero.anim_time = 0.0f;
    ws_hero_refresh_skills(hero);
}

void ws_hero_cycle_weapon(HeroState& hero, bool forward) {
    const uint64_t n = hero.weapons.size();
    if (n == 0) return;
    const uint64_t i = hero.weapon_index % n;
    hero.weapon_index = forward ? (i + 1) % n : (i + n - 1) % n;
    hero.has_weapon = 1;
    ws_hero_refresh_skills(hero);
}

void ws_hero_cycle_offhand(HeroState& hero, bool forward) {
    const uint64_t n = hero.offhands.size();
    if (n == 0) return;
    const uint64_t i = hero.offhand_index % n;
    hero.offhand_index = forward ? (i + 1) % n : (i + n - 1) % n;
    hero.has_offhand = 1;
    hero.left_weapon = {};
    ws_hero_refresh_skills(hero);
}

bool ws_hero_select_wing_by_code(HeroState& hero, std::string_view code) {
    const auto wing = find_by_code(hero.wings, code);
    if (wing) hero.wing_index = *wing;
    return wing.has_value();
}

bool ws_hero_select_armor_set_by_code(HeroState& hero, std::string_view code) {
    const auto set = ws_find_armor_set(hero.armor_sets, code);
    if (!set) return false;
    hero.armor_set_index = *set;
    hero.armor_set_chosen = 1;
    hero.armor_from_parts = 0;
    return true;
}

bool ws_hero_equip_weapon_by_code(HeroState& hero, std::string_view code) {
    if (ascii_iequals(code, "none") || ascii_iequals(code, "unarmed")) {
        hero.has_weapon = 0;
    } else if (auto weapon = find_by_code(hero.weapons, code)) {
        hero.weapon_index = *weapon;
        hero.has_weapon = 1;
    } else {
        return false;
    }
    ws_hero_refresh_skills(hero);
    return true;
}

void ws_hero_equip_offhand_by_code(HeroState& hero, std::string_view code) {
    hero.left_weapon = {};
    if (ascii_iequals(code, "empty") || ascii_iequals(code, "none")) {
        hero.has_offhand = 0;
    } else if (auto offhand = find_by_code(hero.offhands, code)) {
        hero.offhand_index = *offhand;
        hero.has_offhand = 1;
    } else if (auto weapon = find_by_code(hero.weapons, code)) {
        hero.left_weapon = {1, *weapon};
        hero.has_offhand = 1;
    } else {
        hero.has_offhand = 0;
    }
    ws_hero_refresh_skills(hero);
}

void ws_hero_step_gear_level(HeroState& hero, bool up) {
    // 0 -> 0; 1..3 -> 1; 4..5 -> 2; 6..7 -> 3; ... 12..13 -> 6; 14 and above -> 7.
    const uint32_t g = hero.gear_level;
    const uint32_t s = g == 0 ? 0 : g <= 3 ? 1 : g >= 14 ? 7 : (g - 2) / 2 + 1;
    hero.gear_level = kGearLevels[up ? (s + 1) % 8 : (s + 7) % 8];
}

// ---- Rules ----

bool ws_cell_open(const OxMap& map, int32_t x, int32_t z) {
    if (x < 0 || x >= kOxMapSide || z < 0 || z >= kOxMapSide) return false;
    const size_t index = static_cast<size_t>(z) * kOxMapSide + static_cast<size_t>(x);
    return index < map.attributes.size() && (map.attributes[index] & kOxMapBlockedMask) == 0;
}

float ws_exp_progress(const PlayerRecord& record) {
    const double exp = static_cast<double>(pr_experience(record));
    const double start = static_cast<double>(record.exp_level_start);
    const double next = static_cast<double>(record.exp_next_level);
    if (record.level >= 400 && next <= start) return 1.0f;
    return static_cast<float>(std::min(1.0, std::max(exp - start, 0.0) / std::max(next - start, 1.0)));
}

void ws_hero_take_cosmetics(HeroState& hero, const PlayerRecord& record) {
    const auto pairs = pr_cosmetics(record);
    for (size_t i = 0; i < hero.cosmetics.size(); ++i)
        hero.cosmetics[i] = {pairs[i].kind, std::min<uint8_t>(pairs[i].tier, 3)};
}

void ws_hero_take_hands(HeroState& hero, const PlayerRecord& record) {
    if (!trim_unicode_white_space(record.weapon_code).empty()) {
        ws_hero_equip_weapon_by_code(hero, record.weapon_code);
    } else {
        hero.has_weapon = 0;
    }
    if (!trim_unicode_white_space(pr_offhand_code(record)).empty()) {
        ws_hero_equip_offhand_by_code(hero, pr_offhand_code(record));
    } else {
        hero.has_offhand = 0;
        hero.left_weapon = {};
    }
}

void ws_hero_apply_armor_parts(HeroState& hero, const PlayerRecord& record) {
    hero.armor_from_parts = 1;
    const auto& names = pr_part_names(record);
    const bool any_part = std::any_of(names.begin(), names.end(), [](const std::string& n) {
        return !trim_unicode_white_space(n).empty();
    });
    if (any_part) {
        for (size_t p = 0; p < kPartCount; ++p) {
            const auto set = ws_find_armor_set(hero.armor_sets, names[p]);
            hero.armor_parts[p] = set ? HeroCatalogSlot{1, *set} : HeroCatalogSlot{};
        }
        hero.part_levels = pr_part_levels(record);
        hero.part_tiers = pr_part_tiers(record);
        const HeroCatalogSlot* chosen = nullptr;
        for (size_t p : {kPartArmor, kPartHelm, kPartPants, kPartGloves, kPartBoots}) {
            if (hero.armor_parts[p].present) {
                chosen = &hero.armor_parts[p];
                break;
            }
        }
        if (!chosen) {
            hero.armor_set_chosen = 0;
            return;
        }
        hero.armor_set_index = chosen->index;
    } else if (auto set = ws_find_armor_set(hero.armor_sets, pr_armor_set_name(record))) {
        hero.armor_parts.fill(HeroCatalogSlot{1, *set});
        hero.part_levels.fill(pr_gear_level(record));
        hero.part_tiers.fill(std::min<uint8_t>(pr_gear_tier(record), 3));
        hero.armor_set_index = *set;
    } else {
        hero.armor_parts = {};
        hero.armor_set_chosen = 0;
        hero.part_levels = {};
        hero.part_tiers = {};
        return;
    }
    hero.armor_set_chosen = 1;
}

void ws_hero_apply_character(HeroState& hero, const PlayerRecord& record, const OxMap& map) {
    ws_hero_set_class(hero, pr_class_code(record));
    hero.name = std::string(trim_unicode_white_space(record.name));
    hero.record_flag = pr_skill_book_flag(record) ? 1 : 0;
    if (hero.skills.all_skills != (hero.record_flag != 0)) {
        hero.skills.all_skills = hero.record_flag != 0;
        hero.skills.memo_tier = kForceRebuildTier;
    }
    const uint8_t evolution = pr_evolution(record);
    hero.evolution_tier = evolution == 0 ? 1 : evolution == 1 ? 2 : 3;
    hero.level = std::max(record.level, 1);
    hero.experience = static_cast<uint64_t>(std::max<int64_t>(pr_experience(record), 0));

    hero.max_hp = static_cast<float>(std::max(record.max_hp, 1));
    hero.hp = std::min(static_cast<float>(std::max(record.hp, 1)), hero.max_hp);
    hero.hp_shown = std::min(1.0f, hero.hp / hero.max_hp);
    take_gauge(hero.mp, hero.max_mp, record.mp, record.max_mp);
    take_gauge(hero.sd, hero.max_sd, record.sd, record.max_sd);
    take_gauge(hero.ag, hero.max_ag, record.ag, record.max_ag);
    hero.exp_progress = ws_exp_progress(record);

    hero.gear_level = pr_gear_level(record);
    hero.gear_tier = std::min<uint8_t>(pr_gear_tier(record), 3);
    hero.agility = std::max(record.agility, 1);
    hero.helper_moving = pr_helper_moving(record) ? 1 : 0;
    hero.ranged_kind = pr_ranged_kind(record);
    const bool shoots = hero.ranged_kind == kRangedArrows || hero.ranged_kind == kRangedBolts;
    hero.has_ammo = (pr_ammo_flag_1(record) || !shoots) ? 1 : 0;
    ws_hero_apply_armor_parts(hero, record);
    ws_hero_take_cosmetics(hero, record);
    ws_hero_take_hands(hero, record);
    const std::string_view wing_code = pr_wing_code(record);
    const auto wing = trim_unicode_white_space(wing_code).empty() ? std::nullopt : find_by_code(hero.wings, wing_code);
    if (wing) hero.wing_index = *wing;
    hero.has_wings = wing ? 1 : 0;

    const int32_t cx = std::clamp(record.cell_x, kCellMin, kCellMax);
    const int32_t cz = std::clamp(pr_cell_z(record), kCellMin, kCellMax);
    const glm::vec2 ground = ws_cell_open(map, cx, cz)
                                 ? glm::vec2(static_cast<float>(cx) + 0.5f, static_cast<float>(cz) + 0.5f)
                                 : kCharacterFallback;
    hero.position = {ground.x, ox_map_height_at(map, ground.x, ground.y), ground.y};
    hero.velocity = {};
    hero.move_target = {};
    hero.pending_attack = {};
    hero.pending_talk = {};
    hero.pending_prop = {};
    hero.path.clear();
    hero.walking_to_tile = 0;

    ws_skill_book_apply_server_list(hero.skills, true, false, pr_skill_list(record));
    // The stored quickbar goes in after the skill list: turning server mode on clears the slots, and
    // a bar loaded before it would be lost for the whole session.
    if (const ServerQuickbar stored = pr_stored_quickbar(record); stored.present)
        ws_skill_book_apply_server_quickbar(hero.skills, false, stored, ServerQuickbar{});
    ws_hero_refresh_skills(hero);
}

bool ws_hero_out_of_ammo(const HeroState& hero, bool online) {
    if (!online || hero.skills.loadout_active) return false;
    if (hero.ranged_kind != kRangedArrows && hero.ranged_kind != kRangedBolts) return false;
    if (hero.has_ammo) return false;
    return ws_buff_remaining(hero.skills, kInfinityArrowBuff) <= 0.01f;
}

bool ws_hero_ensure_mana(HeroState& hero, float cost) {
    if (cost <= 0.0f || cost <= hero.mp) return true;
    uint32_t& potions = hero.potion_counts[kPotionMana];
    if (potions == 0 || cost > hero.max_mp + kManaSlack) return false;
    if (hero.mp >= hero.max_mp - kManaSlack) return cost <= hero.mp;
    const float sip = std::max(hero.mana_potion_amount, kMinManaPotion);
    const uint32_t had = potions;
    hero.mp = std::min(hero.mp + sip, hero.max_mp);
    --potions;
    if (hero.mp < hero.max_mp - kManaSlack && cost > hero.mp && had > 1) {
        hero.mp = std::min(hero.mp + sip, hero.max_mp);
        --potions;
    }
    hero.lean_velocity.x += kDrinkSway;
    hero.potion_used = 1;
    return cost <= hero.mp;
}

float ws_skill_cooldown_seconds(int32_t agility, const OxSkillDef& skill) {
    const float base = std::max(static_cast<float>(skill.cooldownMs) * 0.001f, 0.15f);
    if (ws_skill_is_travel(skill.skillKind)) return base;
    for (uint16_t id : kFixedCooldownSkills)
        if (skill.skillId == id) return base;
    const float f = ws_attack_speed_factor(agility);
    if (skill.cooldownMs < 951) return std::max(base / f, 0.11f);
    if (skill.cooldownMs <= 1500 && !ws_skill_is_offensive(skill.skillKind))
        return std::clamp(std::min(base, 0.72f) / f, 0.14f, base);
    return base;
}

bool ws_hero_is_walking(const HeroState& hero) {
    if (hero.forced_walk) return true;
    if (on_mount(hero)) return false;
    const std::string_view code = ws_hero_class_code(hero);
    for (std::string_view running : kRunningClasses)
        if (code == running) return false;
    if (hero.armor_from_parts) {
        const size_t part = hero.map_id == 7 ? kPartGloves : kPartBoots;
        const HeroCatalogSlot& slot = hero.armor_parts[part];
        if (slot.present && slot.index < hero.armor_sets.size()) return hero.part_levels[part] < 5;
        return true;
    }
    if (hero.armor_set_chosen) return hero.gear_level < 5;
    return true;
}

bool ws_hero_wings_shown(const HeroState& hero, bool hide) {
    if (hide || hero.action_state > kHeroActionEmote) return false;
    if (hero.action_state == kHeroActionEmote &&
        (hero.emote_clip.starts_with("dance") || hero.emote_clip.starts_with("Dance")))
        return false;
    if (on_mount(hero)) return false;
    return hero.has_wings && !hero.wings.empty();
}

}  // namespace zo
